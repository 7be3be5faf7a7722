// A recipe: the formula and the actions since the last reset of the view, which replayed on a
// fresh program give the same page, and a check of that page. Its text form is written down
// in docs/recipe.md; recipe/format.h reads and writes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/keycodes.h"
#include "texts/texts.h"

// One action the program took, repeated Count times in a row.
struct RecipeStep {
    enum class Kind : std::uint8_t { Key, Mouse, ScrollLock };
    Kind What = Kind::Key;
    Keystroke Key{};           // Kind::Key
    std::int16_t X = 0, Y = 0; // Kind::Mouse: the pointer on the 640 x 200 screen
    std::uint16_t Buttons = 0; // Kind::Mouse: the button word
    std::uint32_t Count = 1;

    // The same action, whatever the count.
    bool SameAction(const RecipeStep& o) const {
        return What == o.What && Key.Scan == o.Key.Scan && Key.Char == o.Key.Char && X == o.X &&
               Y == o.Y && Buttons == o.Buttons;
    }
    bool operator==(const RecipeStep& o) const { return SameAction(o) && Count == o.Count; }
};

struct Recipe {
    std::string Formula; // as typed
    std::vector<RecipeStep> Steps;
    std::uint32_t Check = 0;                    // recipe/page_check.h: the page on show at the end
    TextLanguage Texts = TextLanguage::Russian; // the windows' texts, which a replay selects
};

inline RecipeStep KeyStep(Keystroke k, std::uint32_t count = 1) {
    RecipeStep s;
    s.Key = k;
    s.Count = count;
    return s;
}
inline RecipeStep MouseStep(int x, int y, std::uint16_t buttons, std::uint32_t count = 1) {
    RecipeStep s;
    s.What = RecipeStep::Kind::Mouse;
    s.X = static_cast<std::int16_t>(x);
    s.Y = static_cast<std::int16_t>(y);
    s.Buttons = buttons;
    s.Count = count;
    return s;
}
inline RecipeStep ScrollLockStep(std::uint32_t count = 1) {
    RecipeStep s;
    s.What = RecipeStep::Kind::ScrollLock;
    s.Count = count;
    return s;
}

// Appends a step, joining it to the last one when it is the same action.
inline void AppendStep(std::vector<RecipeStep>& steps, const RecipeStep& step) {
    if (!steps.empty() && steps.back().SameAction(step))
        steps.back().Count += step.Count;
    else
        steps.push_back(step);
}

// The actions of a recipe, one by one.
inline std::size_t ActionCount(const Recipe& r) {
    std::size_t n = 0;
    for (const RecipeStep& s : r.Steps) n += s.Count;
    return n;
}

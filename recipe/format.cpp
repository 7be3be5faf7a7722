// The recipe's text: the strict reader, bounded in size and in work, and the writer.
#include "recipe/format.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "formula/entry.h"
#include "formula/formula.h"
#include "input/keycodes.h"
#include "input/us_layout.h"
#include "shell/graphics.h"
#include "texts/utf8.h"

namespace {
// Turns recipe text into a Recipe and back. ParseRecipe checks the text as a whole, then takes its
// parts in order: version, optional texts line, formula, actions and check. ParseActionLine reads
// one action line, with ReadWord for all but typed text, and adds to a running count that spans
// the recipe. WriteRecipe goes the other way, gathering typed characters into text lines and
// naming other steps with ActionWord. Both directions share KeyNames, so a name added there is
// read and written alike. The check number is only stored and printed here, not compared with a
// page.
struct NamedKey {
    std::string_view Name;
    Keystroke Key;
};
// The renderer's key names.
constexpr NamedKey KeyNames[] = {
    {"Enter", {Scan::Enter, Char::Enter}},
    {"Esc", {Scan::Esc, Char::Esc}},
    {"F1", {Scan::F1, 0}},
    {"F2", {Scan::F2, 0}},
    {"F3", {Scan::F3, 0}},
    {"Left", {Scan::Left, 0}},
    {"Right", {Scan::Right, 0}},
    {"Up", {Scan::Up, 0}},
    {"Down", {Scan::Down, 0}},
    {"Home", {Scan::Home, 0}},
    {"End", {Scan::End, 0}},
    {"PgUp", {Scan::PgUp, 0}},
    {"PgDn", {Scan::PgDn, 0}},
    {"Star", {Scan::PadStar, '*'}},
    {"Plus", {Scan::PadPlus, '+'}},
    {"Minus", {Scan::PadMinus, '-'}},
    {"Space", {Scan::Space, ' '}},
    {"Backspace", {Scan::Backspace, Char::Backspace}},
};

bool SameKey(Keystroke a, Keystroke b) {
    return a.Scan == b.Scan && a.Char == b.Char;
}

// The text: characters: printable ASCII.
bool Typable(unsigned char c) {
    return c >= 0x20 && c <= 0x7E;
}

// A key counts as text only when typing its character gives back this very scan code, since that
// is what a text: line produces on reading. A key with a printable character but another scan code
// is written by name or as key:SS,CC, or its scan code would be lost.
bool IsText(Keystroke k) {
    return Typable(k.Char) && SameKey(TypedKeystroke(static_cast<char>(k.Char)), k);
}

// A decimal number of at most `digits` digits, no sign and no leading zero, in [lo, hi].
bool ReadNumber(std::string_view s, int digits, long lo, long hi, long& out) {
    // The digit limit also keeps v from overflowing: the callers pass 3, 4 or 9, and 999999999
    // fits a 32-bit long. An empty string fails here, so "Enter*" is refused.
    if (s.empty() || s.size() > static_cast<std::size_t>(digits)) return false;
    // "0" is a number but "07" is not, which leaves each value one spelling.
    if (s.size() > 1 && s[0] == '0') return false;
    long v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// Lowercase hex digits, exactly `digits` of them, as a number.
bool ReadHex(std::string_view s, std::size_t digits, std::uint32_t& out) {
    if (s.size() != digits) return false;
    std::uint32_t v = 0;
    for (const char c : s) {
        std::uint32_t d;
        if (c >= '0' && c <= '9')
            d = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = static_cast<std::uint32_t>(c - 'a' + 10);
        else
            return false;
        // At most eight digits are asked for, so nothing is shifted out of the 32 bits. "2a" gives
        // 2, then 2 * 16 + 10 = 42.
        v = v << 4 | d;
    }
    out = v;
    return true;
}

bool ReadHexByte(std::string_view s, std::uint8_t& out) {
    std::uint32_t v;
    if (!ReadHex(s, 2, v)) return false;
    out = static_cast<std::uint8_t>(v);
    return true;
}

// One action word without its count; false with the reason.
bool ReadWord(std::string_view w, RecipeStep& step, std::string& why) {
    if (w == "ScrollLock") {
        step = ScrollLockStep();
        return true;
    }
    if (w.substr(0, 6) == "mouse:") {
        std::string_view rest = w.substr(6);
        long v[3] = {0, 0, 0};
        static constexpr long hi[3] = {ScreenWidth - 1, ScreenHeight - 1, 7};
        // With "10,20" the second pass finds no comma, takes 20 and leaves the loop with the
        // buttons still 0. With "1,2,3,4" the third pass reads 3, still sees a comma and refuses
        // the word.
        for (int k = 0; k < 3; ++k) {
            const std::size_t comma = rest.find(',');
            const std::string_view part = rest.substr(0, comma);
            if (!ReadNumber(part, 3, 0, hi[k], v[k])) {
                why = "a mouse action is mouse:X,Y or mouse:X,Y,B with X 0-639, Y 0-199, B 0-7";
                return false;
            }
            if (comma == std::string_view::npos) {
                if (k == 0) {
                    why = "a mouse action is mouse:X,Y or mouse:X,Y,B";
                    return false;
                }
                break;
            }
            rest = rest.substr(comma + 1);
            if (k == 2) {
                why = "a mouse action has at most three numbers";
                return false;
            }
        }
        step = MouseStep(static_cast<int>(v[0]), static_cast<int>(v[1]),
                         static_cast<std::uint16_t>(v[2]));
        return true;
    }
    if (w.substr(0, 4) == "key:") {
        const std::string_view rest = w.substr(4);
        Keystroke k;
        // The length is tested first, so the fixed positions exist: in "3b,00" the comma is at
        // index 2 and the codes start at 0 and 3.
        if (rest.size() != 5 || rest[2] != ',' || !ReadHexByte(rest.substr(0, 2), k.Scan) ||
            !ReadHexByte(rest.substr(3), k.Char)) {
            why = "a key action is key:SS,CC (scan and character code, two lowercase hex digits "
                  "each)";
            return false;
        }
        step = KeyStep(k);
        return true;
    }
    for (const NamedKey& k : KeyNames)
        if (w == k.Name) {
            step = KeyStep(k.Key);
            return true;
        }
    // Cut at 40 characters, so a very long line cannot make the reason just as long.
    why = "unknown action \"" + std::string(w.substr(0, 40)) + "\"";
    return false;
}

// Exactly eight digits must follow the prefix, so a trailing blank or a capital hex letter makes
// the line no check.
bool ReadCheck(std::string_view line, std::uint32_t& check) {
    constexpr std::string_view Prefix = "check crc32 ";
    return line.substr(0, Prefix.size()) == Prefix && ReadHex(line.substr(Prefix.size()), 8, check);
}
} // namespace

// Steps are appended only after the running total has passed the limit, so a refused line leaves
// `steps` as it was. `actions` may by then be raised past the limit, and ParseRecipe uses that to
// tell this failure from the others.
bool ParseActionLine(std::string_view line, std::vector<RecipeStep>& steps, std::size_t& actions,
                     std::string& why) {
    for (const char c : line)
        if (!Typable(static_cast<unsigned char>(c))) {
            why = "a character other than printable ASCII";
            return false;
        }
    // Handled before the search for a '*': "text:2*3" types three characters and has no repeat
    // count.
    if (line.substr(0, 5) == "text:") {
        const std::string_view typed = line.substr(5);
        if (typed.empty()) {
            why = "text: types at least one character";
            return false;
        }
        actions += typed.size();
        if (actions > MaxRecipeActions) {
            why = "more than 100000 actions";
            return false;
        }
        for (const char c : typed) AppendStep(steps, KeyStep(TypedKeystroke(c)));
        return true;
    }
    // The last '*' parts the word from its count; without one, npos makes substr take the whole
    // line. In "Enter*3*4" the word is "Enter*3", which matches no action.
    const std::size_t star = line.rfind('*');
    RecipeStep step;
    if (!ReadWord(line.substr(0, star), step, why)) return false;
    long count = 1;
    if (star != std::string_view::npos &&
        !ReadNumber(line.substr(star + 1), 4, 1, MaxRepeat, count)) {
        why = "a repeat count is *N with N from 1 to 9999";
        return false;
    }
    step.Count = static_cast<std::uint32_t>(count);
    actions += step.Count;
    if (actions > MaxRecipeActions) {
        why = "more than 100000 actions";
        return false;
    }
    AppendStep(steps, step);
    return true;
}

// Fills a local Recipe and moves it to `out` as the last step, which is what keeps `out` unchanged
// on failure. The size is tested before the text is scanned, so MaxRecipeBytes bounds the work
// that follows.
bool ParseRecipe(std::string_view text, Recipe& out, std::string& why) {
    if (text.size() > MaxRecipeBytes) {
        why = "longer than 64 KiB";
        return false;
    }
    if (!ValidUtf8(text)) {
        why = "not UTF-8 text";
        return false;
    }
    if (text.empty() || text.substr(0, 7) != "plot3d ") {
        why = "not a plot3d recipe (its first line is not \"plot3d VERSION\")";
        return false;
    }
    // Lines end in a line feed; the last one may end the text without one.
    std::vector<std::string_view> lines;
    // A final line feed adds no empty line, but a second one does: "a\n\n" gives "a" and "". A
    // blank line after the check thus becomes the last line, and the recipe is refused.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, lf - at));
        at = lf + 1;
    }
    for (std::size_t n = 0; n < lines.size(); ++n)
        for (const char c : lines[n])
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
                why = "line " + std::to_string(n + 1) +
                      ": a character other than printable ASCII (a carriage return, a tab?)";
                return false;
            }
    long version = 0;
    // The first seven characters hold no line feed, so lines[0] is long enough for substr(7). Up
    // to nine digits are read so that another version is reported by its number: "plot3d 2" fails
    // at the next test, not here.
    if (!ReadNumber(lines[0].substr(7), 9, 1, 999999999, version)) {
        why = "not a plot3d recipe (its first line is not \"plot3d VERSION\")";
        return false;
    }
    if (version != RecipeVersion) {
        why = "recipe version " + std::to_string(version) + ": this program reads version " +
              std::to_string(RecipeVersion);
        return false;
    }
    Recipe r;
    // An optional line naming the windows' texts; without it, the program's own Russian ones.
    std::size_t formulaLine = 1;
    if (lines.size() > 1 && lines[1].substr(0, 6) == "texts ") {
        if (lines[1] != "texts en") {
            why = "line 2: the texts line is \"texts en\" (English texts; without it, Russian)";
            return false;
        }
        r.Texts = TextLanguage::English;
        formulaLine = 2;
    }
    // The formula and the check must be two different lines, so 3 lines are the least, or 4 with a
    // texts line. There may be no actions between them.
    if (lines.size() < formulaLine + 2) {
        why = "a recipe has a formula line and ends with a check line";
        return false;
    }
    const std::string_view last = lines.back();
    if (!ReadCheck(last, r.Check)) {
        why = "line " + std::to_string(lines.size()) +
              ": the last line is the check, \"check crc32 \" and eight lowercase hex digits";
        return false;
    }
    r.Formula = std::string(lines[formulaLine]);
    // Compiled only to learn whether the formula is accepted; the result is dropped and the recipe
    // keeps the text.
    CompiledFormula compiled;
    if (!FormulaFieldTakes(r.Formula) || !CompileFormula(r.Formula, compiled)) {
        why = "line " + std::to_string(formulaLine + 1) +
              ": not a formula the program accepts (at most 35 characters)";
        return false;
    }
    std::size_t actions = 0;
    for (std::size_t n = formulaLine + 1; n + 1 < lines.size(); ++n)
        if (!ParseActionLine(lines[n], r.Steps, actions, why)) {
            // A total past the limit concerns the whole recipe, so that reason goes out without a
            // line number. A total within it means the line itself was refused.
            if (actions <= MaxRecipeActions) why = "line " + std::to_string(n + 1) + ": " + why;
            return false;
        }
    out = std::move(r);
    return true;
}

// Names are tried before text, so the space key becomes "Space" and not "text: ", whose blank
// could be trimmed away. The two hex codes come last because they can express any keystroke.
std::string ActionWord(const RecipeStep& s) {
    char buf[32];
    switch (s.What) {
    case RecipeStep::Kind::ScrollLock: return "ScrollLock";
    case RecipeStep::Kind::Mouse:
        if (s.Buttons == 0)
            std::snprintf(buf, sizeof buf, "mouse:%d,%d", s.X, s.Y);
        else
            std::snprintf(buf, sizeof buf, "mouse:%d,%d,%d", s.X, s.Y, s.Buttons);
        return buf;
    case RecipeStep::Kind::Key: break;
    }
    for (const NamedKey& k : KeyNames)
        if (SameKey(k.Key, s.Key)) return std::string(k.Name);
    if (IsText(s.Key)) return "text:" + std::string(1, static_cast<char>(s.Key.Char));
    std::snprintf(buf, sizeof buf, "key:%02x,%02x", s.Key.Scan, s.Key.Char);
    return buf;
}

// Text keys are gathered across steps and written out in full: three a's become "text:aaa", since
// "text:a*3" would be read as a, * and 3.
std::string WriteRecipe(const Recipe& recipe) {
    std::string out = "plot3d " + std::to_string(RecipeVersion) + "\n";
    if (recipe.Texts == TextLanguage::English) out += "texts en\n";
    out += recipe.Formula + "\n";
    std::string typed; // a run of text characters not yet written
    auto flushText = [&] {
        // A blank at either end of a text line would be lost to an editor that trims lines.
        std::size_t lead = 0;
        while (lead < typed.size() && typed[lead] == ' ') ++lead;
        // Bounded by what follows the leading blanks, so a run of blanks alone is not counted
        // twice: three blanks give lead 3 and trail 0. Two blanks, "ab" and one blank give
        // Space*2, text:ab and Space.
        std::size_t trail = 0;
        while (trail < typed.size() - lead && typed[typed.size() - 1 - trail] == ' ') ++trail;
        auto spaces = [&](std::size_t n) {
            // 10000 blanks become Space*9999 and Space. The loop takes off the same amount the
            // body wrote, because n changes only after the body has run.
            for (; n > 0; n -= std::min<std::size_t>(n, MaxRepeat)) {
                const std::size_t k = std::min<std::size_t>(n, MaxRepeat);
                out += k > 1 ? "Space*" + std::to_string(k) + "\n" : "Space\n";
            }
        };
        spaces(lead);
        if (typed.size() > lead + trail)
            out += "text:" + typed.substr(lead, typed.size() - lead - trail) + "\n";
        spaces(trail);
        typed.clear();
    };
    for (const RecipeStep& s : recipe.Steps) {
        if (s.What == RecipeStep::Kind::Key && IsText(s.Key)) {
            typed.append(s.Count, static_cast<char>(s.Key.Char));
            continue;
        }
        // Waiting text must go out first, or it would land after an action that followed it.
        if (!typed.empty()) flushText();
        const std::string word = ActionWord(s);
        // A count of 20000 becomes lines of 9999, 9999 and 2. A count of 1 gets no "*1", and a
        // count of 0 writes nothing.
        for (std::uint32_t left = s.Count; left > 0;) {
            const std::uint32_t k = std::min(left, MaxRepeat);
            out += k > 1 ? word + "*" + std::to_string(k) + "\n" : word + "\n";
            left -= k;
        }
    }
    // Text at the end of the recipe has no later step to bring it out.
    if (!typed.empty()) flushText();
    char check[32];
    std::snprintf(check, sizeof check, "check crc32 %08x\n", recipe.Check);
    return out + check;
}

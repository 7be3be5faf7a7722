// The recipes of version 1 kept in tests/recipes/v1: each replays on the scripted host to its
// check, and together they touch every key, mouse zone and menu word in both modes, the English
// texts, a held button, the wheel and the longest formula. (The renderer replays each too: the
// RecipeV1 entries of CMakeLists.txt; the web page and the window a sample.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "formula/entry.h"
#include "host/scripted/replay.h"
#include "host/scripted/scripted.h"
#include "recipe/format.h"
#include "tests/source_files.h"
#include "texts/texts.h"

namespace {
namespace fs = std::filesystem;

const fs::path Corpus = SourceDir / "tests" / "recipes" / "v1";

std::vector<fs::path> CorpusFiles() {
    return FilesEndingIn(Corpus, ".txt", false);
}

class CorpusRecipe : public testing::TestWithParam<fs::path> {
  protected:
    void TearDown() override {
        SelectTexts(TextLanguage::Russian);
        ResetProgramAndHost();
    }
};

std::string TestName(const testing::TestParamInfo<fs::path>& info) {
    return TestNameOf(info.param.stem().string());
}

TEST_P(CorpusRecipe, ReplaysToItsCheckOnTheScriptedHost) {
    const std::string text = Slurp(GetParam().string());
    Recipe recipe;
    std::string why;
    ASSERT_TRUE(ParseRecipe(text, recipe, why)) << GetParam().filename() << ": " << why;
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    EXPECT_TRUE(ReplayRecipe(recipe))
        << GetParam().filename() << " gives another page than its check: a change altered what "
        << "a recipe of version 1 shows";
}

INSTANTIATE_TEST_SUITE_P(V1, CorpusRecipe, testing::ValuesIn(CorpusFiles()), TestName);

// What the corpus must keep touching, read from its recipes: every key in Normal mode and in
// Scroll mode (Scroll Lock toggled by its steps, from off at each recipe's start), a left click
// in every mouse zone in both modes and on every menu word but Exit (which ends the program),
// the English texts, a held button, both notches of the wheel in a text field and a formula of
// the longest length.
TEST(Corpus, TouchesEveryKeyZoneAndMenuWordInBothModesAndTheRest) {
    const std::vector<std::string> keys = {"Enter", "Esc",  "F1",   "F2",    "F3",    "Left",
                                           "Right", "Up",   "Down", "Home",  "End",   "PgUp",
                                           "PgDn",  "Star", "Plus", "Minus", "Space", "Backspace"};
    const struct {
        const char* Name;
        int X0, Y0, X1, Y1;
    } zones[] = {{"right edge", 600, 60, 639, 138},
                 {"left edge", 0, 60, 39, 138},
                 {"bottom middle", 280, 160, 358, 199},
                 {"top middle", 280, 9, 358, 39},
                 {"lower-right quarter", 360, 140, 639, 199},
                 {"top-left corner", 0, 9, 39, 39},
                 {"bottom-left corner", 0, 160, 39, 199},
                 {"top-right corner", 600, 9, 639, 39}},
      words[] = {{"Invert", 0, 0, 56, 7},    {"Size+", 64, 0, 120, 7},
                 {"Size-", 128, 0, 184, 7},  {"Refresh", 192, 0, 264, 7},
                 {"Scroll", 272, 0, 328, 7}, {"Options", 336, 0, 408, 7},
                 {"Help", 416, 0, 464, 7},   {"Input", 472, 0, 528, 7}};
    std::set<std::pair<std::string, bool>> seen;     // key words, by mode
    std::vector<std::pair<RecipeStep, bool>> clicks; // left clicks, by mode
    bool english = false, held = false, wheelUp = false, wheelDown = false, longest = false;
    for (const fs::path& file : CorpusFiles()) {
        Recipe recipe;
        std::string why;
        ASSERT_TRUE(ParseRecipe(Slurp(file.string()), recipe, why))
            << file.filename() << ": " << why;
        english = english || recipe.Texts == TextLanguage::English;
        longest = longest || recipe.Formula.size() == FormulaMaxLength;
        bool scroll = false;
        for (const RecipeStep& step : recipe.Steps) {
            const std::string word = ActionWord(step);
            if (step.What == RecipeStep::Kind::ScrollLock && step.Count % 2 == 1) scroll = !scroll;
            if (step.What == RecipeStep::Kind::Mouse && step.Buttons == 1) {
                clicks.push_back({step, scroll});
                held = held || step.Count > 1;
            }
            wheelUp = wheelUp || word == "key:4e,00";
            wheelDown = wheelDown || word == "key:4a,00";
            seen.insert({word, scroll});
        }
    }
    for (const std::string& key : keys) {
        EXPECT_TRUE(seen.contains({key, false})) << key << " in Normal mode";
        EXPECT_TRUE(seen.contains({key, true})) << key << " in Scroll mode";
    }
    const auto clicked = [&](const auto& area, bool scroll) {
        return std::any_of(clicks.begin(), clicks.end(), [&](const auto& c) {
            return c.second == scroll && area.X0 <= c.first.X && c.first.X <= area.X1 &&
                   area.Y0 <= c.first.Y && c.first.Y <= area.Y1;
        });
    };
    for (const auto& zone : zones) {
        EXPECT_TRUE(clicked(zone, false)) << "a click on the " << zone.Name << " in Normal mode";
        EXPECT_TRUE(clicked(zone, true)) << "a click on the " << zone.Name << " in Scroll mode";
    }
    for (const auto& word : words)
        EXPECT_TRUE(clicked(word, false) || clicked(word, true)) << "a click on " << word.Name;
    EXPECT_TRUE(english) << "a recipe with the English texts";
    EXPECT_TRUE(held) << "a held left button";
    EXPECT_TRUE(wheelUp && wheelDown) << "both notches of the wheel in a text field";
    EXPECT_TRUE(longest) << "a formula of " << FormulaMaxLength << " characters";
}
} // namespace

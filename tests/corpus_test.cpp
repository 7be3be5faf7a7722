// The recipes of version 1 kept in tests/recipes/v1: each replays on the scripted host to its
// check, and together they touch every key in both modes, the English texts, a held button,
// the wheel and the longest formula. (The renderer replays each too: the RecipeV1 entries of
// CMakeLists.txt; the web page and the window a sample.)
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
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

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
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
    const std::string text = FileBytes(GetParam());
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

// What the corpus must keep touching, read from its lines: every key word in Normal mode and
// in Scroll mode (Scroll Lock toggled by its lines, from off at each recipe's start), the
// English texts, a held button, both notches of the wheel and a formula of the longest length.
TEST(Corpus, TouchesEveryKeyInBothModesAndTheRest) {
    const std::vector<std::string> keys = {"Enter", "Esc",  "F1",   "F2",    "F3",    "Left",
                                           "Right", "Up",   "Down", "Home",  "End",   "PgUp",
                                           "PgDn",  "Star", "Plus", "Minus", "Space", "Backspace"};
    std::set<std::pair<std::string, bool>> seen;
    bool english = false, held = false, wheelUp = false, wheelDown = false, longest = false;
    for (const fs::path& file : CorpusFiles()) {
        const std::vector<std::string> lines = Lines(FileBytes(file));
        bool scroll = false;
        std::size_t first = 2;
        if (lines.size() > 1 && lines[1] == "texts en") english = true, first = 3;
        if (lines.size() > first - 1 && lines[first - 1].size() == FormulaMaxLength) longest = true;
        for (std::size_t i = first; i + 1 < lines.size(); ++i) {
            std::string word = lines[i];
            unsigned count = 1;
            if (const std::size_t star = word.rfind('*');
                star != std::string::npos && word.rfind("text:", 0) != 0) {
                count = static_cast<unsigned>(std::stoul(word.substr(star + 1)));
                word.resize(star);
            }
            if (word == "ScrollLock" && count % 2 == 1) scroll = !scroll;
            if (word.rfind("mouse:", 0) == 0 && word.ends_with(",1") && count > 1) held = true;
            if (word == "key:4e,00") wheelUp = true;
            if (word == "key:4a,00") wheelDown = true;
            seen.insert({word, scroll});
        }
    }
    for (const std::string& key : keys) {
        EXPECT_TRUE(seen.contains({key, false})) << key << " in Normal mode";
        EXPECT_TRUE(seen.contains({key, true})) << key << " in Scroll mode";
    }
    EXPECT_TRUE(english) << "a recipe with the English texts";
    EXPECT_TRUE(held) << "a held left button";
    EXPECT_TRUE(wheelUp && wheelDown) << "both notches of the wheel";
    EXPECT_TRUE(longest) << "a formula of " << FormulaMaxLength << " characters";
}
} // namespace

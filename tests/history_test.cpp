// The formula history: only the text the program writes is taken, kept in step with the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/history.h"
#include "tests/harness.h"

namespace {
using Lines = std::vector<std::string>;

TEST(HistoryText, TakesOnlyWhatTheProgramWrites) {
    const struct {
        std::string Text;
        Lines Want;
    } cases[] = {
        {"", {}},
        {"x*z\nsin x * cos z\n", {"x*z", "sin x * cos z"}},
        {"x\nx\nz\nx\n", {"x", "z", "x"}},                     // repeats in a row count once
        {std::string(35, 'a') + "\n", {std::string(35, 'a')}}, // the longest formula
        {"x*z", {}},                                           // no line feed at the end
        {"x\n\nz\n", {}},                                      // an empty line
        {"x\r\n", {}},                                         // a carriage return
        {std::string(36, 'a') + "\n", {}},                     // longer than the field takes
        {"x\n{\n", {}},                                        // a code the field does not take
        {std::string("x\0z\n", 4), {}},
        {"x\n\xd0\xa4\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseHistory(c.Text), c.Want) << c.Text;
}

TEST(HistoryText, KeepsTheLastHundredAndNothingOfATextTooLong) {
    Lines lines;
    std::string text;
    for (int i = 0; i < 150; ++i) {
        lines.push_back("x+" + std::to_string(i));
        text += lines.back() + '\n';
    }
    EXPECT_EQ(ParseHistory(text), Lines(lines.end() - 100, lines.end()));
    EXPECT_EQ(ParseHistory(FormatHistory(lines)), ParseHistory(text));
    // A hundred of the longest formulas fit; a byte more is not read at all.
    const std::string longest = FormatHistory(Lines(100, std::string(35, 'a')));
    EXPECT_EQ(longest.size(), HistoryTextLimit);
    std::string tooLong;
    while (tooLong.size() <= HistoryTextLimit) tooLong += "x\nz\n";
    EXPECT_TRUE(ParseHistory(tooLong).empty());
}

class HistoryTest : public ProgramTest {};

TEST_F(HistoryTest, RememberingKeepsTheHostsTextInStep) {
    LoadFormulaHistory();
    for (int i = 0; i < 101; ++i) RememberFormula("z*" + std::to_string(i));
    RememberFormula("z*100"); // the newest again
    RememberFormula("  ");    // blank
    ASSERT_EQ(FormulaHistory.Lines.size(), 100u);
    EXPECT_EQ(FormulaHistory.Lines.front(), "z*1");
    EXPECT_EQ(FormulaHistory.Lines.back(), "z*100");
    EXPECT_EQ(ParseHistory(Scripted.History), FormulaHistory.Lines);
}
} // namespace

#include <gtest/gtest.h>

#include "shell/graphics.h"
#include "texts/cp866.h"
#include "texts/texts.h"

namespace {
bool HasGlyph(char c) {
    if (c == ' ') return true;
    for (auto row : Font8x8[static_cast<unsigned char>(c)])
        if (row) return true;
    return false;
}

TEST(Texts, HaveTheirLengthsAndEveryCharacterAGlyph) {
    EXPECT_EQ(MenuText.size(), 73u);
    for (auto label : OptionLabels) EXPECT_EQ(label.size(), 17u);
    const std::size_t helpLengths[12] = {34, 31, 28, 36, 21, 23, 36, 25, 36, 17, 15, 18};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(HelpLines[i].size(), helpLengths[i]) << "help line " << i + 1;
        EXPECT_NE(HelpLines[i].back(), ' ');
    }
    EXPECT_EQ(BannerLines[0].size(), 63u);
    EXPECT_EQ(BannerLines[1].substr(0, 13), std::string_view("\x82\xa5\xe0\xe1\xa8\xef 1.0   "));
    EXPECT_EQ(FormulaTitle, std::string_view("\x94\xe3\xad\xaa\xe6\xa8\xef")); // Функция
    for (auto text : {MenuText, FormulaTitle, OptionsTitle, OptionsFooter, HelpTitle,
                      BannerLines[0], BannerLines[1]})
        for (char c : text)
            EXPECT_TRUE(HasGlyph(c)) << static_cast<int>(static_cast<unsigned char>(c));
    for (auto text : HelpLines)
        for (char c : text) EXPECT_TRUE(HasGlyph(c));
    for (auto text : OptionLabels)
        for (char c : text) EXPECT_TRUE(HasGlyph(c));
}

// Every letter reads as itself: no Cyrillic letter is drawn with the glyph of a box-drawing
// character (as a misfiled font gives it), and every capital, Latin or Cyrillic, has ink in
// its top two rows.
TEST(Texts, EveryLetterHasALetterGlyph) {
    auto cyrillic = [](int c) { return (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1); };
    auto capital = [](int c) {
        return (c >= 'A' && c <= 'Z') || (c >= 0x80 && c <= 0x9F) || c == 0xF0;
    };
    for (int c = 0; c < 256; ++c) {
        if (cyrillic(c)) {
            for (int box = 0xB0; box <= 0xDF; ++box) {
                EXPECT_NE(Font8x8[c], Font8x8[box]) << "letter " << c << " is box glyph " << box;
            }
        }
        if (capital(c)) { EXPECT_NE(Font8x8[c][0] | Font8x8[c][1], 0) << "capital " << c; }
    }
}

TEST(Texts, MenuWordsStandThreeBlanksApart) {
    const char* words[] = {"Invert",  "Size+", "Size-", "Refresh", "Scroll",
                           "Options", "Help",  "Input", "Exit"};
    const std::size_t at[] = {0, 9, 17, 25, 35, 44, 54, 61, 69};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(MenuText.substr(at[i], std::string_view(words[i]).size()), words[i]);
}

TEST(Texts, Cp866RoundTripsThroughUnicode) {
    for (int c = 32; c < 256; ++c) {
        if (c == 127) continue;
        EXPECT_EQ(UnicodeToCp866(Cp866ToUnicode[c]), c);
    }
    std::string utf8;
    AppendUtf8(utf8, FormulaTitle);
    EXPECT_EQ(utf8, "Функция");
    EXPECT_EQ(UnicodeToCp866(U'€'), -1);
}
} // namespace

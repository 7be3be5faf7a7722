// The texts: their lengths and glyphs, code page 866, and every English text in its window.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "input/keycodes.h"
#include "shell/graphics.h"
#include "tests/harness.h"
#include "texts/cp866.h"
#include "texts/texts.h"

namespace {
// A glyph counts as present when at least one of its rows has a pixel set; the blank is let
// through because it has none. The cast is needed because char may be signed, and the Cyrillic
// codes from 0x80 up would then be negative indexes.
bool HasGlyph(char c) {
    if (c == ' ') return true;
    for (auto row : Font8x8[static_cast<unsigned char>(c)])
        if (row) return true;
    return false;
}

TEST(Texts, HaveTheirLengthsAndEveryCharacterAGlyph) {
    EXPECT_EQ(MenuText.size(), 73u);
    // The length fixes the layout: labels start at x = 190, and 190 + 17 * 8 = 326 is where the
    // values begin.
    for (auto label : OptionLabels) EXPECT_EQ(label.size(), 17u);
    const std::size_t helpLengths[12] = {34, 31, 28, 36, 21, 23, 36, 25, 36, 17, 15, 18};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(HelpLines[i].size(), helpLengths[i]) << "help line " << i + 1;
        EXPECT_NE(HelpLines[i].back(), ' ');
    }
    EXPECT_EQ(BannerLines[0].size(), 63u);
    // Six letters and the seven characters after them make 13; the rest of the line is left open.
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
    // CP866 splits the Cyrillic letters into two runs, with the box-drawing characters 0xB0 to
    // 0xDF between them.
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
    // Each start is the one before plus its word's length and three: 0 + 6 + 3 = 9, then 9 + 5 + 3
    // = 17. The last word ends at 69 + 4 = 73, the length of the whole text, so changing one word
    // moves all that follow.
    const std::size_t at[] = {0, 9, 17, 25, 35, 44, 54, 61, 69};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(MenuText.substr(at[i], std::string_view(words[i]).size()), words[i]);
}

TEST(Texts, Cp866RoundTripsThroughUnicode) {
    for (int c = 32; c < 256; ++c) {
        if (c == 127) continue;
        // This also shows that no two of these codes share a Unicode character, since the way back
        // can give only one of them.
        EXPECT_EQ(UnicodeToCp866(Cp866ToUnicode[c]), c);
    }
    std::string utf8;
    AppendUtf8(utf8, FormulaTitle);
    EXPECT_EQ(utf8, "Функция");
    // The euro sign is not in CP866; -1 cannot be mistaken for a character code.
    EXPECT_EQ(UnicodeToCp866(U'€'), -1);
}
} // namespace

namespace {
class EnglishTextsTest : public ProgramTest {};

// Every English text, drawn in its window, stays inside the window's frame: the frame and the
// white margin around it are whole, and the text's last character is in its cell. The labels
// keep the Russian ones' length, so the values still start at x = 326.
TEST_F(EnglishTextsTest, EveryTextFitsItsWindow) {
    // Must come before the table below is built: the table copies the views as they are at that
    // moment and would otherwise hold the Russian texts.
    SelectTexts(TextLanguage::English);
    struct Line {
        int X, Y;
        std::string_view Text;
    };
    struct Window {
        const char* Name;
        std::vector<ScriptStep> Open;
        int Left, Top, Right, Bottom;
        std::vector<Line> Lines;
    };
    // The formula window needs no steps because the program starts with it open. The lines added
    // below rely on this order, with help at index 1 and options at 2.
    std::vector<Window> windows = {
        {"formula", {}, 170, 50, 470, 80, {{280, 58, FormulaTitle}}},
        {"help", WithFormula("x"), 170, 50, 470, 170, {{300, 58, HelpTitle}}},
        {"options", WithFormula("x"), 170, 50, 470, 130, {{280, 58, OptionsTitle}}},
    };
    Add(windows[1].Open, Key(Scan::F1));
    Add(windows[2].Open, Key(Scan::F2));
    for (int i = 0; i < 12; ++i) windows[1].Lines.push_back({178, 66 + 8 * i, HelpLines[i]});
    for (int k = 0; k < 5; ++k) windows[2].Lines.push_back({190, 66 + 8 * k, OptionLabels[k]});
    windows[2].Lines.push_back({210, 112, OptionsFooter});
    for (const auto& w : windows) {
        ResetProgramAndHost();
        // The script runs out while the window is still open, so the page shown afterwards holds
        // it.
        RunScript(w.Open);
        const Page& p = Shown();
        for (int y = w.Top; y <= w.Bottom; ++y)
            for (int x = w.Left; x <= w.Right; ++x) {
                const int dx = std::min(x - w.Left, w.Right - x),
                          dy = std::min(y - w.Top, w.Bottom - y);
                // Distance to the nearest edge: 0 to 2 is the white margin, 3 the black frame,
                // more is the inside. In the help window (172, 60) has d = 2 and must be 15, while
                // (173, 60) has d = 3 and must be 0.
                const int d = std::min(dx, dy);
                if (d > 3) continue;
                ASSERT_EQ(Pixel(p, x, y), d == 3 ? 0 : 15)
                    << w.Name << ": the frame or its margin at (" << x << ", " << y << ")";
            }
        for (const auto& line : w.Lines) {
            // For an empty text, size() - 1 would wrap round to a huge number.
            ASSERT_FALSE(line.Text.empty());
            const int last = line.X + 8 * static_cast<int>(line.Text.size() - 1);
            // The frame stands in column Right - 3 = 467. A help line starting at 178 can have 36
            // characters, ending at 178 + 288 = 466; a 37th would reach 474.
            EXPECT_LE(last + 8, w.Right - 3) << w.Name << ": " << line.Text;
            EXPECT_TRUE(CellShows(p, last, line.Y, static_cast<unsigned char>(line.Text.back())))
                << w.Name << ": " << line.Text;
            for (char c : line.Text) EXPECT_TRUE(HasGlyph(c)) << line.Text;
        }
    }
    for (auto label : OptionLabels) EXPECT_EQ(label.size(), 17u) << label;
    // Reads the options window, which is still shown only because it is the last in the table.
    EXPECT_TRUE(CellShows(Shown(), 326, 66, '0')); // the first value where it always was
}

TEST_F(EnglishTextsTest, Plot3dLangNamesTheLanguage) {
    const struct {
        const char* Value;
        TextLanguage Language;
    } cases[] = {{"en", TextLanguage::English},    {"en_GB.UTF-8", TextLanguage::English},
                 {"en-US", TextLanguage::English}, {"en.UTF-8", TextLanguage::English},
                 {"", TextLanguage::Russian},      {"ru", TextLanguage::Russian},
                 {"eng", TextLanguage::Russian},   {"EN", TextLanguage::Russian},
                 {"e", TextLanguage::Russian},     {"english", TextLanguage::Russian}};
    // English is "en" alone or followed by '_', '-' or '.'; a further letter, capitals or an empty
    // value give Russian.
    for (const auto& c : cases) EXPECT_EQ(TextLanguageNamed(c.Value), c.Language) << c.Value;
    // Back to Russian, the texts are the program's own again.
    SelectTexts(TextLanguage::English);
    SelectTexts(TextLanguage::Russian);
    EXPECT_EQ(FormulaTitle, std::string_view("\x94\xe3\xad\xaa\xe6\xa8\xef"));
    EXPECT_EQ(HelpLines[0].size(), 34u);
}
} // namespace

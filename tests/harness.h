// Shared pieces of the tests that run the program through the scripted host.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/scripted/scripted.h"
#include "input/devices.h"
#include "shell/graphics.h"
#include "texts/texts.h"

// Whether two pages are the same. When not, says how many pixels differ, which are the first
// ones, and shows the pixels around the first on both pages, one hex digit a colour.
inline testing::AssertionResult SamePage(const Page& actual, const Page& expected) {
    int count = 0, first = -1;
    std::string firsts;
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) {
        if (actual[i] == expected[i]) continue;
        if (count < 5)
            firsts += " (" + std::to_string(i % ScreenWidth) + ", " +
                      std::to_string(i / ScreenWidth) + ") is " + std::to_string(actual[i]) +
                      " for " + std::to_string(expected[i]) + ";";
        if (first < 0) first = i;
        ++count;
    }
    if (count == 0) return testing::AssertionSuccess() << "the pages are the same";
    constexpr int CropWidth = 24, CropHeight = 8;
    const int left = std::clamp(first % ScreenWidth - CropWidth / 2, 0, ScreenWidth - CropWidth);
    const int top = std::clamp(first / ScreenWidth - CropHeight / 2, 0, ScreenHeight - CropHeight);
    std::string crop;
    for (int y = top; y < top + CropHeight; ++y) {
        std::string a, e;
        for (int x = left; x < left + CropWidth; ++x) {
            a += "0123456789abcdef"[actual[y * ScreenWidth + x] & 15];
            e += "0123456789abcdef"[expected[y * ScreenWidth + x] & 15];
        }
        crop += "\n  " + a + "   " + e;
    }
    return testing::AssertionFailure()
           << count << " pixels differ; the first:" << firsts << "\n  pixels from (" << left << ", "
           << top << "), as they are and as expected:" << crop;
}

// With CellShows: the pixels around the glyph are not looked at.
inline constexpr int AnyPaper = -1;

// Whether the 8 x 8 cell at (x, y) shows character c: its glyph's pixels in `ink`, the others
// in `paper`. When not, says the first pixel that is wrong.
inline testing::AssertionResult CellShows(const Page& page, int x, int y, unsigned char c,
                                          int ink = 0, int paper = 15) {
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k) {
            const bool set = Font8x8[c][r] & (0x80 >> k);
            const int want = set ? ink : paper, got = page[(y + r) * ScreenWidth + x + k];
            if (want != AnyPaper && got != want)
                return testing::AssertionFailure()
                       << "character " << int(c) << " at (" << x << ", " << y << "): pixel ("
                       << x + k << ", " << y + r << ") is " << got << ", not " << want;
        }
    return testing::AssertionSuccess()
           << "character " << int(c) << " at (" << x << ", " << y << ")";
}

// Every test starts from a freshly loaded program.
// A test that runs the program: it starts from the program and the host as they load, and ends
// by putting them back, the default texts included, whether its assertions held or not.
class ProgramTest : public testing::Test {
  protected:
    void SetUp() override { ResetProgramAndHost(); }
    void TearDown() override {
        ResetProgramAndHost();
        SelectTexts(TextLanguage::Russian);
    }

    // A script that types a formula and Enter in the first formula window.
    static std::vector<ScriptStep> WithFormula(const std::string& formula) {
        return Type(formula + "\r");
    }

    // Opens the graphics device without running the program.
    static void OpenScreen() { GraphOpen(); }

    static int Pixel(const Page& page, int x, int y) { return page[y * ScreenWidth + x]; }
    static const Page& Shown() { return Graphics.Pages[Graphics.VisualPage]; }
    static int CountColour(const Page& page, int colour) {
        int n = 0;
        for (auto p : page) n += p == colour;
        return n;
    }
};

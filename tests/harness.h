// Shared pieces of the tests that run the program through the scripted host.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/scripted/scripted.h"
#include "shell/graphics.h"

// Every test starts from a freshly loaded program.
class ProgramTest : public testing::Test {
  protected:
    void SetUp() override { ResetProgramAndHost(); }
    void TearDown() override { ResetProgramAndHost(); }

    // A script that types a formula and Enter in the first formula window.
    static std::vector<ScriptStep> WithFormula(const std::string& formula) {
        return Type(formula + "\r");
    }

    // Opens the graphics device without running the program.
    static void OpenScreen() {
        GraphRegisterDriver();
        GraphOpen(EgaDriver, EgaLowMode, "");
    }

    static int Pixel(const Page& page, int x, int y) { return page[y * ScreenWidth + x]; }
    static const Page& Shown() { return Graphics.Pages[Graphics.VisualPage]; }
    static int CountColour(const Page& page, int colour) {
        int n = 0;
        for (auto p : page) n += p == colour;
        return n;
    }
};

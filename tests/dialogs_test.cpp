// The Options and Help windows: their layout, their keys, and the screen given back on closing.
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/dialogs.h"
#include "input/devices.h"
#include "shell/runtime.h"
#include "shell/shell.h"
#include "tests/harness.h"
#include "view/view.h"

namespace {
class OptionsTest : public ProgramTest {
  protected:
    // Runs F2 with the given keys over the first frame of sin x * cos z, and closes the window
    // with Esc unless told not to (the run then ends with the window open: no frame is drawn
    // with the new settings, which at the smallest steps has a thousand million points).
    void Options(const std::vector<ScriptStep>& keys, bool close = true) {
        auto script = WithFormula("sin x * cos z");
        Add(script, Key(Scan::F2));
        Add(script, keys);
        if (close) Add(script, Key(Scan::Esc, 27));
        RunScript(script);
    }
    static std::vector<ScriptStep> Edit(const std::string& typed) {
        std::vector<ScriptStep> s = {Key(Scan::Space, ' ')};
        Add(s, Type(typed + "\r"));
        return s;
    }
    static std::vector<ScriptStep> Down(int n) {
        return std::vector<ScriptStep>(n, Key(Scan::Down));
    }
};

TEST_F(OptionsTest, AcceptsValuesStrictlyInsideTheirIntervals) {
    const struct {
        int Item;
        const char* Typed;
        bool Accepted;
        double Value;
    } cases[] = {
        {1, "5", false, 0},          {1, "4.9999", true, 4.9999},
        {1, "0", false, 0},          {1, ".00001", true, 0.00001},
        {2, "5", false, 0},          {2, "4.9999", true, 4.9999},
        {2, "0", false, 0},          {2, ".00001", true, 0.00001},
        {3, "0", true, 0},           {3, ".", true, 0},
        {3, "1.5707", true, 1.5707}, {3, "1.5708", false, 0},
        {4, "10", false, 0},         {4, "9.9999", true, 9.9999},
        {4, "0", false, 0},          {4, "5.", true, 5},
        {1, "", false, 0},           {1, "1.2.3", false, 0},
        {4, "1234567", false, 0},    {4, "12\b3", false, 0},
        {4, "1\b3", true, 3},        {2, "0.5", true, 0.5},
    };
    for (const auto& c : cases) {
        ResetProgramAndHost();
        auto keys = Down(c.Item - 1);
        Add(keys, Edit(c.Typed));
        Options(keys, false);
        const double fields[] = {Settings.GridStep, Settings.LineStep, Settings.RotationStep,
                                 Settings.ShiftStep};
        const double defaults[] = {0.8, 0.05, 3.14159265358979323846 / 12, 1.0};
        EXPECT_EQ(fields[c.Item - 1], c.Accepted ? c.Value : defaults[c.Item - 1])
            << c.Item << " " << c.Typed;
        for (int k = 0; k < 4; ++k)
            if (k != c.Item - 1) { EXPECT_EQ(fields[k], defaults[k]); }
    }
}

TEST_F(OptionsTest, TheKeyThatOpensTheFieldIsNotTyped) {
    Options({Key(0x04, '3'), Key(0x03, '2'), Key(Scan::Enter, 13)});
    EXPECT_EQ(Settings.GridStep, 2);
}

TEST_F(OptionsTest, EscInTheFieldChangesNothing) {
    Options({Key(Scan::Space, ' '), Key(0x03, '2'), Key(Scan::Esc, 27)});
    EXPECT_EQ(Settings.GridStep, 0.8);
}

TEST_F(OptionsTest, ItemFiveFlipsOnAnyOtherKey) {
    Options({Key(Scan::Up), Key(Scan::Space, ' ')}); // Up from item 1 wraps to item 5
    EXPECT_FALSE(Settings.ShowAxisNames);
    ResetProgramAndHost();
    Options({Key(Scan::Up), Key(Scan::Enter, 13), Key(Scan::F1)});
    EXPECT_TRUE(Settings.ShowAxisNames);
    ResetProgramAndHost();
    Options({Key(0x4B), Key(0x50), Key(0x4D), Key(0x50), Key(0x4D), Key(0x1E, 'a')});
    // Left, Down, Right, Down, Right visit items 5, 1, 2, 3, 4: the key opens item 4's field.
    EXPECT_TRUE(Settings.ShowAxisNames);
}

TEST_F(OptionsTest, WindowRowsAndCheckMark) {
    auto script = WithFormula("x");
    Add(script, {Key(Scan::F2), Key(Scan::Down)});
    RunScript(script);
    const Page& p = Shown();
    EXPECT_EQ(Pixel(p, 170, 50), 15);
    EXPECT_EQ(Pixel(p, 470, 130), 15);
    EXPECT_EQ(Pixel(p, 173, 53), 0);
    EXPECT_TRUE(CellShows(p, 178, 74, 251)); // the mark on item 2
    EXPECT_TRUE(CellShows(p, 178, 66, ' '));
    EXPECT_TRUE(CellShows(p, 326, 66, '0'));
    EXPECT_TRUE(CellShows(p, 334, 66, '.'));
    EXPECT_TRUE(CellShows(p, 342, 66, '8'));
    EXPECT_TRUE(CellShows(p, 366, 66, '0'));
    EXPECT_TRUE(CellShows(p, 326, 98, '['));
    EXPECT_TRUE(CellShows(p, 334, 98, 'X'));
    EXPECT_EQ(Mouse.X, 330);
    EXPECT_EQ(Mouse.Y, 120);
}

TEST_F(OptionsTest, RestoresTheScreenAndWhite) {
    auto script = WithFormula("sin x * cos z");
    Add(script, {Key(Scan::F2), Key(Scan::Space, ' ')});
    Add(script, Type("1\r"));
    Add(script, {Key(Scan::Esc, 27)});
    RunScript(script);
    EXPECT_TRUE(SamePage(Shown(), Scripted.Flips.back()));
    EXPECT_EQ(Graphics.Colour, 15);
    EXPECT_EQ(Heap.Blocks, 0);
    EXPECT_EQ(Heap.SizeMismatches, 0);
    EXPECT_EQ(Settings.GridStep, 1);
}

TEST_F(OptionsTest, ValueTexts) {
    const struct {
        double V;
        const char* Text;
    } cases[] = {{0.05, "0.0500"}, {0.8, "0.8000"},     {3.14159265358979323846 / 12, "0.2618"},
                 {1.0, "1.0000"},  {0.00001, "0.0000"}, {9.9999, "9.9999"}};
    for (const auto& c : cases) {
        char out[32];
        FormatOptionValue(c.V, out);
        EXPECT_STREQ(out, c.Text);
    }
}

class HelpTest : public ProgramTest {
  protected:
    void Help(const std::vector<ScriptStep>& steps) {
        auto script = WithFormula("sin x * cos z");
        Add(script, Key(Scan::F1));
        Add(script, steps);
        RunScript(script);
    }
};

TEST_F(HelpTest, StaysOpenOnItsEdgesAndClosesOnePixelBeyond) {
    const struct {
        int X, Y;
        bool Closes;
    } cases[] = {{170, 100, false}, {470, 100, false}, {320, 50, false}, {320, 170, false},
                 {169, 100, true},  {471, 100, true},  {320, 49, true},  {320, 171, true}};
    for (const auto& c : cases) {
        ResetProgramAndHost();
        Help({MouseAt(c.X, c.Y, 1)}); // buttons play no part
        // Open: the window still covers the frame; closed: the frame is back exactly.
        if (c.Closes) {
            EXPECT_TRUE(SamePage(Shown(), Scripted.Flips.back())) << c.X << "," << c.Y;
            EXPECT_EQ(Graphics.Colour, 15);
        } else {
            EXPECT_FALSE(SamePage(Shown(), Scripted.Flips.back())) << c.X << "," << c.Y;
        }
    }
}

TEST_F(HelpTest, ClosesOnAKeyThatIsThenDropped) {
    Help({Key(Scan::PadStar, '*'), Key(Scan::PadStar, '*')});
    EXPECT_EQ(ViewState.Zoom, -1); // the first star closed the window; the second acted
    EXPECT_EQ(Scripted.FlipPages.size(), 4u);
    EXPECT_EQ(Heap.Blocks, 0); // all given back at the end
}

TEST_F(HelpTest, WithoutAMouseOnlyAKeyCloses) {
    Scripted.MouseButtonsReported = 0xFFFF; // a driver the program does not take as a mouse
    Help({MouseAt(0, 0), MouseAt(639, 199)});
    EXPECT_FALSE(ShellState.MousePresent);
    EXPECT_FALSE(SamePage(Shown(), Scripted.Flips.back())); // still open
    ResetProgramAndHost();
    Scripted.MouseButtonsReported = 0;
    Help({MouseAt(0, 0), Key(0x1E, 'a')});
    EXPECT_TRUE(SamePage(Shown(), Scripted.Flips.back()));
}

TEST_F(HelpTest, DrawsTitleAndTwelveLines) {
    Help({});
    const Page& p = Shown();
    // "H" of the title at (300, 58) and the first letter of line 12 ("<") at (178, 154).
    EXPECT_TRUE(CellShows(p, 300, 58, 'H'));
    EXPECT_TRUE(CellShows(p, 178, 66, 0x8F)); // П
    EXPECT_TRUE(CellShows(p, 178, 154, '<'));
    EXPECT_EQ(Mouse.X, 320);
    EXPECT_EQ(Mouse.Y, 100);
}

TEST_F(HelpTest, ExhaustedHeapForTheWindowEndsWithCode203) {
    auto script = WithFormula("x");
    Add(script, Key(Scan::F1));
    Scripted.Feed.Steps = script;
    Heap.Available = 6000; // enough for the menu bitmap, not for the window
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunProgram(""), 203);
    testing::internal::GetCapturedStderr();
}
} // namespace

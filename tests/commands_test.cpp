// The command wait: keys in both modes, the mouse zones, the menu bar and its items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "formula/formula.h"
#include "input/devices.h"
#include "shell/shell.h"
#include "tests/harness.h"
#include "texts/texts.h"
#include "view/view.h"

namespace {
// Feeds scripted key and mouse steps to the whole program and checks what they leave in the global
// ViewState, ShellState, Settings and Formula, and in the pages the scripted host records. Run
// types the formula x, plays the steps and returns a frame count, where 1 means that the steps
// drew nothing new. For view commands, After calls the view function directly and ExpectView
// compares its result with what the run left. This state outlives a run, so a test that runs the
// program several times calls ResetProgramAndHost in between.
constexpr double Pi = 3.14159265358979323846;
// One rotation step, 15 degrees, the same value OptionsTest expects as the default of
// Settings.RotationStep. The view comparisons are exact, so this must be the very same double that
// the program uses.
constexpr double Rs = Pi / 12;

class CommandsTest : public ProgramTest {
  protected:
    // Runs the program: the formula x, then the given steps. Returns the number of frames drawn.
    int Run(const std::vector<ScriptStep>& steps, bool scroll = false) {
        // The formula has to come first, because the program asks for it before it draws a frame.
        // Scroll Lock goes in ahead of the steps, so that they all meet Scroll mode.
        auto script = WithFormula("x");
        if (scroll) Add(script, ScrollLockPress());
        Add(script, steps);
        EXPECT_EQ(RunScript(script), 0);
        return Frames();
    }
    static int Frames() {
        int n = 0;
        // Four recorded flips give 2: the first frame and one redraw. Fewer than two flips give 0.
        // A command that resets the view flips twice, so it adds 2 to the count instead of 1.
        for (std::size_t i = 2; i < Scripted.FlipPages.size(); ++i) n += 1;
        return n; // flips after the opening and the first reset (a later reset flips twice)
    }
    // The view after one step from the initial view, computed directly.
    static ViewStateRecord After(void (*op)(double), double arg) {
        // Needs no script: the graph is opened and the view reset by hand, then op is applied
        // once. The result is copied before the closing reset, which leaves the globals fresh for
        // the run that follows.
        ResetProgramAndHost();
        GraphOpen();
        ResetView();
        op(arg);
        const ViewStateRecord v = ViewState;
        ResetProgramAndHost();
        return v;
    }
    // Compares doubles with no tolerance. Both sides must come from the same arithmetic in the
    // same order, so a rewrite of a view function that only changes rounding in one path shows up
    // here.
    static void ExpectView(const ViewStateRecord& a, const ViewStateRecord& b, const char* what) {
        EXPECT_EQ(a.Hx, b.Hx) << what;
        EXPECT_EQ(a.Hy, b.Hy) << what;
        EXPECT_EQ(a.Hz, b.Hz) << what;
        EXPECT_EQ(a.Vx, b.Vx) << what;
        EXPECT_EQ(a.Vy, b.Vy) << what;
        EXPECT_EQ(a.Vz, b.Vz) << what;
        EXPECT_EQ(a.XMin, b.XMin) << what;
        EXPECT_EQ(a.ZMin, b.ZMin) << what;
        EXPECT_EQ(a.Zoom, b.Zoom) << what;
        EXPECT_EQ(a.OffsetX, b.OffsetX) << what;
        EXPECT_EQ(a.OffsetY, b.OffsetY) << what;
    }
};

// One key and the view change it should cause. The sign of Arg gives the direction, so Left and
// Right share an Op.
struct KeyCase {
    std::uint8_t Scan;
    void (*Op)(double);
    double Arg; // 0 with no Op: nothing happens
};

TEST_F(CommandsTest, ViewKeysInBothModes) {
    const KeyCase normal[] = {
        {Scan::Left, SwingZAxis, -Rs},   {Scan::Right, SwingZAxis, Rs},
        {Scan::Up, TiltZAxis, -Rs},      {Scan::Down, TiltZAxis, Rs},
        {Scan::Home, RotateAboutZ, -Rs}, {Scan::PgDn, RotateAboutZ, Rs},
        {Scan::End, nullptr, 0},         {Scan::PgUp, nullptr, 0},
    };
    // Scroll mode is more than a second set of actions for the same keys: End and PgUp, idle in
    // Normal mode, shift along Z here, while Up, Down, Home and PgDn fall idle.
    const KeyCase scroll[] = {
        {Scan::Left, ShiftX, -1}, {Scan::Right, ShiftX, 1}, {Scan::Up, nullptr, 0},
        {Scan::Down, nullptr, 0}, {Scan::Home, nullptr, 0}, {Scan::PgDn, nullptr, 0},
        {Scan::End, ShiftZ, -1},  {Scan::PgUp, ShiftZ, 1},
    };
    for (bool mode : {false, true}) {
        for (const KeyCase& k : mode ? scroll : normal) {
            // Must be computed before the run, since After resets the globals that the run fills.
            // A key with no Op gets a function that does nothing, so the expected view is the
            // initial one.
            const ViewStateRecord expected = After(
                k.Op ? k.Op : [](double) {}, k.Arg);
            ResetProgramAndHost();
            const int frames = Run({Key(k.Scan)}, mode);
            const std::string what = (mode ? "scroll " : "normal ") + std::to_string(k.Scan);
            // The first frame counts as 1, and a key that acts adds one redraw. An idle key must
            // not redraw even the same picture.
            EXPECT_EQ(frames, k.Op ? 2 : 1) << what;
            ExpectView(ViewState, expected, what.c_str());
        }
    }
}

TEST_F(CommandsTest, ZoomAndInvertKeys) {
    // Size changes are additive steps of 0.1 from 1, and star flips the sign. Ten minus keys give
    // nine steps down to 0.1, and the tenth would reach 0 and is refused without a frame: 1 + 9 =
    // 10 frames. The last row sends the same characters as the pad keys under other scan codes,
    // which shows that the scan code decides.
    const struct {
        std::vector<ScriptStep> Keys;
        int Frames;
        double Zoom;
    } cases[] = {
        {{Key(Scan::PadStar, '*')}, 2, -1},
        {{Key(Scan::PadPlus, '+')}, 2, 1.1},
        {{Key(Scan::PadMinus, '-')}, 2, 0.9},
        {std::vector<ScriptStep>(10, Key(Scan::PadMinus, '-')), 10, 0.1}, // the tenth is refused
        // Main-keyboard minus, star and plus, Shift+F1, letters: nothing.
        {{Key(Scan::Minus, '-'), Key(0x09, '*'), Key(0x0D, '+'), Key(0x54), Key(0x1E, 'a')}, 1, 1},
    };
    for (const auto& c : cases) {
        ResetProgramAndHost();
        // The unary plus turns the scan code into an int, so that a failure prints a number and
        // not a character.
        EXPECT_EQ(Run(c.Keys), c.Frames) << c.Keys.size() << " keys, first " << +c.Keys[0].Key.Scan;
        // Repeated subtraction of 0.1 is not exact in binary, hence the tolerance here where the
        // view tests have none.
        EXPECT_NEAR(ViewState.Zoom, c.Zoom, 1e-12) << +c.Keys[0].Key.Scan;
    }
}

TEST_F(CommandsTest, EnterResetsTheViewAndStartsAgainOnPageOne) {
    // Star comes first so that the zoom is -1 and its return to 1 proves the reset.
    Run({Key(Scan::PadStar, '*'), Key(Scan::Enter, 13)});
    EXPECT_EQ(ViewState.Zoom, 1);
    EXPECT_EQ(Scripted.FlipPages.back(), 1);
}

TEST_F(CommandsTest, EscEndsTheProgram) {
    auto script = WithFormula("x");
    Add(script, Key(Scan::Esc, 27));
    Add(script, Key(Scan::PadStar, '*'));
    EXPECT_EQ(RunScript(script), 0);
    // The star after Esc is still unread when the program ends. Had Esc been ignored, the script
    // would have run to its end.
    EXPECT_FALSE(Scripted.ScriptUsedUp); // Esc ended the program
}

TEST_F(CommandsTest, ScrollLockKeyChangesTheModeWithoutAFrame) {
    // The two frames are the first one and that of Right. XMin going from -10 to -9 with Hz
    // unchanged shows that Right shifted the view and did not swing it.
    EXPECT_EQ(Run({ScrollLockPress(), Key(Scan::Right)}), 2);
    EXPECT_EQ(ViewState.XMin, -9);
    EXPECT_EQ(ViewState.Hz, 31.95);
}

TEST_F(CommandsTest, EdgeZonesAtTheirBounds) {
    // Both bounds of a zone belong to it: column 600 and row 60 hit the right edge, while 599 or
    // row 59 miss. Column 359 lies between the bottom middle zone, which ends at 358, and the
    // lower-right one, which starts at 360. The click at 10,20 in Scroll mode is the odd one: it
    // draws a second frame though the view stays as it was.
    const struct {
        int X, Y;
        bool Scroll;
        void (*Op)(double);
        double Arg;
        int Frames;
    } cases[] = {
        {600, 60, false, SwingZAxis, Rs, 2},    {639, 138, false, SwingZAxis, Rs, 2},
        {599, 100, false, nullptr, 0, 1},       {600, 59, false, nullptr, 0, 1},
        {600, 139, false, nullptr, 0, 1},       {620, 100, true, ShiftX, 1, 2},
        {0, 60, false, SwingZAxis, -Rs, 2},     {39, 138, false, SwingZAxis, -Rs, 2},
        {40, 100, false, nullptr, 0, 1},        {10, 100, true, ShiftX, -1, 2},
        {280, 160, false, TiltZAxis, Rs, 2},    {358, 199, false, TiltZAxis, Rs, 2},
        {279, 170, false, nullptr, 0, 1},       {300, 170, true, nullptr, 0, 1},
        {280, 9, false, TiltZAxis, -Rs, 2},     {358, 39, false, TiltZAxis, -Rs, 2},
        {300, 40, false, nullptr, 0, 1},        {300, 20, true, nullptr, 0, 1},
        {360, 140, false, RotateAboutZ, Rs, 2}, {639, 199, false, RotateAboutZ, Rs, 2},
        {359, 170, false, nullptr, 0, 1},       {500, 139, false, nullptr, 0, 1},
        {500, 170, true, nullptr, 0, 1},        {0, 9, false, RotateAboutZ, -Rs, 2},
        {39, 39, false, RotateAboutZ, -Rs, 2},  {10, 20, true, nullptr, 0, 2},
        {0, 160, true, ShiftZ, -1, 2},          {39, 199, true, ShiftZ, -1, 2},
        {10, 170, false, nullptr, 0, 1},        {600, 9, true, ShiftZ, 1, 2},
        {639, 39, true, ShiftZ, 1, 2},          {620, 20, false, nullptr, 0, 1},
        {319, 99, false, nullptr, 0, 1},        {100, 139, false, nullptr, 0, 1},
    };
    for (const auto& c : cases) {
        const ViewStateRecord expected = After(
            c.Op ? c.Op : [](double) {}, c.Arg);
        ResetProgramAndHost();
        // One step with the button down acts once, and the release adds nothing, so a hit makes 2
        // frames in all.
        const int frames = Run({MouseAt(c.X, c.Y, 1), MouseAt(c.X, c.Y, 0)}, c.Scroll);
        const std::string what =
            std::to_string(c.X) + "," + std::to_string(c.Y) + (c.Scroll ? " scroll" : "");
        EXPECT_EQ(frames, c.Frames) << what;
        ExpectView(ViewState, expected, what.c_str());
    }
}

TEST_F(CommandsTest, OnlyTheLeftButtonAloneClicks) {
    // Buttons is a set of bits with 1 for the left button. Masks 3 and 5 include that bit along
    // with another and still must not click, so the test is for equality with 1, not for the bit.
    EXPECT_EQ(Run({MouseAt(620, 100, 3), MouseAt(620, 100, 2), MouseAt(620, 100, 4),
                   MouseAt(620, 100, 5)}),
              1);
}

TEST_F(CommandsTest, AHeldButtonActsAgainAfterEveryFrame) {
    // The scripted mouse reports the button exactly as the script says: held for four polls.
    std::vector<ScriptStep> held(4, MouseAt(620, 100, 1));
    Add(held, MouseAt(620, 100, 0));
    // Each of the four polls with the button down draws a frame: 1 + 4 = 5.
    EXPECT_EQ(Run(held), 5);
    double hz = 31.95;
    // Repeats the swing step by step, because one turn by 4 * Rs would round differently and fail
    // the exact comparison. Only hz feeds back, while 9.95 stays fixed; the first pass takes 31.95
    // to about 28.286.
    for (int i = 0; i < 4; ++i) hz = hz * std::cos(Rs) - 9.95 * std::sin(Rs);
    EXPECT_EQ(ViewState.Hz, hz);
}

TEST_F(CommandsTest, MenuBarFollowsThePointer) {
    // Whole paths are needed because row 8 has no answer of its own: the bar is up there after row
    // 7 and down after row 20. This gap keeps the bar from flickering at its lower edge.
    const struct {
        std::vector<ScriptStep> Path;
        bool Shown;
    } cases[] = {
        {{MouseAt(100, 7)}, true},
        {{MouseAt(100, 7), MouseAt(100, 8)}, true}, // row 8 keeps the bar as it is
        {{MouseAt(100, 7), MouseAt(100, 8), MouseAt(100, 9)}, false},
        {{MouseAt(100, 20), MouseAt(100, 8)}, false},
    };
    for (const auto& c : cases) {
        ResetProgramAndHost();
        Run(c.Path);
        EXPECT_EQ(ShellState.MenuShown, c.Shown) << "last at y " << c.Path.back().Y;
    }
}

TEST_F(CommandsTest, HidingTheMenuBarGivesTheFrameBackExactly) {
    Run({MouseAt(100, 3), MouseAt(100, 50)}); // shown and hidden by XOR
    // Flips keeps each page as it was when flipped, while Shown gives the page as it is now. They
    // match only if the second XOR undid each pixel of the first.
    EXPECT_TRUE(SamePage(Shown(), Scripted.Flips.back()));
}

// A menu command that draws a new frame hides the bar with it (the new page carries none), and
// the bar comes back on the new frame while the pointer stays on the top line.
TEST_F(CommandsTest, MenuBarComesBackAfterAMenuCommandRedraws) {
    // The press falls on Invert, which ends at column 56, and draws the second frame. The moves
    // after it give the program a chance to put the bar back.
    EXPECT_EQ(Run({MouseAt(30, 3), MouseAt(30, 3, 1), MouseAt(30, 3), MouseAt(30, 3)}), 2);
    EXPECT_EQ(ViewState.Zoom, -1); // "Invert"
    EXPECT_TRUE(ShellState.MenuShown);
    EXPECT_EQ(Pixel(Shown(), 600, 4), 15);              // the bar's white beyond its last word
    EXPECT_EQ(Pixel(Scripted.Flips.back(), 600, 4), 0); // the frame itself has none
}

TEST_F(CommandsTest, MenuItems) {
    // The first move brings the bar up before the press. Refresh resets the view, so it counts 3
    // frames: the first and the two flips of a reset.
    const struct {
        int X;
        int Frames;
        double Zoom;
    } cases[] = {
        {0, 2, -1},    {30, 2, -1}, {56, 2, -1},   {57, 1, 1},    {64, 2, 1.1},
        {120, 2, 1.1}, {121, 1, 1}, {128, 2, 0.9}, {184, 2, 0.9}, {192, 3, 1},
        {264, 3, 1},   {265, 1, 1}, {536, 1, 1},   {585, 1, 1},
    };
    for (const auto& c : cases) {
        ResetProgramAndHost();
        const int frames = Run({MouseAt(c.X, 3), MouseAt(c.X, 3, 1), MouseAt(c.X, 3, 0)});
        // Exit ends the program, so only the zoom is checked for its columns here. The run below
        // proves the ending: the star after it stays unread and the zoom stays 1.
        const bool exits = c.X >= 536 && c.X <= 584;
        if (!exits) { EXPECT_EQ(frames, c.Frames) << c.X; }
        EXPECT_NEAR(ViewState.Zoom, c.Zoom, 1e-12) << c.X;
    }
    ResetProgramAndHost();
    Run({MouseAt(550, 3), MouseAt(550, 3, 1), Key(Scan::PadStar, '*')});
    EXPECT_FALSE(Scripted.ScriptUsedUp); // Exit
    EXPECT_EQ(ViewState.Zoom, 1);
}

// Every column of the menu bar against the item it picks: the bounds of each item and the
// columns between two items, which pick none.
TEST_F(CommandsTest, MenuColumnsPickTheirItems) {
    const struct {
        std::int32_t X;
        std::optional<MenuItem> Item;
    } cases[] = {
        {0, MenuItem::Invert},
        {56, MenuItem::Invert},
        {57, {}},
        {63, {}},
        {64, MenuItem::SizePlus},
        {120, MenuItem::SizePlus},
        {128, MenuItem::SizeMinus},
        {184, MenuItem::SizeMinus},
        {191, {}},
        {192, MenuItem::Refresh},
        {264, MenuItem::Refresh},
        {271, {}},
        {272, MenuItem::Scroll},
        {328, MenuItem::Scroll},
        {329, {}},
        {335, {}},
        {336, MenuItem::Options},
        {408, MenuItem::Options},
        {409, {}},
        {416, MenuItem::Help},
        {464, MenuItem::Help},
        {465, {}},
        {472, MenuItem::Input},
        {528, MenuItem::Input},
        {535, {}},
        {536, MenuItem::Exit},
        {584, MenuItem::Exit},
        {585, {}},
        {639, {}},
    };
    // An empty Item means that MenuItemAt must return no item, as at columns 57 to 63 between
    // Invert and Size+.
    for (const auto& c : cases) EXPECT_EQ(MenuItemAt(c.X), c.Item) << c.X;
}

// Each word of the menu bar (the same in both languages' texts) lies inside its item's columns.
TEST_F(CommandsTest, EveryMenuWordLiesInItsItemsColumns) {
    std::size_t item = 0;
    for (std::size_t at = MenuText.find_first_not_of(' '); at < MenuText.size();
         at = MenuText.find_first_not_of(' ', at)) {
        // The last word may have no space after it; find then returns npos, and min cuts it to the
        // text's length.
        const std::size_t end = std::min(MenuText.find(' ', at), MenuText.size());
        // Stops the test before a text with more words than items would index past the columns.
        // The check after the loop catches a text with fewer.
        ASSERT_LT(item, MenuItemColumns.size()) << MenuText;
        // A character is 8 pixels wide. A word in characters 1 to 6 has at = 1 and end = 7, so it
        // covers pixels 8 to 55 and fits columns 0 to 56.
        EXPECT_LE(MenuItemColumns[item].First, static_cast<std::int32_t>(8 * at)) << item;
        EXPECT_GE(MenuItemColumns[item].Last, static_cast<std::int32_t>(8 * end - 1)) << item;
        ++item;
        at = end;
    }
    EXPECT_EQ(item, MenuItemColumns.size());
}

TEST_F(CommandsTest, ScrollItemTogglesTheModeOncePerPass) {
    Run({MouseAt(300, 3), MouseAt(300, 3, 1), MouseAt(300, 3, 0), MouseAt(620, 100, 1),
         MouseAt(0, 100, 0)});
    EXPECT_EQ(ViewState.XMin, -9); // the click on the right edge shifted
    ResetProgramAndHost();
    // Two polls with the button down toggle the mode twice, unlike the single one above. Right
    // then swings the view, which changes Hz and leaves XMin alone.
    Run({MouseAt(300, 3), MouseAt(300, 3, 1), MouseAt(300, 3, 1), MouseAt(300, 3, 0),
         Key(Scan::Right)});
    EXPECT_EQ(ViewState.XMin, -10); // toggled twice: normal mode again
    EXPECT_NE(ViewState.Hz, 31.95);
}

TEST_F(CommandsTest, OptionsHelpAndInputFromTheMenu) {
    // Closing Options with Esc draws a frame, hence 2. Help in the next run draws none, and its
    // second frame is the star's.
    EXPECT_EQ(Run({MouseAt(350, 3), MouseAt(350, 3, 1), MouseAt(350, 3, 0), Key(Scan::Esc, 27)}),
              2);
    ResetProgramAndHost();
    EXPECT_EQ(Run({MouseAt(420, 3), MouseAt(420, 3, 1), MouseAt(420, 3, 0), Key(0x1E, 'a'),
                   Key(Scan::PadStar, '*')}),
              2);
    ResetProgramAndHost();
    auto script = WithFormula("x");
    // Star sets the zoom to -1 beforehand, so the final 1 shows that a new formula also resets the
    // view. The three tokens are z, * and 2.
    Add(script, {Key(Scan::PadStar, '*'), MouseAt(480, 3), MouseAt(480, 3, 1), MouseAt(480, 3, 0)});
    Add(script, Type("z*2\r"));
    EXPECT_EQ(RunScript(script), 0);
    EXPECT_EQ(Formula.TokenCount, 3);
    EXPECT_EQ(ViewState.Zoom, 1);
}

TEST_F(CommandsTest, HelpKeyDrawsNoFrameAndTheClosingKeyIsDropped) {
    // The star only closes Help. Had it also acted, there would be a second frame and a zoom of
    // -1.
    EXPECT_EQ(Run({Key(Scan::F1), Key(Scan::PadStar, '*')}), 1);
    EXPECT_EQ(ViewState.Zoom, 1);
}

TEST_F(CommandsTest, F3ThenEscResetsViewAndSettingsButKeepsTheFormula) {
    auto script = WithFormula("x*z");
    // Zoom and grid step are both moved off their defaults first, so that their return to 1 and
    // 0.8 can be seen. Esc in the window opened by F3 keeps the three tokens of x*z.
    Add(script, {Key(Scan::PadStar, '*'), Key(Scan::F2), Key(Scan::Space, ' ')}); // item 1: edit
    Add(script, Type(".3\r"));
    Add(script, {Key(Scan::Esc, 27), Key(Scan::F3), Key(Scan::Esc, 27)});
    EXPECT_EQ(RunScript(script), 0);
    EXPECT_EQ(Formula.TokenCount, 3);
    EXPECT_EQ(ViewState.Zoom, 1);
    EXPECT_EQ(Settings.GridStep, 0.8);
    EXPECT_EQ(Scripted.FlipPages.back(), 1);
}
} // namespace

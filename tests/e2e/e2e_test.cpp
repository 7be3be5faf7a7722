// End-to-end tests: the real program in its window, compared with the scripted host's pages.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "host/scripted/replay.h"
#include "picture/picture.h"
#include "recipe/format.h"
#include "recipe/link.h"
#include "recipe/page_check.h"
#include "shell/graphics.h"
#include "tests/e2e/harness.h"
#include "tests/files.h"
#include "texts/texts.h"
#include "tools/actions.h"
#if PLOT3D_E2E_PNG
#include "tests/read_png.h"
#endif

namespace {
using namespace e2e;

TEST_F(EndToEnd, TypedFormulaGivesTheScriptedFirstFrame) {
    TypeText("sin x * cos z");
    Keys({{"Return", "Enter"}});
    ExpectShowsScript("first frame of sin x * cos z");
    Keys({{"F3", "F3"}});
    TypeText("x^2/9 - z");
    Keys({{"Return", "Enter"}});
    ExpectShowsScript("F3 with x^2/9 - z");
}

TEST_F(EndToEnd, KeypadGreyKeysAndScrollLock) {
    TypeText("x*z/5");
    Keys({{"Return", "Enter"}});
    // Num Lock off: the keypad's arrows.
    Keys({{"KP_Left", "Left"}, {"KP_Up", "Up"}, {"KP_Home", "Home"}, {"KP_Next", "PgDn"}});
    ExpectShowsScript("keypad with Num Lock off");
    // Num Lock on: digits.
    Keys({{"Num_Lock"}, {"KP_Right", "Right"}, {"KP_Down", "Down"}, {"KP_Prior", "PgUp"}});
    ExpectShowsScript("keypad with Num Lock on");
    Keys({{"Num_Lock"},
          {"Left", "Left"},
          {"Down", "Down"},
          {"KP_Multiply", "Star"},
          {"KP_Add", "Plus"},
          {"KP_Subtract", "Minus"},
          {"KP_Subtract", "Minus"}});
    ExpectShowsScript("grey arrows and keypad operators");
    // The main keyboard's minus, star and plus do nothing.
    Keys({{"minus"}, {"asterisk"}, {"plus"}});
    Keys({{"Scroll_Lock", "ScrollLock"},
          {"Right", "Right"},
          {"Right", "Right"},
          {"KP_Prior", "PgUp"}});
    ExpectShowsScript("Scroll Lock turns Left and Right into shifts");
    Keys({{"Scroll_Lock", "ScrollLock"}});
}

TEST_F(EndToEnd, MenuBarInvertAndExit) {
    TypeText("sin x * cos z");
    Keys({{"Return", "Enter"}});
    MoveTo(100, 0);
    ExpectShowsScript("menu bar at the top line");
    Click(30, 3);
    ExpectShowsScript("Invert");
    MoveTo(100, 100);
    ExpectShowsScript("menu bar hidden again");
    MoveTo(560, 2);
    Shell("xdotool click 1");
    EXPECT_EQ(WaitExit(), 0);
}

TEST_F(EndToEnd, HelpOptionsAndInput) {
    TypeText("sin x * cos z");
    Keys({{"Return", "Enter"}});
    Keys({{"F1", "F1"}});
    ExpectShowsScript("Help window");
    MoveTo(100, 100); // out of the window: it closes
    ExpectShowsScript("Help closed by the pointer");
    Keys({{"F2", "F2"}, {"space", "Space"}});
    TypeText("0.3");
    Keys({{"Return", "Enter"}});
    ExpectShowsScript("Options after an edit");
    Keys({{"Escape", "Esc"}});
    ExpectShowsScript("denser mesh after Options");
    Keys({{"F3", "F3"}});
    ExpectShowsScript("formula window over the picture");
}

TEST_F(EndToEnd, CloseButtonInTheMiddleOfADialogEndsWithZero) {
    TypeText("x");
    Keys({{"Return", "Enter"}, {"F2", "F2"}});
    ExpectShowsScript("Options window");
    CloseWindow();
    EXPECT_EQ(WaitExit(), 0);
}

TEST_F(EndToEnd, LongFrameKeepsTheWindowAnsweringAndCloseEndsWithZero) {
    TypeText("x*z");
    Keys({{"Return", "Enter"}});
    ExpectShowsScript("first frame");
    const std::vector<int> lastFrame = Expected();
    // The smallest steps the Options window takes: a frame of millions of millions of points.
    Keys({{"F2", "F2"}, {"space", "Space"}});
    TypeText(".00001");
    Keys({{"Return", "Enter"}, {"Down", "Down"}, {"space", "Space"}});
    TypeText(".00001");
    Keys({{"Return", "Enter"}});
    ExpectShowsScript("Options with the smallest steps");
    // Esc closes the window and starts the long frame (the scripted host is not given it: it
    // would draw the frame). Once the window shows the last frame again, the program is in it.
    Shell("xdotool key Escape");
    ExpectShows(lastFrame, "the last frame as the long one starts", 20s);
    // A busy program that did not answer would leave the picture as it was laid out before:
    // only one that takes the resize in the middle of the frame lays it out anew.
    Shell("xdotool windowsize --sync " + Window + " 1000 700");
    ExpectShows(lastFrame, "the last frame in the window resized during the long one", 20s);
    CloseWindow();
    EXPECT_EQ(WaitExit(), 0);
}

// The program on one processor, so that a frame of some seconds takes them whatever the
// machine offers.
class OneProcessorEndToEnd : public EndToEnd {
  protected:
    void SetUp() override {
        cpu_set_t all, one;
        ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &all)) {
                CPU_SET(c, &one);
                break;
            }
        sched_setaffinity(0, sizeof one, &one); // the program inherits it
        EndToEnd::SetUp();
        sched_setaffinity(0, sizeof all, &all);
    }
    std::string Title() {
        std::string t = Shell("xdotool getwindowname " + Window);
        if (!t.empty() && t.back() == '\n') t.pop_back();
        return t;
    }
    // The title once it is `wanted`, or as it last was after `timeout`.
    std::string WaitForTitle(const std::string& wanted, std::chrono::milliseconds timeout) {
        std::string t;
        for (auto end = std::chrono::steady_clock::now() + timeout;
             (t = Title()) != wanted && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(50ms);
        return t;
    }
};

// A frame of seconds says so in the title while it draws, and nothing once it is done; a key
// pressed meanwhile is dropped, as before.
TEST_F(OneProcessorEndToEnd, ALongFrameSaysSoInTheTitleUntilItIsDone) {
    TypeText("x*z");
    Keys({{"Return", "Enter"}, {"F2", "F2"}, {"space", "Space"}});
    TypeText(".001");
    Keys({{"Return", "Enter"}, {"Down", "Down"}, {"space", "Space"}});
    TypeText(".0005");
    Keys({{"Return", "Enter"}});
    ExpectShowsScript("Options with small steps");
    EXPECT_EQ(Title(), "plot3d \u2014 x*z");
    Shell("xdotool key Escape"); // the frame of about two seconds on one processor
    const auto esc = ParseAction("Esc");
    Script.insert(Script.end(), esc->begin(), esc->end());
    EXPECT_EQ(WaitForTitle("plot3d \u2014 x*z \u2014 drawing\u2026", 30s),
              "plot3d \u2014 x*z \u2014 drawing\u2026");
    Shell("xdotool key Right"); // a turn, which would draw another frame if it were read
    EXPECT_EQ(WaitForTitle("plot3d \u2014 x*z", 120s), "plot3d \u2014 x*z");
    ExpectShows(Expected(), "the long frame, and no turn after it", 60s);
    // A turn read late would draw a frame of its own, which the title would tell.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(Title(), "plot3d \u2014 x*z");
}

// The wheel: a notch up is Size+, a notch down Size-, and neither types into a text field.
TEST_F(EndToEnd, WheelNotchesAreSizePlusAndSizeMinus) {
    TypeText("sin x * cos z");
    Keys({{"Return", "Enter"}});
    MoveTo(320, 100);
    for (const auto& [button, action] : {std::pair{"4", "Plus"}, {"5", "Minus"}, {"5", "Minus"}}) {
        Shell(std::string("xdotool click ") + button);
        Add(Script, *ParseAction(action));
        ExpectShowsScript(std::string("a notch with button ") + button);
    }
    // The recipe names the notches as the keys they stand for.
    Shell("xdotool key ctrl+c");
    std::string copied;
    for (int i = 0; i < 200 && copied.find("check crc32") == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
        copied = Shell("xclip -o -selection clipboard 2>/dev/null");
    }
    EXPECT_NE(copied.find("\nPlus\nMinus*2\n"), std::string::npos) << copied;
    Keys({{"F3", "F3"}});
    Shell("xdotool click 4 click 5");
    TypeText("x");
    ExpectShowsScript("the formula window takes nothing from the wheel");
}

// A button held while the window loses the keyboard counts as released: the zone it holds
// stops repeating, although the button is still down.
TEST_F(EndToEnd, FocusLossReleasesAHeldButton) {
    TypeText("x*z");
    Keys({{"Return", "Enter"}});
    MoveTo(620, 100); // the right edge: Right, again and again while held
    const std::vector<int> before = Capture(Window);
    Shell("xdotool mousedown 1");
    // Held past the repeat delay: the picture turns.
    std::vector<int> turning = before;
    for (int i = 0; i < 200 && turning == before; ++i) {
        std::this_thread::sleep_for(25ms);
        turning = Capture(Window);
    }
    ASSERT_NE(turning, before) << "the held button did not turn the picture";
    ASSERT_TRUE(FocusNothing());
    // Once the window has heard of it, the picture stays: two captures a second apart (many
    // repeat intervals) are the same.
    std::vector<int> now = Capture(Window);
    bool still = false;
    for (int i = 0; i < 10 && !still; ++i) {
        std::this_thread::sleep_for(1000ms);
        const std::vector<int> last = now;
        now = Capture(Window);
        still = now == last;
    }
    EXPECT_TRUE(still) << "the picture goes on turning after the focus went";
    Shell("xdotool mouseup 1");
    ASSERT_TRUE(FocusWindow(Window));
    Shell("xdotool key KP_Multiply"); // the program still answers
    std::vector<int> mirrored = now;
    for (int i = 0; i < 400 && mirrored == now; ++i) {
        std::this_thread::sleep_for(25ms);
        mirrored = Capture(Window);
    }
    EXPECT_NE(mirrored, now) << "the program does not answer a key after the focus came back";
}

// The picture fills every shape the window takes, and the pointer finds the same cells: the
// layout follows the window's real size at every showing.
TEST_F(EndToEnd, ResizesAndFullScreenKeepThePictureWhole) {
    TypeText("sin x * cos z");
    Keys({{"Return", "Enter"}});
    // Shapes whose picture keeps a window pixel for every screen pixel (at least 640 x 200):
    // the screenshot is read at the centres of the screen pixels' cells.
    for (const char* size : {"1000 700", "701 900", "1279 500", "641 481"}) {
        Shell("xdotool windowsize --sync " + Window + " " + size);
        ExpectShowsScript((std::string("window of ") + size).c_str());
    }
    Click(30, 3);
    ExpectShowsScript("Invert clicked in a resized window");
    MoveTo(100, 100);
    // Alt+Enter without a window manager: the whole display, then the window as it was.
    Keys({{"alt+Return"}});
    EXPECT_EQ(Shell("xdotool getwindowgeometry " + Window + " | grep Geometry"),
              "  Geometry: 1280x1024\n");
    Keys({{"alt+Return"}});
    EXPECT_EQ(Shell("xdotool getwindowgeometry " + Window + " | grep Geometry"),
              "  Geometry: 641x481\n");
    Click(30, 3);
    ExpectShowsScript("Invert again after full screen and back");
}

// The same under a window manager: full screen is the manager's, and it frames the window.
class WindowManagerEndToEnd : public EndToEnd {
  protected:
    pid_t Manager = 0;
    void SetUp() override {
        Manager = StartWindowManager();
        ASSERT_GT(Manager, 0) << "the window manager (openbox) did not start";
        EndToEnd::SetUp();
        ASSERT_TRUE(WaitManaged(Window)) << "the window manager did not frame the window";
        // The first size with its frame is taller than the display, and only a window wholly on
        // the display can be read back: a size and place where the frame fits.
        Shell("xdotool windowsize --sync " + Window + " 1000 700 windowmove --sync " + Window +
              " 0 0");
        ASSERT_TRUE(WaitForSize(Window, 1000, 700));
    }
    void TearDown() override {
        EndToEnd::TearDown();
        EndWindowManager(Manager);
    }
    // Alt+Enter, then the window must take the size `w` x `h` and show the scripted frame.
    void AltEnter(int w, int h, const std::string& what) {
        Shell("xdotool key alt+Return");
        if (!WaitForSize(Window, w, h)) {
            int sw = 0, sh = 0;
            WindowSize(Window, sw, sh);
            ADD_FAILURE() << what << ": the window is " << sw << "x" << sh << ", not " << w << "x"
                          << h;
        }
        ExpectShowsScript(what);
    }
};

TEST_F(WindowManagerEndToEnd, FullScreenAndResizesKeepThePictureWhole) {
    TypeText("sin x * cos z");
    Keys({{"Return", "Enter"}});
    ExpectShowsScript("first frame in a framed window");
    AltEnter(1280, 1024, "full screen under a window manager");
    AltEnter(1000, 700, "the window again after full screen");
    // Shapes that fit the display with the frame around them.
    for (const char* size : {"701 900", "1261 500", "641 481"}) {
        Shell("xdotool windowsize --sync " + Window + " " + size);
        ExpectShowsScript((std::string("framed window of ") + size).c_str());
    }
    Click(30, 3);
    ExpectShowsScript("Invert clicked in a resized framed window");
    MoveTo(100, 100);
    ExpectShowsScript("menu bar hidden again");
    AltEnter(1280, 1024, "full screen from a resized window");
    Click(30, 3);
    ExpectShowsScript("Invert clicked in full screen");
    MoveTo(100, 100);
    ExpectShowsScript("menu bar hidden again");
    AltEnter(641, 481, "the resized window again after full screen");
}

// The window manager keeps the window from being made smaller than a picture of a window pixel
// for every screen pixel (640 x 480), where the text stays legible.
TEST_F(WindowManagerEndToEnd, TheWindowIsNeverMadeTooSmallToRead) {
    TypeText("sin x * cos z");
    Keys({{"Return", "Enter"}});
    Shell("xdotool windowsize --sync " + Window + " 50 50");
    ASSERT_TRUE(WaitForSize(Window, 640, 480)) << "the window is not 640 x 480";
    ExpectShowsScript("the smallest window");
    Shell("xdotool windowsize --sync " + Window + " 900 300");
    ASSERT_TRUE(WaitForSize(Window, 900, 480)) << "the window is not 900 x 480";
    ExpectShowsScript("the lowest window");
}

// With no path asked for, a display whose GL is drawn by the CPU (Xvfb's) is shown through the
// window surface, and the GL libraries are never loaded into the program.
class AutomaticPresent : public EndToEnd {
  protected:
    std::string Asked;
    void SetUp() override {
        if (const char* p = std::getenv("PLOT3D_PRESENT")) Asked = p;
        unsetenv("PLOT3D_PRESENT");
        EndToEnd::SetUp();
    }
    void TearDown() override {
        EndToEnd::TearDown();
        if (!Asked.empty()) setenv("PLOT3D_PRESENT", Asked.c_str(), 1);
    }
};

TEST_F(AutomaticPresent, SoftwareGlIsNeverLoaded) {
    TypeText("sin x * cos z");
    Keys({{"Return", "Enter"}});
    ExpectShowsScript("first frame through the automatic path");
    std::ifstream maps("/proc/" + std::to_string(Program) + "/maps");
    std::string gl;
    for (std::string line; std::getline(maps, line);)
        for (const char* library : {"libGL", "libEGL", "_dri.so", "libLLVM", "libgallium"})
            if (line.find(library) != std::string::npos) gl = line;
    EXPECT_EQ(gl, "") << "a GL library is loaded";
}

// The title tells the formula as typed, and Scroll mode however it was set.
TEST_F(EndToEnd, TitleShowsTheFormulaAndScrollMode) {
    auto title = [&] {
        std::string t;
        for (int i = 0; i < 40; ++i) {
            t = Shell("xdotool getwindowname " + Window);
            if (!t.empty() && t.back() == '\n') t.pop_back();
            if (t != "plot3d") break;
            std::this_thread::sleep_for(25ms);
        }
        return t;
    };
    EXPECT_EQ(Shell("xdotool getwindowname " + Window), "plot3d\n");
    TypeText("x^2 /  9");
    Keys({{"Return", "Enter"}});
    EXPECT_EQ(title(), "plot3d \u2014 x^2 /  9");
    Keys({{"Scroll_Lock", "ScrollLock"}});
    EXPECT_EQ(title(), "plot3d \u2014 x^2 /  9 \u2014 Scroll");
    Click(300, 3); // the menu's "Scroll" turns it off again
    MoveTo(100, 100);
    ExpectShowsScript("Scroll from the menu");
    EXPECT_EQ(title(), "plot3d \u2014 x^2 /  9");
}

// F12 saves what the screen shows into the pictures folder the environment names.
class SavingEndToEnd : public EndToEnd {
  protected:
    std::string Folder;
    std::string RunPictures; // the run's own pictures folder, back after the test
    void SetUp() override {
        char tmpl[] = "/tmp/plot3d-e2e-pictures-XXXXXX";
        Folder = mkdtemp(tmpl);
        if (const char* p = std::getenv("XDG_PICTURES_DIR")) RunPictures = p;
        setenv("XDG_PICTURES_DIR", Folder.c_str(), 1);
        EndToEnd::SetUp();
    }
    void TearDown() override {
        EndToEnd::TearDown();
        setenv("XDG_PICTURES_DIR", RunPictures.c_str(), 1);
        chmod(Folder.c_str(), 0755);
        Shell("rm -rf " + Folder);
    }
    std::string Title() {
        std::string t = Shell("xdotool getwindowname " + Window);
        if (!t.empty() && t.back() == '\n') t.pop_back();
        return t;
    }
    // Starts the program again with another pictures folder.
    void RestartWithPictures(const std::string& folder) {
        EndToEnd::TearDown();
        Window.clear();
        Script.clear();
        setenv("XDG_PICTURES_DIR", folder.c_str(), 1);
        EndToEnd::SetUp();
    }
    std::string WaitForTitle(const std::string& start) {
        std::string t;
        for (int i = 0; i < 80; ++i) {
            t = Title();
            if (t.rfind(start, 0) == 0) break;
            std::this_thread::sleep_for(25ms);
        }
        return t;
    }
};

TEST_F(SavingEndToEnd, F12SavesTheShownFrameAsAPng) {
#if PLOT3D_E2E_PNG
    Shell("xdotool windowsize --sync " + Window + " 1280 960");
    ASSERT_TRUE(WaitForSize(Window, 1280, 960));
    TypeText("sin x * cos z");
    Keys({{"Return", "Enter"}});
    ExpectShowsScript("the frame to save");
    Keys({{"F12"}}); // F12 reaches no program key
    const std::string title = WaitForTitle("plot3d \u2014 saved ");
    const std::string prefix = "plot3d \u2014 saved " + Folder + "/plot3d-";
    ASSERT_EQ(title.rfind(prefix, 0), 0u) << title;
    const std::string path = title.substr(title.find(Folder));
    Picture saved;
    std::string error;
    ASSERT_TRUE(ReadPng(path, saved, error)) << error;
    const std::vector<int> expected = Expected();
    Page page;
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(expected[i]);
    const Picture want = PictureOfPage(page);
    EXPECT_EQ(saved.Width, 1280);
    EXPECT_EQ(saved.Height, 960);
    EXPECT_TRUE(saved.Rgb == want.Rgb) << "the saved picture is not the shown frame";
    // And it is the window of its size, pixel for pixel: one scaling rule on every path.
    Picture window;
    ASSERT_TRUE(CaptureWindow(Window, window));
    ASSERT_EQ(window.Width, saved.Width);
    ASSERT_EQ(window.Height, saved.Height);
    int differ = 0;
    for (std::size_t i = 0; i < saved.Rgb.size(); i += 3)
        differ += !std::equal(&saved.Rgb[i], &saved.Rgb[i] + 3, &window.Rgb[i]);
    EXPECT_EQ(differ, 0) << "pixels of the saved picture differ from the window's";
    // A size where a scaler of its own would pick other columns now and then.
    Shell("xdotool windowsize --sync " + Window + " 1000 750");
    ASSERT_TRUE(WaitForSize(Window, 1000, 750));
    ExpectShowsScript("the frame in a window of 1000 x 750");
    const Picture small = PictureOfPage(page, 1000);
    ASSERT_TRUE(CaptureWindow(Window, window));
    EXPECT_TRUE(window.Width == 1000 && window.Height == 750 && window.Rgb == small.Rgb)
        << "the window of 1000 x 750 is not the picture of that size";
    // Two seconds later the title tells the formula again.
    std::this_thread::sleep_for(2200ms);
    EXPECT_EQ(Title(), "plot3d \u2014 sin x * cos z");
#else
    GTEST_SKIP() << "built without libpng";
#endif
}

// F12's picture carries the recipe of the session, which the renderer replays to the very
// pixels saved; Ctrl+C and Ctrl+V bring the view back in the window.
TEST_F(SavingEndToEnd, TheSessionsRecipeReplaysToTheSamePixels) {
#if PLOT3D_E2E_PNG
    TypeText("sin x * cos z");
    Keys({{"Return", "Enter"}});
    Keys({{"Next", "PgDn"}, {"Next", "PgDn"}, {"Down", "Down"}});
    MoveTo(300, 3);
    ExpectShowsScript("the menu bar shown");
    Keys({{"Scroll_Lock", "ScrollLock"}, {"Right", "Right"}});
    Click(620, 100);
    ExpectShowsScript("a click on the right edge");
    MoveTo(320, 150);
    ExpectShowsScript("the menu bar hidden");
    const std::vector<int> session = Expected();
    Keys({{"F12"}});
    const std::string title = WaitForTitle("plot3d \u2014 saved ");
    ASSERT_NE(title.find(Folder), std::string::npos) << title;
    const std::string path = title.substr(title.find(Folder));
    std::string binary = PLOT3D_BINARY;
    const std::string renderer = binary.substr(0, binary.rfind('/') + 1) + "plot3d-render";
    EXPECT_EQ(Shell(renderer + " --replay " + path + " " + Folder + "/replayed.png; echo $?"),
              "0\n");
    Picture saved, replayed;
    std::string error;
    ASSERT_TRUE(ReadPng(path, saved, error)) << error;
    ASSERT_TRUE(ReadPng(Folder + "/replayed.png", replayed, error)) << error;
    EXPECT_TRUE(saved.Rgb == replayed.Rgb) << "the replayed picture differs from the saved one";
    // The recipe copied, another view, and the recipe replayed in the window.
    std::this_thread::sleep_for(2200ms);
    Keys({{"ctrl+c"}});
    EXPECT_EQ(WaitForTitle("plot3d \u2014 recipe copied"), "plot3d \u2014 recipe copied");
    Keys({{"Left", "Left"}, {"Left", "Left"}});
    Shell("xdotool key ctrl+v");
    ExpectShows(session, "the session replayed in the window");
    EXPECT_EQ(WaitForTitle("plot3d \u2014 replayed"), "plot3d \u2014 replayed");
#else
    GTEST_SKIP() << "built without libpng";
#endif
}

// A recipe of the version-1 corpus (tests/recipes/v1), by its name, and its text.
std::string CorpusFile(const std::string& name) {
    std::string source = __FILE__;
    source = source.substr(0, source.rfind('/'));
    return source.substr(0, source.rfind('/')) + "/recipes/v1/" + name + ".txt";
}

std::string TextOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The page the scripted host shows when it has replayed the recipe (which must match the
// recipe's check); the texts stay as the recipe chose them.
std::vector<int> ReplayedPage(const std::string& text, TextLanguage& texts) {
    Recipe recipe;
    std::string why;
    EXPECT_TRUE(ParseRecipe(text, recipe, why)) << why;
    texts = recipe.Texts;
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    EXPECT_TRUE(ReplayRecipe(recipe)) << "the scripted host diverged";
    const Page& page = Graphics.Pages[static_cast<std::size_t>(Graphics.VisualPage)];
    std::vector<int> shown(page.begin(), page.end());
    SelectTexts(TextLanguage::Russian);
    ResetProgramAndHost();
    return shown;
}

// Offers the output of `source` (a shell command) on the clipboard and waits until it is held
// there as `text`; xclip answers two requests: the look here and the window's.
bool OnClipboard(const std::string& source, const std::string& text) {
    Shell(source + " | timeout 60 xclip -quiet -loops 2 -selection clipboard -i >/dev/null 2>&1 &");
    std::string held;
    for (int i = 0; i < 200 && held != text; ++i) {
        std::this_thread::sleep_for(50ms);
        held = Shell("xclip -o -selection clipboard 2>/dev/null");
    }
    return held == text;
}

// One recipe file (made with the English texts: the Help window open, Options edits, Scroll
// mode, a click) gives the identical page in the renderer, on the scripted host, and in the
// window under the default texts, where Ctrl+V replays it from the clipboard. (The web page
// replays the same file in tests/web/recipe_test.cjs.)
TEST_F(SavingEndToEnd, OneRecipeFileReplaysToTheSamePageInTheRendererAndTheWindow) {
    const std::string file = CorpusFile("every-host");
    const std::string text = TextOf(file);
    TextLanguage texts = TextLanguage::Russian;
    const std::vector<int> want = ReplayedPage(text, texts);
    ASSERT_EQ(texts, TextLanguage::English);
    std::string binary = PLOT3D_BINARY;
    const std::string renderer = binary.substr(0, binary.rfind('/') + 1) + "plot3d-render";
    EXPECT_EQ(Shell(renderer + " --replay " + file + " " + Folder + "/replayed.png; echo $?"),
              "0\n");

    TypeText("x");
    Keys({{"Return", "Enter"}});
    ExpectShowsScript("another view first");
    ASSERT_TRUE(OnClipboard("cat " + file, text)) << "the clipboard does not hold the recipe";
    Shell("xdotool key ctrl+v");
    ExpectShows(want, "the recipe file replayed in the window");
    EXPECT_EQ(WaitForTitle("plot3d \u2014 replayed"), "plot3d \u2014 replayed");
    // The web page's link to the same recipe, pasted in the window after another view.
    Shell("xdotool key Escape F3 x Return");
    const std::string link = "https://example.org/plot3d/#" + RecipeFragment(text);
    ASSERT_TRUE(OnClipboard("printf %s '" + link + "'", link))
        << "the clipboard does not hold the link";
    std::this_thread::sleep_for(2200ms); // the title's note gone
    Shell("xdotool key ctrl+v");
    EXPECT_EQ(WaitForTitle("plot3d \u2014 replayed"), "plot3d \u2014 replayed");
    ExpectShows(want, "the web page's link replayed in the window");
}

// A sample of the version-1 corpus beyond that file (every key in Scroll mode, every mouse
// zone, the Options window's accepted and refused values), pasted into the window: each gives
// the scripted host's page for it.
TEST_F(SavingEndToEnd, CorpusRecipesReplayInTheWindowAsOnTheScriptedHost) {
    TypeText("x");
    Keys({{"Return", "Enter"}});
    for (const char* name : {"keys-scroll", "mouse-normal", "options"}) {
        const std::string file = CorpusFile(name);
        const std::string text = TextOf(file);
        TextLanguage texts = TextLanguage::Russian;
        const std::vector<int> want = ReplayedPage(text, texts);
        ASSERT_TRUE(OnClipboard("cat " + file, text)) << "the clipboard does not hold " << name;
        std::this_thread::sleep_for(2200ms); // the title's last note gone
        Shell("xdotool key ctrl+v");
        ExpectShows(want, std::string(name) + " replayed in the window");
        EXPECT_EQ(WaitForTitle("plot3d \u2014 replayed"), "plot3d \u2014 replayed") << name;
    }
}

// What Ctrl+V gives the window: a recipe whose action would end the program stops before that
// action and says so, the program going on, and its formula stays out of the history; any
// other text is typed where the program waits for text, here a field of the Options window.
TEST_F(SavingEndToEnd, APastedRecipeNeverEndsTheProgramAndOtherTextIsTyped) {
    auto clipboard = [&](const std::string& text) {
        const std::string file = Folder + "/clipboard.txt";
        std::ofstream(file, std::ios::binary) << text;
        ASSERT_TRUE(OnClipboard("cat " + file, text)) << "the clipboard does not hold the text";
    };
    auto scripted = [](const std::vector<std::string>& actions) {
        ResetProgramAndHost();
        Scripted.RecordFlips = false;
        std::vector<ScriptStep> script = Type("sin x\r");
        for (const std::string& a : actions) Add(script, *ParseAction(a));
        RunScript(script);
        const Page& page = VisualPageData();
        std::vector<int> want(page.begin(), page.end());
        ResetProgramAndHost();
        return want;
    };
    TypeText("x");
    Keys({{"Return", "Enter"}});
    ExpectShowsScript("the first view");
    clipboard("plot3d 1\nsin x\nPgDn\nEsc\ncheck crc32 00000000\n");
    Shell("xdotool key ctrl+v");
    EXPECT_EQ(WaitForTitle("plot3d \u2014 stopped before action 2"),
              "plot3d \u2014 stopped before action 2, which ends the program");
    ExpectShows(scripted({"PgDn"}), "the replay stopped before its Esc, the program going on");
    std::ifstream kept(std::string(std::getenv("XDG_STATE_HOME")) + "/plot3d/history");
    const std::string history((std::istreambuf_iterator<char>(kept)),
                              std::istreambuf_iterator<char>());
    EXPECT_EQ(history, "x\n") << "the replayed formula entered the history";
    // The line density typed into its field from the clipboard's first line.
    Shell("xdotool key F2 Down space");
    clipboard("0.4\nPgDn");
    Shell("xdotool key ctrl+v");
    Shell("xdotool key Return Escape");
    ExpectShows(scripted({"PgDn", "F2", "Down", "Space", "text:0.4", "Enter", "Esc"}),
                "the pasted line typed in the Options window");
}

TEST_F(SavingEndToEnd, F12IntoAFolderThatCannotBeWrittenSaysSoAndGoesOn) {
    // Root writes into any folder it may read; /proc takes no new files from anyone.
    const std::string folder = geteuid() == 0 ? "/proc" : Folder;
    chmod(Folder.c_str(), 0555);
    // The program was started with the temporary folder: start it again with /proc.
    if (folder != Folder) RestartWithPictures(folder);
    TypeText("x*z");
    Keys({{"Return", "Enter"}, {"F12"}});
    const std::string title = WaitForTitle("plot3d \u2014 the picture could not be saved in ");
    EXPECT_EQ(title.rfind("plot3d \u2014 the picture could not be saved in " + folder, 0), 0u)
        << title;
    Keys({{"KP_Multiply", "Star"}});
    ExpectShowsScript("the program goes on after a failed save");
    EXPECT_EQ(Shell("ls -A " + Folder), "");
}

// A pictures folder that is missing is made, as the desktop's own tools make it, and the title
// names where the picture went.
TEST_F(SavingEndToEnd, F12MakesAMissingPicturesFolder) {
    const std::string folder = Folder + "/not/yet";
    RestartWithPictures(folder);
    TypeText("x*z");
    Keys({{"Return", "Enter"}, {"F12"}});
    const std::string title = WaitForTitle("plot3d \u2014 saved ");
    ASSERT_EQ(title.rfind("plot3d \u2014 saved " + folder + "/plot3d-", 0), 0u) << title;
    struct stat st {};
    EXPECT_EQ(stat(title.substr(title.find(folder)).c_str(), &st), 0);
}

// A burst of presses: each one saves a picture of its own.
TEST_F(SavingEndToEnd, EveryPressOfABurstSavesAPicture) {
    TypeText("x");
    Keys({{"Return", "Enter"}});
    std::string keys;
    for (int i = 0; i < 50; ++i) keys += " F12";
    Shell("xdotool key --delay 20" + keys);
    std::string count;
    for (int i = 0; i < 600 && count != "50\n"; ++i) {
        std::this_thread::sleep_for(100ms);
        count = Shell("ls " + Folder + " | grep -c '^plot3d-.*\\.png$'");
    }
    EXPECT_EQ(count, "50\n");
}

// A window whose pictures folder comes from an xdg-user-dir of the test's own (Tool(): the
// script's body), with HOME a folder of the test's.
class LookupEndToEnd : public EndToEnd {
  protected:
    std::string Dir, SavedPath, SavedHome;
    virtual std::string Tool() const = 0;
    void SetUp() override {
        char tmpl[] = "/tmp/plot3d-e2e-lookup-XXXXXX";
        Dir = mkdtemp(tmpl);
        mkdir((Dir + "/Pictures").c_str(), 0755);
        mkdir((Dir + "/bin").c_str(), 0755);
        std::ofstream(Dir + "/bin/xdg-user-dir") << "#!/bin/sh\n" << Tool() << "\n";
        chmod((Dir + "/bin/xdg-user-dir").c_str(), 0755);
        SavedPath = std::getenv("PATH");
        SavedHome = std::getenv("HOME") ? std::getenv("HOME") : "/";
        setenv("PATH", (Dir + "/bin:" + SavedPath).c_str(), 1);
        setenv("HOME", Dir.c_str(), 1);
        unsetenv("XDG_PICTURES_DIR");
        EndToEnd::SetUp();
    }
    void TearDown() override {
        EndToEnd::TearDown();
        setenv("PATH", SavedPath.c_str(), 1);
        setenv("HOME", SavedHome.c_str(), 1);
        int tool = 0;
        std::ifstream(Dir + "/pid") >> tool;
        if (tool > 0) kill(tool, SIGKILL);
        Shell("rm -rf " + Dir);
    }
    // Waits up to ten seconds for a picture in `folder`; its listing.
    std::string WaitForPicture(const std::string& folder) {
        std::string saved;
        for (int i = 0; i < 200 && saved.empty(); ++i) {
            std::this_thread::sleep_for(50ms);
            saved = Shell("ls " + folder);
        }
        return saved;
    }
};

// An xdg-user-dir that never answers holds neither F12 nor the close that follows it.
class SlowLookupEndToEnd : public LookupEndToEnd {
    std::string Tool() const override { return "echo $$ > " + Dir + "/pid\nexec sleep 60"; }
};

// One that answers at once names the folder, and is waited for as soon as it ends.
class QuickLookupEndToEnd : public LookupEndToEnd {
    std::string Tool() const override {
        return "mkdir -p " + Dir + "/Shots; echo " + Dir + "/Shots";
    }
};

// The program's ended children not waited for yet (zombies).
int EndedChildrenOf(pid_t parent) {
    int ended = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        long long ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && state == 'Z') ++ended;
    }
    return ended;
}

TEST_F(QuickLookupEndToEnd, TheToolIsWaitedForAndItsFolderUsed) {
    TypeText("x");
    Keys({{"Return", "Enter"}});
    int ended = -1;
    for (int i = 0; i < 40 && ended != 0; ++i) {
        std::this_thread::sleep_for(50ms);
        ended = EndedChildrenOf(Program);
    }
    EXPECT_EQ(ended, 0) << "the ended lookup is left behind";
    Keys({{"F12"}});
    EXPECT_NE(WaitForPicture(Dir + "/Shots"), "") << "no picture in the folder the tool named";
}

TEST_F(SlowLookupEndToEnd, F12AndCloseAreNotHeldByTheLookup) {
    TypeText("x");
    Keys({{"Return", "Enter"}, {"F12"}});
    EXPECT_NE(WaitForPicture(Dir + "/Pictures"), "") << "no picture in ~/Pictures";
    CloseWindow();
    EXPECT_EQ(WaitExit(10s), 0) << "the close waited for the tool";
}

TEST_F(EndToEnd, ABurstTypedWhileTheProgramIsHeldUpArrivesWhole) {
    const std::string text = "x*x+z*z-x*z+x-z+1+2+3+4+5+6+7+8+9+0"; // 35 characters
    ExpectShowsScript("the first formula window");
    kill(Program, SIGSTOP);
    Shell("xdotool type --delay 1 '" + text + "'");
    kill(Program, SIGCONT);
    Add(Script, Type(text));
    ExpectShowsScript("35 characters typed in a burst");
}

// The signals that ask a program to end, at any moment: the orderly end of the close button.
class Signals : public EndToEnd, public testing::WithParamInterface<int> {
  protected:
    void SetUp() override {}
};

TEST_P(Signals, EndTheProgramInOrderBeforeAndAfterTheScreenOpens) {
    const int signal = GetParam();
    // As soon as the program has its handlers: before the screen is open, or while it opens.
    SpawnProgram();
    for (int i = 0; i < 2000 && !Catches(Program, signal); ++i) std::this_thread::sleep_for(1ms);
    kill(Program, signal);
    EXPECT_EQ(WaitExit(), 0) << "at start-up";

    StartProgram();
    TypeText("sin x * cos z");
    Keys({{"Return", "Enter"}});
    kill(Program, signal);
    EXPECT_EQ(WaitExit(), 0) << "waiting for a command";
}
INSTANTIATE_TEST_SUITE_P(TermIntHup, Signals, testing::Values(SIGTERM, SIGINT, SIGHUP));

// The program on a German layout, where right Alt is AltGr.
class GermanLayout : public EndToEnd {
  protected:
    bool Switched = false;
    void SetUp() override {
        if (Shell("setxkbmap -display " + DisplayName() + " de >/dev/null 2>&1; echo $?") != "0\n")
            GTEST_SKIP() << "setxkbmap cannot set a German layout";
        Switched = true;
        EndToEnd::SetUp();
    }
    void TearDown() override {
        EndToEnd::TearDown();
        if (Switched) Shell("setxkbmap -display " + DisplayName() + " us");
    }
};

TEST_F(GermanLayout, AltGrTextReachesTheFormulaWindowAndLeftAltTypesNothing) {
    TypeText("x");
    Keys({{"ISO_Level3_Shift+q", "text:@"},
          {"ISO_Level3_Shift+8", "text:["},
          {"ISO_Level3_Shift+9", "text:]"},
          {"ISO_Level3_Shift+ssharp", "text:\\"}});
    Keys({{"alt+q"}, {"alt+8"}});
}

// A program too busy to take its events as they come finds a key's press and the release of the
// Alt or Ctrl held with it waiting together: the press is still read with the modifier it was
// made with, so that left Alt+8 types nothing (nor Ctrl+C a "c"). Stopped, the program meets
// that every time.
TEST_F(EndToEnd, ALeftAltKeyTypesNothingWhenItsReleaseWaitsBesideIt) {
    TypeText("x");
    for (const char* key : {"alt+8", "alt+q", "ctrl+8", "ctrl+c"}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(kill(Program, SIGSTOP), 0);
        Shell(std::string("xdotool key ") + key);
        ASSERT_EQ(kill(Program, SIGCONT), 0);
        Keys({{"y", "text:y"}, {"BackSpace", "Backspace"}});
    }
}

TEST(Terminal, ArgumentBannerAndNoDisplay) {
    const std::string banner = Shell(std::string(PLOT3D_BINARY) + " x");
    EXPECT_EQ(banner, "\r\nПрограмный комплекс для построения трехмерных графиков функций.\r\n"
                      "Версия 1.0   Собрано разработчиками plot3d, 2026\r\n");
    const std::string err =
        Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(PLOT3D_BINARY) +
              " 2>&1 >/dev/null; echo \"exit $?\"");
    EXPECT_NE(err.find("graphics not initialised"), std::string::npos) << err;
    EXPECT_NE(err.find("exit 1"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    // A display that cannot be reached: the display tried and SDL's reason in the one line,
    // tried for about a second.
    const std::string unreachable =
        Shell("env -u WAYLAND_DISPLAY DISPLAY=:64999 " + std::string(PLOT3D_BINARY) +
              " 2>&1 >/dev/null; echo \"exit $?\"");
    EXPECT_EQ(unreachable.rfind("plot3d: run-time error 1: graphics not initialised: the display "
                                ":64999 could not be opened: ",
                                0),
              0u)
        << unreachable;
    EXPECT_NE(unreachable.find("x11"), std::string::npos) << unreachable;
    EXPECT_EQ(std::count(unreachable.begin(), unreachable.end(), '\n'), 2) << unreachable;
    EXPECT_NE(unreachable.find("exit 1"), std::string::npos) << unreachable;
    const std::string full =
        Shell(std::string(PLOT3D_BINARY) + " x >/dev/full 2>/dev/null; echo $?");
    EXPECT_EQ(full, "101\n");
}
} // namespace

// The main sequence: the banner, mouse detection, the pages in turn, the ends and their codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "formula/formula.h"
#include "input/devices.h"
#include "shell/runtime.h"
#include "shell/shell.h"
#include "tests/harness.h"
#include "view/view.h"

namespace {
// Runs the program with standard output sent to a file; gives back what was written.
// A `target` is opened with `flags`.
std::string RunWithOutput(const std::string& commandLine, int& code, const char* target = nullptr,
                          int flags = O_WRONLY) {
    std::fflush(stdout);
    const int saved = dup(1);
    char name[] = "/tmp/plot3d-outXXXXXX";
    const int fd = target ? open(target, flags) : mkstemp(name);
    dup2(fd, 1);
    code = RunScript({}, commandLine);
    dup2(saved, 1);
    close(saved);
    std::string out;
    if (!target) {
        lseek(fd, 0, SEEK_SET);
        char buf[512];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        unlink(name);
    }
    close(fd);
    return out;
}

class ShellTest : public ProgramTest {};

TEST_F(ShellTest, AnyArgumentWritesTheBannerAndTouchesNothingElse) {
    Bios.Flags = ScrollLockBit;
    int code = -1;
    const std::string out = RunWithOutput("x", code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "\r\nПрограмный комплекс для построения трехмерных графиков функций.\r\n"
                   "Версия 1.0   Собрано разработчиками plot3d, 2026\r\n");
    EXPECT_EQ(Scripted.MouseResets, 0);
    EXPECT_FALSE(Graphics.Opened);
    EXPECT_EQ(Bios.Flags, ScrollLockBit);
}

TEST_F(ShellTest, CountsWordsOfTheCommandLine) {
    EXPECT_EQ(CountArguments(""), 0);
    EXPECT_EQ(CountArguments("   \t "), 0);
    EXPECT_EQ(CountArguments("a"), 1);
    EXPECT_EQ(CountArguments(" a \x01 bc\t d "), 3);
}

TEST_F(ShellTest, BlankCommandLineStartsTheInteractiveRun) {
    EXPECT_EQ(RunScript(Type("\x1b"), "   "), 0);
    EXPECT_EQ(Scripted.MouseResets, 2); // a three-button mouse: two resets
}

TEST_F(ShellTest, UnwritableOutputEndsWithARunTimeError) {
    // A full disk is error 101; any other failure ends with the system's error number.
    const struct {
        const char* Target;
        int Flags;
        int Code;
    } cases[] = {{"/dev/full", O_WRONLY, 101}, {"/dev/null", O_RDONLY, EBADF}};
    for (const auto& c : cases) {
        int code = -1;
        testing::internal::CaptureStderr();
        RunWithOutput("x", code, c.Target, c.Flags);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.Code) << c.Target;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.Target;
    }
}

// The banner on an output that cannot take it ends as a run-time error: the system's error
// number, or 101 when fewer bytes went out than were given.
TEST_F(ShellTest, UnwritableOutputEndsWithTheSystemsCodeOr101) {
    const auto oldPipe = std::signal(SIGPIPE, SIG_IGN); // as the program does
    struct Case {
        const char* What;
        int Code;
    } cases[] = {{"closed", 9}, {"a pipe nobody reads", 32}, {"/dev/full", 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::fflush(stdout);
        testing::internal::CaptureStderr(); // first: its file takes the lowest free number
        const int saved = dup(1);
        int fds[2] = {-1, -1};
        if (c.Code == 9) {
            close(1);
        } else if (c.Code == 32) {
            ASSERT_EQ(pipe(fds), 0);
            close(fds[0]);
            dup2(fds[1], 1);
            close(fds[1]);
        } else {
            const int fd = open(c.What, O_WRONLY);
            dup2(fd, 1);
            close(fd);
        }
        const int code = RunScript({}, "x");
        const std::string err = testing::internal::GetCapturedStderr();
        dup2(saved, 1);
        close(saved);
        EXPECT_EQ(code, c.Code);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    std::signal(SIGPIPE, oldPipe);
}

TEST_F(ShellTest, MouseDetection) {
    const struct {
        std::uint16_t Buttons;
        int Resets;
        bool Present;
    } cases[] = {{2, 1, true}, {3, 2, true}, {0xFFFF, 2, false}, {0, 2, false}, {1, 2, false}};
    for (const auto& c : cases) {
        ResetProgramAndHost();
        Scripted.MouseButtonsReported = c.Buttons;
        RunScript(Type("\x1b"));
        EXPECT_EQ(Scripted.MouseResets, c.Resets) << c.Buttons;
        EXPECT_EQ(ShellState.MousePresent, c.Present) << c.Buttons;
    }
}

TEST_F(ShellTest, EscInTheFirstFormulaWindowEndsWithoutAFrame) {
    Bios.Flags = ScrollLockBit | NumLockBit;
    EXPECT_EQ(RunScript(Type("x\x1b")), 0);
    EXPECT_FALSE(Scripted.ScriptUsedUp);
    EXPECT_EQ(Scripted.Flips.size(), 1u); // the screen opening on page 0, no frame
    EXPECT_EQ(Bios.Flags, NumLockBit);    // Scroll Lock off, the rest untouched
    EXPECT_FALSE(Graphics.Opened);
    EXPECT_EQ(Heap.Blocks, 0);
    EXPECT_EQ(Heap.SizeMismatches, 0);
}

TEST_F(ShellTest, PageSequence) {
    auto script = WithFormula("x");
    Add(script, Key(Scan::PadStar, '*')); // Redraw
    Add(script, Key(Scan::PadStar, '*')); // Redraw
    Add(script, Key(Scan::Enter, 13));    // ResetAndRedraw
    Add(script, Key(Scan::PadStar, '*'));
    EXPECT_EQ(RunScript(script), 0);
    // Opening, then each reset shows page 0 before its first frame shows page 1.
    EXPECT_EQ(Scripted.FlipPages, (std::vector<int>{0, 0, 1, 0, 1, 0, 1, 0}));
}

TEST_F(ShellTest, ScrollLockIsOffWhileRunningAndAfterTheEnd) {
    Bios.Flags = ScrollLockBit;
    auto script = WithFormula("x");
    Add(script, ScrollLockPress());
    Add(script, Key(Scan::Esc, 27));
    EXPECT_EQ(RunScript(script), 0);
    EXPECT_FALSE(Bios.Flags & ScrollLockBit);
    EXPECT_FALSE(Scripted.ScriptUsedUp);
}

TEST_F(ShellTest, MenuBitmapIsTakenOnceAndGivenBackWithItsSize) {
    auto script = WithFormula("x");
    Add(script, MouseAt(100, 3)); // shows the bar
    EXPECT_EQ(RunScript(script), 0);
    EXPECT_EQ(Heap.Blocks, 0);
    EXPECT_EQ(Heap.InUse, 0u);
    EXPECT_EQ(Heap.SizeMismatches, 0);
    // The bar as shown: rows 0..7, columns 0..638, white with the black letters shifted.
    const Page& frame = Scripted.Flips.back();
    ASSERT_TRUE(ShellState.MenuShown);
    const Page& shown = Shown();
    for (int x = 0; x < 640; ++x) EXPECT_EQ(Pixel(shown, x, 8), Pixel(frame, x, 8));
    for (int y = 0; y < 200; ++y) EXPECT_EQ(Pixel(shown, 639, y), Pixel(frame, 639, y));
    int changed = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 639; ++x) changed += Pixel(shown, x, y) != Pixel(frame, x, y);
    EXPECT_GT(changed, 639 * 8 / 2);
    // The top of the "I" of Invert (text columns 2..5) shows in screen columns 1..4 of row 0:
    // the letters leave the picture as it was, the white around them inverts it.
    EXPECT_EQ(Pixel(shown, 0, 0) ^ Pixel(frame, 0, 0), 15);
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(Pixel(shown, x, 0), Pixel(frame, x, 0));
    EXPECT_EQ(Pixel(shown, 5, 0) ^ Pixel(frame, 5, 0), 15);
}

TEST_F(ShellTest, ExhaustedHeapEndsWithCode203) {
    Heap.Available = 100; // less than the menu bitmap needs
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunScript(WithFormula("x")), 203);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("203"), std::string::npos);
    EXPECT_FALSE(Graphics.Opened);
}

TEST_F(ShellTest, NoDisplayEndsWithCode1) {
    Scripted.DisplayAvailable = false;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunScript(WithFormula("x")), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_EQ(Scripted.MouseResets, 2); // the mouse was found before the screen failed
}

TEST_F(ShellTest, QuitInTheMiddleOfAWindowIsAnOrderlyEnd) {
    for (std::uint8_t opener : {Scan::F1, Scan::F2, Scan::F3}) {
        ResetProgramAndHost();
        auto script = WithFormula("x");
        Add(script, Key(opener));
        Bios.Flags = 0;
        EXPECT_EQ(RunScript(script), 0);
        EXPECT_TRUE(Scripted.ScriptUsedUp);
        EXPECT_EQ(Heap.Blocks, 0) << static_cast<int>(opener);
        EXPECT_EQ(Heap.SizeMismatches, 0);
        EXPECT_FALSE(Graphics.Opened);
    }
}
// Keys pressed and clicks made while a frame is drawn have no effect: the frame cycle drops
// them before it waits again. An Esc or a click on the right edge zone made in the middle of the
// second frame would end the program or turn the view.
TEST_F(ShellTest, KeysAndClicksMadeWhileAFrameIsDrawnHaveNoEffect) {
    static bool injected;
    static bool click;
    for (const bool c : {false, true}) {
        ResetProgramAndHost();
        injected = false;
        click = c;
        auto script = WithFormula("x*z");
        Add(script, MouseAt(620, 100));
        Add(script, Key(Scan::Right));
        const std::size_t last = script.size();
        static std::size_t steps;
        steps = last;
        Scripted.WatchDrawing = [] {
            if (injected || Scripted.Feed.Next != steps) return; // not yet in the second frame
            injected = true;
            if (click)
                ++Scripted.Clicks;
            else
                BiosStoreKey({Scan::Esc, 27});
        };
        EXPECT_EQ(RunScript(script), 0);
        Scripted.WatchDrawing = nullptr;
        const char* what = c ? "click" : "Esc";
        EXPECT_TRUE(injected) << what;
        EXPECT_TRUE(Scripted.ScriptUsedUp) << what << ": the program ended before its script did";
        EXPECT_EQ(Scripted.Clicks, 0) << what;
        // One swing of the z axis, from Right; none from the click.
        EXPECT_EQ(ViewState.Hz,
                  31.95 * std::cos(DefaultRotationStep) - 9.95 * std::sin(DefaultRotationStep))
            << what;
    }
}

// Blocks given back with another size than they were taken with are counted, so the tests that
// expect none would see one.
TEST_F(ShellTest, HeapCountsBlocksGivenBackWithAnotherSize) {
    void* a = GetMem(100);
    void* b = GetMem(40);
    FreeMem(a, 100);
    EXPECT_EQ(Heap.SizeMismatches, 0);
    FreeMem(b, 41);
    EXPECT_EQ(Heap.SizeMismatches, 1);
    EXPECT_EQ(Heap.Blocks, 0);
    EXPECT_EQ(Heap.InUse, 0u);
}
} // namespace

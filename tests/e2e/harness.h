// The end-to-end harness: the real program in a real window on a virtual X server of the test's
// own, driven with real key and pointer events (xdotool) and read back from the window's pixels.
// Every picture is compared, pixel for pixel, with the page the scripted host shows for the same
// input.
//
// Every process the harness starts is the leader of a process group of its own and dies with
// the test (PR_SET_PDEATHSIG); the fixture ends the program on every path, failures included.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/scripted/scripted.h"
#include "picture/picture.h"

#ifndef PLOT3D_BINARY
#error "PLOT3D_BINARY must name the program"
#endif

namespace e2e {
using namespace std::chrono_literals;

// Runs a shell command; returns what it wrote to standard output.
std::string Shell(const std::string& command);

// Starts a child process: its own process group, killed with `deathSignal` when the test
// process dies, standard output and error to /dev/null unless `quiet` is false. `keepFd` stays
// open in the child. Returns the pid (the process group's id), or -1.
pid_t Spawn(const std::vector<std::string>& argv, int deathSignal = SIGKILL, bool quiet = true,
            int keepFd = -1);
// Kills the whole process group with `signal` and reaps the child; pid becomes 0.
void EndChild(pid_t& pid, int signal = SIGKILL);
// Waits for the child to end; its exit code, 128 + the signal that ended it, or -1 when it is
// still running after `timeout`. pid becomes 0 once it has ended.
int WaitExit(pid_t& pid, std::chrono::milliseconds timeout = 20s);

// The X server of this test run (started once, by the environment in main), and the harness's
// own connection to it.
const std::string& DisplayName();

// The window the program keeps: a window of the process that is mapped and viewable and has
// been the same for a while (a window that appears and is destroyed again at start-up is
// passed over). Empty when there is none within `timeout`.
std::string FindWindow(pid_t pid, std::chrono::milliseconds timeout = 20s);
// Gives the window the keyboard focus and checks that it has it.
bool FocusWindow(const std::string& window);
// Takes the keyboard focus from every window, as a switch to another program does.
bool FocusNothing();
// The window's size in pixels; false when it cannot be read.
bool WindowSize(const std::string& window, int& w, int& h);

// Waits until the window is `w` x `h`; false when it is not within `timeout`.
bool WaitForSize(const std::string& window, int w, int h, std::chrono::milliseconds timeout = 10s);

// A window manager (openbox) on the test's display: started, and waited for until it has
// announced itself on the root window. Returns its pid, or -1 when it did not come.
pid_t StartWindowManager();
// Ends it and takes its announcement off the root window, so that the tests after it see a
// display without a window manager.
void EndWindowManager(pid_t& pid);
// Waits until the window manager has taken the window into a frame of its own.
bool WaitManaged(const std::string& window, std::chrono::milliseconds timeout = 20s);

// The window pixel at the centre of screen pixel (x, y)'s cell, in a window of w x h: the
// screen fills the largest centred 4:3 rectangle, as the SDL host draws it.
std::pair<int, int> CellCentre(int w, int h, int x, int y);

// The window's pixels as the X server holds them (what xwd reads); false when the window
// could not be captured.
bool CaptureWindow(const std::string& window, Picture& picture);

// The window's picture reduced to the 640 x 200 screen: the colour at the centre of each
// screen pixel's cell, as a palette index (-1 for a colour outside the palette). Empty when the
// window could not be captured.
std::vector<int> Capture(const std::string& window);

// The page the scripted host shows at the end of a script (the program state is reset before
// and after).
std::vector<int> ScriptedFrame(const std::vector<ScriptStep>& script);

// A picture of a 640 x 200 page for a failure report, in the build's e2e-failures folder.
void Dump(const std::vector<int>& page, std::string name);

// A real key (an xdotool key name, with its modifiers: "alt+Return") and the same key for the
// scripted host in the words of tools/actions.h; no action where the scripted host is given
// nothing for it (Num Lock, or a key that reaches no command).
struct KeyStep {
    std::string Key;
    std::string Action = {};
};

// The real program in its window, with the script that the scripted host is given for the same
// input.
class EndToEnd : public testing::Test {
  protected:
    pid_t Program = 0;
    std::string Window;
    std::vector<ScriptStep> Script;
    // The program's XDG_STATE_HOME (where it keeps the formula history). Empty: every start
    // gets a new empty folder of the run's own, so that no start recalls another's formulas,
    // as the scripted host recalls none.
    std::string StateHome;

    // Starts the program and waits for its window (override to start it otherwise).
    void SetUp() override;
    void TearDown() override;

    // Starts the program with `args` and waits for its window, focuses it and puts the
    // pointer out of the way (no zone, no menu bar). Fails the test when no window comes.
    void StartProgram(const std::vector<std::string>& args = {});
    // Only starts it (the window is not waited for).
    void SpawnProgram(const std::vector<std::string>& args = {});
    // Finds the window again (it may have been re-created) and focuses it.
    bool Refind();

    // Real key presses, one at a time, each with the steps it gives the scripted host. After
    // each key the window must show what the scripted host shows: the next key is sent only
    // then, since keys typed while a frame is drawn are dropped.
    void Keys(std::initializer_list<KeyStep> keys);
    void TypeText(const std::string& text);
    void MoveTo(int x, int y);
    void Click(int x, int y);

    // Waits for the window to show `expected`; a failure says how many pixels differ, or that
    // the window could not be captured.
    void ExpectShows(const std::vector<int>& expected, const std::string& what,
                     std::chrono::milliseconds timeout = 10s);
    void ExpectShowsScript(const std::string& what) { ExpectShows(Expected(), what); }
    std::vector<int> Expected() { return ScriptedFrame(Script); }

    int WaitExit(std::chrono::milliseconds timeout = 20s) {
        return e2e::WaitExit(Program, timeout);
    }
    // What a window manager's close button sends.
    void CloseWindow();
};
} // namespace e2e

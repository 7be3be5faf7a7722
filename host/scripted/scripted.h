// The tests' host: a script of keystrokes, mouse states and Scroll Lock presses, handed out
// one step at a time as the program polls while it waits (through the replay feed, as the
// real hosts replay a recipe), and a copy of the shown page at every page flip. When the script is
// used up while the program waits, the run ends (as if the window were closed) and the test gets
// control back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/keycodes.h"
#include "input/reports.h"
#include "recipe/recipe.h"
#include "recipe/replay_feed.h"
#include "shell/graphics.h"
#include "shell/host.h"

// A step of a script is a recipe's step; a script's steps are made one action each.
using ScriptStep = RecipeStep;

struct ScriptedHostState {
    // The script, handed out as a replay is: Session.Feed.Steps, the next one Session.Feed.Next.
    ReplaySession Session{.Running = true, .Feed = {}}; // an empty script until one is set
    bool DisplayAvailable = true;
    std::uint16_t MouseButtonsReported = 3; // what a mouse reset reports; 0: no driver
    int MouseResets = 0;
    bool RecordFlips = true;
    std::vector<Page> Flips; // the shown page at every flip
    std::vector<int> FlipPages;
    long FlipCount = 0; // page flips, recorded or not
    long DrawingTicks = 0;
    bool ScriptUsedUp = false; // the run ended because the script did
    // The formula history kept between runs: in memory, empty at a reset.
    std::string History;
    // The formulas offered while the history is empty (none unless a test sets them).
    std::string ExampleFormulas;
    // Clicks of the left button made while the program draws (tests make them from a watch).
    // As the real hosts do, each one is reported at one mouse poll, unless a flush of the
    // keyboard drops it first.
    int Clicks = 0;
    bool ClickReported = false;
    // Tests that watch the program as it runs: called at every poll, and at every drawing tick
    // (between rows of the surface).
    void (*Watch)(PollKind kind) = nullptr;
    void (*WatchDrawing)() = nullptr;
};

extern ScriptedHostState Scripted;

// The program as when it loads (ResetProgramState), and this host as it starts: no script,
// no pictures, the defaults above.
void ResetProgramAndHost();

// The script handed out from now on, from its first step.
void SetScript(const std::vector<ScriptStep>& script);

// Runs the whole program with a script; returns the exit code.
int RunScript(const std::vector<ScriptStep>& script, std::string_view commandLine = "");

// Script steps.
ScriptStep Key(std::uint8_t scan, std::uint8_t ch = 0);
ScriptStep MouseAt(int x, int y, std::uint16_t buttons = 0);
ScriptStep ScrollLockPress();
// The keystrokes of a text typed on the US keyboard (TypedKeystroke: '\r' is Enter, '\b'
// Backspace, '\x1b' Esc).
std::vector<ScriptStep> Type(std::string_view text);

// Appends steps to a script.
inline void Add(std::vector<ScriptStep>& s, const ScriptStep& step) {
    s.push_back(step);
}
inline void Add(std::vector<ScriptStep>& s, const std::vector<ScriptStep>& steps) {
    s.insert(s.end(), steps.begin(), steps.end());
}

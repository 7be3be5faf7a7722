// The promises the program keeps whatever the input, watched while it runs through the
// scripted host: a window puts back the screen beneath it byte for byte, heap blocks go back
// with their sizes, the drawing colour is 15 between windows, the settings stay inside the
// Options window's intervals; and when a run ends: exit code 0, no heap block left, Scroll
// Lock off, the screen closed. Shared by the monkey test, the recipe tests and the program and
// recipe fuzzers.
#pragma once

#include <cstdlib>
#include <string>

#include "host/scripted/run_guard.h"
#include "host/scripted/scripted.h"
#include "input/devices.h"
#include "shell/runtime.h"
#include "shell/shell.h"
#include "view/view.h"

struct PromiseWatcher {
    Page Clean{}; // the shown page the last time no window was open
    std::uint32_t CleanChanges = 0;
    int CleanPage = -1;
    bool WindowOpen = false;
    int WindowPage = 0;
    long Restores = 0;
    long Checks = 0;
    std::string Failure;
};
inline PromiseWatcher Promises;

inline void PromiseBroken(const std::string& what) {
    if (Promises.Failure.empty()) Promises.Failure = what;
}

inline bool SettingsInRange() {
    constexpr double Pi = 3.14159265358979323846;
    const SettingsRecord& s = Settings;
    auto in = [](double v, double lo, double hi, double dflt) {
        return (lo < v && v < hi) || v == dflt;
    };
    return in(s.LineStep, 0, 5, DefaultLineStep) && in(s.GridStep, 0, 5, DefaultGridStep) &&
           in(s.RotationStep, -Pi / 2, Pi / 2, DefaultRotationStep) &&
           in(s.ShiftStep, 0, 10, DefaultShiftStep);
}

// The work of a fuzzed run, bounded: it ends (as if the window were closed) at the first poll
// from which the next frame would have more than MostFramePoints mesh points, or once
// MostRunPoints have been drawn. Reset BoundedRunPoints before each run.
inline constexpr double MostFramePoints = 60000;
inline constexpr long long MostRunPoints = 400000;
inline long long BoundedRunPoints = 0;

// Before every run of the program, after ResetProgramAndHost: the checks of the run, as the
// scripted host's watch.
inline void StartWatchingRun(void (*watch)(PollKind)) {
    Scripted.Watch = watch;
    Scripted.RecordFlips = false;
    Promises.WindowOpen = false;
    Promises.CleanPage = -1;
}

// Called by the scripted host at every poll.
inline void CheckPromises(PollKind kind) {
    PromiseWatcher& w = Promises;
    ++w.Checks;
    if (ViewState.MaxX != 0 && !SettingsInRange())
        PromiseBroken("a setting outside the Options window's intervals");
    if (Heap.SizeMismatches) PromiseBroken("a heap block given back with another size");
    if (!Graphics.Opened) return;
    const bool open = Heap.Blocks > 1; // the menu bitmap, and a window's saved area
    if (w.WindowOpen && !open) {
        // A window closed since the last look: the area beneath must be as it was.
        const Page& now = Graphics.Pages[w.WindowPage];
        for (int y = 50; y <= 170; ++y)
            for (int x = 170; x <= 470; ++x)
                if (now[y * ScreenWidth + x] != w.Clean[y * ScreenWidth + x]) {
                    PromiseBroken("the screen under a window was not restored at (" +
                                  std::to_string(x) + ", " + std::to_string(y) + ")");
                    y = 1000;
                    break;
                }
        ++w.Restores;
    }
    if (!w.WindowOpen && open) w.WindowPage = Graphics.VisualPage;
    w.WindowOpen = open;
    if (!open) {
        // Between windows the drawing colour is white (the formula window polls with 0: it
        // never reads the mouse).
        if (kind == PollKind::Mouse && Graphics.Colour != 15)
            PromiseBroken("drawing colour not 15 between windows");
        const int page = Graphics.VisualPage;
        if (page != w.CleanPage || Graphics.Changes[page] != w.CleanChanges) {
            w.Clean = Graphics.Pages[page];
            w.CleanPage = page;
            w.CleanChanges = Graphics.Changes[page];
        }
    }
}

// After a run of the program, with its exit code.
inline void CheckEndOfRun(int code) {
    if (code != 0) PromiseBroken("exit code " + std::to_string(code));
    if (Heap.Blocks != 0 || Heap.InUse != 0) PromiseBroken("heap blocks left at the end");
    if (Bios.Flags & ScrollLockBit) PromiseBroken("Scroll Lock left on");
    if (Graphics.Opened) PromiseBroken("screen left open");
}

// The watch of a fuzzed run: the promises, and the bound on its work.
inline void WatchBoundedRun(PollKind kind) {
    CheckPromises(kind);
    BoundedRunPoints += SurfacePoints;
    SurfacePoints = 0;
    if (!Promises.Failure.empty()) std::abort();
    if (ViewState.MaxX != 0 &&
        (!(SurfaceFramePointsAbout() <= MostFramePoints) || BoundedRunPoints > MostRunPoints))
        throw HostQuit{};
}

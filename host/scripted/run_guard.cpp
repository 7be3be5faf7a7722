// The scripted run's guard: points drawn against their bound, and the stop signals.
#include "host/scripted/run_guard.h"

#include <csignal>
#include <unistd.h>

#include "shell/host.h"
#include "view/view.h"

RunGuardRecord RunGuard;

namespace {
volatile std::sig_atomic_t StopSignal = 0;
volatile std::sig_atomic_t StopAtOnce = 0;

// The one line of a stop, written from the handler itself (write is safe there).
template <std::size_t N> void SayStopped(const char (&line)[N]) {
    [[maybe_unused]] const ssize_t n = write(2, line, N - 1);
}

extern "C" void NoteStopSignal(int signal) {
    StopSignal = signal;
    if (!StopAtOnce) return;
    if (signal == SIGINT)
        SayStopped("plot3d-render: stopped by SIGINT\n");
    else
        SayStopped("plot3d-render: stopped by SIGTERM\n");
    _exit(StoppedBySignal + signal);
}

std::string SignalName(int signal) {
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : std::to_string(signal);
}
} // namespace

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

void StartRunGuard(long long mostPoints) {
    RunGuard = RunGuardRecord{};
    RunGuard.Active = true;
    RunGuard.MostPoints = mostPoints;
}

void StopRun(int code, std::string reason) {
    if (RunGuard.Code == 0) {
        RunGuard.Code = code;
        RunGuard.Reason = std::move(reason);
    }
    throw HostQuit{};
}

void CheckRunGuard(bool drawing) {
    RunGuardRecord& g = RunGuard;
    if (!g.Active) return;
    if (g.Code != 0) throw HostQuit{}; // stopped: the program is still on its way out
    if (const int signal = StopSignal; signal != 0)
        StopRun(StoppedBySignal + signal, "stopped by " + SignalName(signal));
    // A frame's points are counted at the poll after it (there is one between any two frames).
    if (!drawing) {
        g.Points += SurfacePoints;
        SurfacePoints = 0;
    }
    if (g.MostPoints <= 0 || ViewState.MaxX == 0) return;
    // The settings already tell the frame they would draw, before it makes its rows: one that
    // could never be drawn within the bound, or whose rows would hold more than the memory a
    // row may take, ends the run at once.
    const double frame = SurfaceFramePointsAbout();
    if (!(SurfaceRowPointsAbout() <= static_cast<double>(MostRowPoints)))
        StopRun(BoundPassed, "a row of the run's frames would hold more than " +
                                 std::to_string(MostRowPoints) +
                                 " points (--unbounded lifts the bound)");
    // While a frame draws, its points count: a frame that passes the bound is stopped at its
    // first tick.
    const double asked = drawing ? static_cast<double>(g.Points) + frame : frame;
    if (!(asked <= static_cast<double>(g.MostPoints)))
        StopRun(BoundPassed, "the run would draw more than " + std::to_string(g.MostPoints) +
                                 " points (--most-points N or --unbounded lifts the bound)");
}

void StopAtOnceWhile(bool nothingWritten) {
    StopAtOnce = nothingWritten;
    if (nothingWritten && StopSignal != 0) NoteStopSignal(StopSignal); // one that came before
}

int RunStopped(std::string& reason) {
    RunGuard.Active = false;
    if (RunGuard.Code == 0 && StopSignal != 0) {
        RunGuard.Code = StoppedBySignal + StopSignal;
        RunGuard.Reason = "stopped by " + SignalName(StopSignal);
    }
    reason = RunGuard.Reason;
    return RunGuard.Code;
}

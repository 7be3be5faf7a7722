// The bounds of a scripted run made for outside input (the renderer's): the mesh points it may
// draw in all, and its end by SIGINT or SIGTERM, both looked at at every poll and drawing tick
// of the scripted host. A run that passes them ends as if its window were closed, and the
// caller reads why from RunGuard.
#pragma once

#include <string>

// What a run may draw unless told otherwise: about a second or two of drawing. While a bound
// is set, a row holds at most MostRowPoints points (tens of megabytes of the frame's buffers).
inline constexpr long long DefaultMostRunPoints = 1'000'000'000;
inline constexpr long long MostRowPoints = 1 << 20;

// The renderer's exit codes for a run stopped by the guard: a bound passed, and a signal
// (128 + its number, as a shell reports a program it ended).
inline constexpr int BoundPassed = 6;
inline constexpr int StoppedBySignal = 128;

struct RunGuardRecord {
    bool Active = false;
    long long MostPoints = 0; // 0: no bound
    long long Points = 0;     // the points of the frames drawn so far
    int Code = 0;             // why the run was stopped (0: it was not)
    std::string Reason;
};
extern RunGuardRecord RunGuard;

// From now on SIGINT and SIGTERM are noted (not ending the process) and SIGPIPE is ignored,
// so that a write to a reader that left fails with EPIPE.
void CatchStopSignals();

// Guards the runs that follow (nothing is guarded before): at most `mostPoints` (0: any).
void StartRunGuard(long long mostPoints);

// From the scripted host's polls (drawing false) and drawing ticks: throws HostQuit once the run
// must stop.
void CheckRunGuard(bool drawing);

// Stops the run with its exit code and reason (a watch that finds the run cannot go on).
[[noreturn]] void StopRun(int code, std::string reason);

// While `nothingWritten` (the output is being made in memory, no file of it exists yet), a
// SIGINT or SIGTERM ends the process at once, with its one line and exit code, instead of
// waiting for the next look.
void StopAtOnceWhile(bool nothingWritten);

// Ends the guard of the run. The exit code of a run stopped, with its reason, or of a signal
// that came after the run; 0 otherwise.
int RunStopped(std::string& reason);

// Whether a frame's helper threads pay for themselves: its wall time on threads, and where it is
// known its processor time, against what one thread took for the same estimated cost, kept for
// the run, and the threads the next frame may take (fewer, or none, when the helpers did not
// shorten the frame or cost too much more processor time).
#pragma once

// What a unit of estimated cost took on one thread, in the last frames drawn so: a frame alone
// may have been slowed by other work on the machine, or have met a quiet moment.
inline constexpr int ThreadGainOneThreadFrames = 3;
struct OneThreadFrame {
    double Rate = 0; // wall ns
    double Cpu = 0;  // processor ns; 0: not known
};

struct ThreadGainRecord {
    OneThreadFrame OneThread[ThreadGainOneThreadFrames]; // the newest first; Rate 0: none yet
    int Limit = 0;       // most threads a frame may take; 0: as many as its cost asks
    int Threaded = 0;    // frames drawn on helpers since one thread was last measured
    int Held = 0;        // frames drawn since the limit last changed
    int Wait = 0;        // frames to hold the limit before trying more; 0: ThreadGainRetry
    bool Raised = false; // the limit was last raised, and no frame has paid on it since
    int Failed = 0;      // frames on helpers in a row that did not pay
};
extern ThreadGainRecord ThreadGain;

// Helpers must shorten a frame to at most this part of its one-thread time to keep their place,
// and spend at most this many times its one-thread processor time. One frame that does not pay
// is forgiven (a helper the machine put aside for a moment); two in a row are not.
inline constexpr double ThreadGainPays = 0.95;
inline constexpr double ThreadGainMostCpu = 1.25;
// Frames drawn on helpers before one is drawn on one thread again, to measure it afresh.
inline constexpr int ThreadGainRemeasure = 16;
// Frames held below the cost's choice before more threads are tried again; each try that does
// not pay doubles the wait, up to ThreadGainLongestWait, and one that pays makes it short again.
inline constexpr int ThreadGainRetry = 8;
inline constexpr int ThreadGainLongestWait = 64;

// The threads for a frame whose estimated cost asks for `wanted` (1 or more).
int ThreadGainThreads(int wanted);
// What a frame drawn on `threads` threads took: `wallNanoseconds` for `cost` estimated units,
// and `cpuNanoseconds` of processor time on all threads (0: not known).
void ThreadGainMeasured(int threads, int wanted, double cost, double wallNanoseconds,
                        double cpuNanoseconds = 0);

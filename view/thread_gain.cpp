// The measure of what helper threads give a frame, and the threads the next frame may take.
#include "view/thread_gain.h"

#include <algorithm>

ThreadGainRecord ThreadGain;

int ThreadGainThreads(int wanted) {
    if (wanted <= 1) return 1;
    ThreadGainRecord& g = ThreadGain;
    // Without a fresh one-thread time nothing tells whether helpers pay: one thread first.
    if (g.OneThreadRate <= 0 || g.Threaded >= ThreadGainRemeasure) return 1;
    return g.Limit > 0 ? std::min(wanted, g.Limit) : wanted;
}

void ThreadGainMeasured(int threads, int wanted, double cost, double wallNanoseconds,
                        double cpuNanoseconds) {
    if (wanted <= 1 || cost <= 0 || wallNanoseconds <= 0) return;
    ThreadGainRecord& g = ThreadGain;
    const double rate = wallNanoseconds / cost, cpu = cpuNanoseconds / cost;
    ++g.Held;
    if (threads <= 1) {
        g.OneThreadRate = rate;
        g.OneThreadCpu = cpu;
        g.Threaded = 0;
    } else {
        ++g.Threaded;
        const bool tried = g.Raised;
        g.Raised = false;
        // Where the processor time is known the helpers must also save more wall time than
        // they add processor time, and add no more than ThreadGainMostCpu allows.
        const double wall = rate / g.OneThreadRate;
        const double more = cpu > 0 && g.OneThreadCpu > 0 ? cpu / g.OneThreadCpu : 1;
        if (wall > ThreadGainPays || more > ThreadGainMostCpu || more - 1 > 1 - wall) {
            // The helpers did not pay: half as many next time, down to none.
            g.Limit = std::max(1, threads / 2);
            g.Held = 0;
            if (tried)
                g.Wait = std::min(2 * std::max(g.Wait, ThreadGainRetry), ThreadGainLongestWait);
            return;
        }
        if (tried) g.Wait = 0;
    }
    // Held below what the cost asks for a while: try more threads again, as the machine may
    // have more to give by now.
    const int limit = g.Limit > 0 ? g.Limit : wanted;
    if (limit < wanted && g.Held >= (g.Wait > 0 ? g.Wait : ThreadGainRetry)) {
        g.Limit = std::min(wanted, limit * 2);
        g.Held = 0;
        g.Raised = true;
    }
}

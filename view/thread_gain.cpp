// The measure of what helper threads give a frame, and the threads the next frame may take.
#include "view/thread_gain.h"

#include <algorithm>

ThreadGainRecord ThreadGain;

namespace {
// The one-thread frames' middle figure (of those measured so far), wall or processor time.
double OneThreadMiddle(double OneThreadFrame::*figure) {
    double values[ThreadGainOneThreadFrames];
    int n = 0;
    for (const OneThreadFrame& f : ThreadGain.OneThread)
        if (f.Rate > 0) values[n++] = f.*figure;
    if (n == 0) return 0;
    std::sort(values, values + n);
    return values[n / 2];
}
} // namespace

int ThreadGainThreads(int wanted) {
    if (wanted <= 1) return 1;
    ThreadGainRecord& g = ThreadGain;
    // Without a fresh one-thread time nothing tells whether helpers pay: one thread first.
    if (g.OneThread[0].Rate <= 0 || g.Threaded >= ThreadGainRemeasure) return 1;
    return g.Limit > 0 ? std::min(wanted, g.Limit) : wanted;
}

void ThreadGainMeasured(int threads, int wanted, double cost, double wallNanoseconds,
                        double cpuNanoseconds) {
    if (wanted <= 1 || cost <= 0 || wallNanoseconds <= 0) return;
    ThreadGainRecord& g = ThreadGain;
    const double rate = wallNanoseconds / cost, cpu = cpuNanoseconds / cost;
    ++g.Held;
    if (threads <= 1) {
        std::copy_backward(g.OneThread, g.OneThread + ThreadGainOneThreadFrames - 1,
                           g.OneThread + ThreadGainOneThreadFrames);
        g.OneThread[0] = {rate, cpu};
        g.Threaded = 0;
    } else {
        ++g.Threaded;
        // Where the processor time is known the helpers must also save more wall time than
        // they add processor time, and add no more than ThreadGainMostCpu allows.
        const double wall = rate / OneThreadMiddle(&OneThreadFrame::Rate);
        const double oneCpu = OneThreadMiddle(&OneThreadFrame::Cpu);
        const double more = cpu > 0 && oneCpu > 0 ? cpu / oneCpu : 1;
        if (wall > ThreadGainPays || more > ThreadGainMostCpu || more - 1 > 1 - wall) {
            if (g.Failed++ == 0) return;
            // Half as many next time, down to none; a try of more that did not pay waits
            // longer before the next.
            g.Limit = std::max(1, threads / 2);
            g.Held = 0;
            g.Failed = 0;
            if (g.Raised)
                g.Wait = std::min(2 * std::max(g.Wait, ThreadGainRetry), ThreadGainLongestWait);
            g.Raised = false;
            return;
        }
        if (g.Raised) g.Wait = 0;
        g.Raised = false;
        g.Failed = 0;
    }
    // Held below what the cost asks for a while: try more threads again, as the machine may
    // have more to give by now.
    const int limit = g.Limit > 0 ? g.Limit : wanted;
    if (limit < wanted && g.Held >= (g.Wait > 0 ? g.Wait : ThreadGainRetry)) {
        g.Limit = std::min(wanted, limit * 2);
        g.Held = 0;
        g.Raised = true;
        g.Failed = 0;
    }
}

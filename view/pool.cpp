// The pool of helper threads: grown on demand, each job's parts handed out, the drawing tick kept.
#include "view/pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/host.h"

#if defined(PLOT3D_WEB_POOL_HELPERS)
// The threaded web page starts its workers with the page, as many as a job can take helpers.
static_assert(PLOT3D_WEB_POOL_HELPERS == MostPoolThreads - 1);
#endif

namespace {
#if PLOT3D_THREADS
// The helpers sleep on a condition variable between jobs, and nothing spins while the program
// waits.
struct PartPool {
    std::mutex Lock;
    std::condition_variable Wake, Finished;
    std::vector<std::thread> Threads;
    std::uint64_t Jobs = 0; // counts the jobs handed out
    int Wanted = 0;         // helpers that may take part in the current job
    bool Open = false;      // the current job still has parts to hand out
    int Busy = 0;           // helpers inside it now
    bool Ending = false;
    PartFn Run = nullptr;
    long long Parts = 0;
    std::atomic<long long> NextPart{0};
    std::atomic<bool> Cancelled{false};

    ~PartPool() {
        {
            // Set under the lock, so that a helper between testing its condition and falling
            // asleep can't miss the wake-up.
            std::lock_guard<std::mutex> g(Lock);
            Ending = true;
        }
        Wake.notify_all();
        for (std::thread& t : Threads) t.join();
    }

    void Grow(int helpers) {
        while (static_cast<int>(Threads.size()) < helpers) {
            const int id = static_cast<int>(Threads.size());
            // A new helper starts with seen at 0 and may find Jobs already higher, but its id is
            // not below the previous Wanted, so it sleeps until its first job is published.
            Threads.emplace_back([this, id] { Serve(id); });
        }
    }

    void Serve(int id) {
        std::uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> g(Lock);
                Wake.wait(g, [&] { return Ending || (Jobs != seen && id < Wanted); });
                if (Ending) return;
                seen = Jobs;
                // A helper that wakes once every part is taken (the machine gave it no
                // processor in time) keeps out of the job, which must not wait for it.
                if (!Open) continue;
                ++Busy;
            }
            long long part;
            while (TakePart(part)) Run(part, id + 1);
            std::lock_guard<std::mutex> g(Lock);
            if (--Busy == 0) Finished.notify_all();
        }
    }

    // The next part, until none is left or the job is cancelled.
    bool TakePart(long long& part) {
        if (Cancelled.load(std::memory_order_relaxed)) return false;
        // The counter runs past the end, once for each thread that finds nothing left: 10 parts
        // and 3 threads can leave it at 13.
        part = NextPart.fetch_add(1, std::memory_order_relaxed);
        return part < Parts;
    }
};

PartPool* Pool() {
    static PartPool pool;
    return &pool;
}

void RunWithHelpers(long long parts, int helpers, PartFn run) {
    PartPool& pool = *Pool();
    pool.Grow(helpers);
    pool.NextPart.store(0);
    pool.Cancelled.store(false);
    {
        std::lock_guard<std::mutex> g(pool.Lock);
        pool.Run = run;
        pool.Parts = parts;
        ++pool.Jobs;
        pool.Wanted = helpers;
        pool.Open = true;
    }
    pool.Wake.notify_all();
    struct WaitForHelpers {
        PartPool& Pool;
        ~WaitForHelpers() {
            Pool.Cancelled.store(true);
            std::unique_lock<std::mutex> g(Pool.Lock);
            Pool.Open = false;
            Pool.Finished.wait(g, [&] { return Pool.Busy == 0; });
        }
    } guard{pool};
    long long part;
    while (pool.TakePart(part)) {
        run(part, 0);
        HostDrawingTick();
    }
    // Every part is taken: only the helpers drawing one are waited for.
    {
        std::lock_guard<std::mutex> g(pool.Lock);
        pool.Open = false;
    }
    for (;;) {
        {
            std::unique_lock<std::mutex> g(pool.Lock);
            if (pool.Finished.wait_for(g, std::chrono::milliseconds(4),
                                       [&] { return pool.Busy == 0; }))
                break;
        }
        HostDrawingTick();
    }
}
#endif
} // namespace

void RunParts(long long parts, [[maybe_unused]] int threads, PartFn run) {
#if PLOT3D_THREADS
    if (threads > 1) {
        RunWithHelpers(parts, threads - 1, run);
        return;
    }
#endif
    for (long long part = 0; part < parts; ++part) {
        run(part, 0);
        HostDrawingTick();
    }
}

int PoolThreadsOffered() {
#if PLOT3D_THREADS
    // 0 processors give 1 thread, 16 give 8.
    return std::clamp(HostProcessors(), 1, MostPoolThreads);
#else
    return 1;
#endif
}

// The threads that help the calling one with a long job cut in parts (the rows of a big
// frame): a small pool, grown on demand, whose threads sleep between jobs.
#pragma once

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define PLOT3D_THREADS 0 // the page on its one thread, where it has no shared memory
#else
#define PLOT3D_THREADS 1
#endif

// Does one part of the job; `worker` is 0 on the calling thread and 1 .. threads - 1 on the
// helpers, so that each can keep its own scratch.
using PartFn = void (*)(long long part, int worker);

// Runs parts 0 .. parts - 1 on `threads` threads, the calling one included, with a drawing
// tick after each part the calling thread does and while it waits for the last ones. However
// this ends (the host may throw HostQuit from a tick), no helper still works when it returns.
void RunParts(long long parts, int threads, PartFn run);

// Threads a job may use: the processors the program may run on, at most MostPoolThreads (1 on
// the web page's one thread).
int PoolThreadsOffered();
inline constexpr int MostPoolThreads = 8; // past about eight threads a frame gains nothing more

// The processors the program may run on, for every host.
#include <thread>
#if defined(__linux__)
#include <sched.h>
#endif

#include "shell/host.h"

int HostProcessors() {
#if defined(__EMSCRIPTEN__)
    return 1; // a page on a plain static server has no shared memory for threads
#else
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
#endif
}

// The processors the program may run on, for every host.
#include <thread>
#if defined(__EMSCRIPTEN_PTHREADS__)
#include <emscripten/threading.h>
#elif defined(__linux__)
#include <sched.h>
#endif

#include "shell/host.h"

int HostProcessors() {
#if defined(__EMSCRIPTEN_PTHREADS__)
    const int n = emscripten_num_logical_cores(); // the browser's navigator.hardwareConcurrency
    return n > 0 ? n : 1;
#elif defined(__EMSCRIPTEN__)
    return 1; // the web page on its one thread, where it has no shared memory
#else
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
#endif
}

// The operating system's services the program needs beyond the C++ library, each behind one
// function. The program logic calls them here; host/system.cpp gives them on the system the
// program is built for.
#pragma once

#include <cstddef>
#include <string_view>

// What writing to standard output came to: the bytes that went out, and when fewer than all
// went out, the system's error number (0 when the output took no more without one).
struct OutputWritten {
    std::size_t Bytes = 0;
    int Error = 0;
};

// Writes `bytes` to standard output, unbuffered, until all are out or the output fails.
OutputWritten WriteStandardOutput(std::string_view bytes);

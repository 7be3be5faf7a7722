// Reading a file someone handed the program (a file dropped on the window): only a regular
// file, opened without waiting and read no further than a bound, so that a FIFO, a device or a
// huge file can neither hold the program nor fill its memory.
#pragma once

#include <cstddef>
#include <string>

// The whole file at `path` in `bytes`: false when it cannot be opened or read, is no regular
// file, or holds more than `bound` bytes (then `bytes` holds a little more than the bound).
bool ReadRegularFile(const char* path, std::size_t bound, std::string& bytes);

// Writing a finished file without losing what was at its path: a regular file is written under
// a temporary name beside it and renamed into place only once complete; a device or a FIFO is
// written as it stands and never removed. Nothing but what the writer itself created is ever
// removed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class OnExisting {
    Replace, // an existing regular file is replaced once the new one is complete
    Keep,    // the path must be new (EEXIST otherwise), and is never a file half written
};

// The path that names the standard output: "-" is written there, never to a file so named.
inline constexpr std::string_view StandardOutputPath = "-";

// Writes `bytes` to `path`. Returns 0, or the errno value that says why it could not.
int WriteOutputFile(const std::string& path, std::span<const std::uint8_t> bytes,
                    OnExisting existing = OnExisting::Replace);

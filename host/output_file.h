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

// Writes `bytes` to `path`. Returns 0, or the errno value that says why it could not. A file
// made anew gets `mode` (less the umask); one replaced keeps the mode it had.
int WriteOutputFile(const std::string& path, std::span<const std::uint8_t> bytes,
                    OnExisting existing = OnExisting::Replace, unsigned mode = 0666);

// Writes `bytes` once, then gives the file the first name that nothing holds (not even a link
// to nothing) of stem + extension, stem-2 + extension, ... stem-`names` + extension: a file
// of its own that is never half written nor ever replaces one. Returns 0 with the name in
// `taken`, or the errno value (EEXIST: every name is taken).
int WriteNewFile(const std::string& stem, const std::string& extension,
                 std::span<const std::uint8_t> bytes, std::string& taken, int names = 1);

// Makes the folders of `path` that are missing, `path` itself among them, with `mode` (less the
// umask). Returns 0 once `path` is a folder, or the errno value.
int MakeFolders(const std::string& path, unsigned mode);

// The same write made piece by piece, for a file too large to be held whole (a regular file
// replaced once complete, as OnExisting::Replace does; the standard output for "-"). Each call
// returns 0 or the errno value; after an error the stream holds it and writes nothing more.
struct OutputStream {
    int Fd = -1;
    std::string Target, Temporary; // Temporary is empty when the path is written as it stands
    bool HadFile = false;
    int Mode = 0;
    int Error = 0;
};
int OpenOutputStream(OutputStream& out, const std::string& path, unsigned mode = 0666);
int WriteOutputStream(OutputStream& out, std::span<const std::uint8_t> bytes);
// Completes the file and puts it in place.
int FinishOutputStream(OutputStream& out);
// Gives the file up: the temporary file is removed and what was at the path stays.
void AbandonOutputStream(OutputStream& out);

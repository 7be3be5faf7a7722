// The formula history of the desktop window: $XDG_STATE_HOME/plot3d/history, or
// ~/.local/state/plot3d/history. A file that is there but cannot or will not be read is not
// the program's to replace: the history is off for the run, said once on standard error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formula/history.h"
#include "host/output_file.h"
#include "shell/host.h"

namespace {
// Whether this run keeps the history: not when the file there could not be read.
bool HistoryOff = false;

// The folder the history goes in; empty when the environment names none (the base directory
// must be an absolute path).
std::string HistoryFolder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::string(state) + "/plot3d";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.local/state/plot3d";
    return {};
}

// Turns the history off for the run, saying why.
std::string Off(const std::string& path, const std::string& why) {
    HistoryOff = true;
    std::fprintf(stderr, "plot3d: the formula history is off for this run: %s: %s\n", path.c_str(),
                 why.c_str());
    return {};
}
} // namespace

std::string HostLoadHistory(std::size_t limit) {
    HistoryOff = false;
    const std::string folder = HistoryFolder();
    if (folder.empty()) return {};
    const std::string path = folder + "/history";
    // Not through a link, and never waiting on a pipe or a device put in its place.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? std::string() : Off(path, std::strerror(errno));
    std::string text, why;
    struct stat st {};
    if (fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = "not a regular file";
    else if (static_cast<std::size_t>(st.st_size) > limit)
        why = "longer than " + std::to_string(limit) + " bytes";
    else {
        text.resize(limit + 1);
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = read(fd, text.data() + got, text.size() - got);
            if (n > 0)
                got += static_cast<std::size_t>(n);
            else if (n == 0)
                break;
            else if (errno != EINTR) {
                why = std::strerror(errno);
                break;
            }
        }
        text.resize(got);
        if (got > limit) why = "longer than " + std::to_string(limit) + " bytes"; // it grew
    }
    close(fd);
    // A text the program would not read as its own history (a line it could not have written)
    // is somebody else's file, kept as it is too.
    if (why.empty() && !text.empty() && ParseHistory(text).empty())
        why = "not a formula history as this program writes it";
    return why.empty() ? text : Off(path, why);
}

// The formulas of the gallery of examples (docs/examples), made at build time.
std::string HostExampleFormulas() {
    return ""
#include "example_formulas.inc"
        ;
}

void HostSaveHistory(const std::string& text) {
    const std::string folder = HistoryFolder();
    if (folder.empty() || HistoryOff) return;
    // The folders that are missing, made for the user alone; then a whole new file in place of
    // the old one, so that a run that ends halfway leaves the old.
    if (MakeFolders(folder, 0700) != 0) return;
    WriteOutputFile(folder + "/history",
                    std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                    OnExisting::Replace, 0600);
}

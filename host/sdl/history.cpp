// The formula history of the desktop window: $XDG_STATE_HOME/plot3d/history, or
// ~/.local/state/plot3d/history. A file that cannot be read or written is passed over.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "shell/host.h"

namespace {
// The folder the history goes in; empty when the environment names none (the base directory
// must be an absolute path).
std::string HistoryFolder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::string(state) + "/plot3d";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.local/state/plot3d";
    return {};
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
} // namespace

std::string HostLoadHistory(std::size_t limit) {
    const std::string folder = HistoryFolder();
    if (folder.empty()) return {};
    // Not through a link, and never waiting on a pipe or a device put in its place.
    const int fd =
        open((folder + "/history").c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::size_t>(st.st_size) <= limit) {
        text.resize(limit + 1);
        std::size_t got = 0;
        for (ssize_t n;
             got < text.size() && (n = read(fd, text.data() + got, text.size() - got)) > 0;)
            got += static_cast<std::size_t>(n);
        text.resize(got);
        if (got > limit) text.clear(); // it grew meanwhile
    }
    close(fd);
    return text;
}

// The formulas of the gallery of examples (docs/examples), made at build time.
std::string HostExampleFormulas() {
    return ""
#include "example_formulas.inc"
        ;
}

void HostSaveHistory(const std::string& text) {
    const std::string folder = HistoryFolder();
    if (folder.empty()) return;
    // The folders that are missing, made for the user alone.
    for (std::size_t at = 1; at != std::string::npos;) {
        at = folder.find('/', at + 1);
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
    // A whole new file in place of the old one, so that a run that ends halfway leaves the old.
    std::string temporary = folder + "/history.XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return;
    const bool written = WriteAll(fd, text);
    if (close(fd) != 0 || !written || rename(temporary.c_str(), (folder + "/history").c_str()) != 0)
        unlink(temporary.c_str());
}

// Files and processes as the tests look at them: a folder of a test's own, a file read or written
// whole, and whether a process has its handler for a signal in place yet.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/types.h>

// A folder under /tmp that the test that made it has to itself, for the files it writes; removed
// again whole, with what it holds, by its destructor.
struct TempFolder {
    std::string Path;
    explicit TempFolder(const std::string& name) {
        std::string templ = "/tmp/plot3d-" + name + "-XXXXXX";
        if (mkdtemp(templ.data())) Path = templ;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string At(const char* name) const { return Path + "/" + name; }
};

// The whole file (empty when it cannot be read).
inline std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void Spit(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Whether the process catches `signal` (its handler is in place), from /proc.
inline bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

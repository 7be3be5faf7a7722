// Reading a handed file within a bound: regular files only, opened without waiting.
#include "host/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadRegularFile(const char* path, std::size_t bound, std::string& bytes) {
    bytes.clear();
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait. The type is then checked
    // on the open descriptor, not on the path.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buf[65536];
    // A file of exactly `bound` bytes gets one more read, which finds its end.
    while (ok && bytes.size() <= bound) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return ok && bytes.size() <= bound;
}

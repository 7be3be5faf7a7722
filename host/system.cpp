// The operating system's services on a POSIX system (the web build's runtime gives the same
// calls).
#include "shell/system.h"

#include <cerrno>
#include <unistd.h>

OutputWritten WriteStandardOutput(std::string_view bytes) {
    OutputWritten out;
    while (out.Bytes < bytes.size()) {
        const ssize_t n =
            ::write(STDOUT_FILENO, bytes.data() + out.Bytes, bytes.size() - out.Bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            out.Error = n < 0 ? errno : 0;
            break;
        }
        out.Bytes += static_cast<std::size_t>(n);
    }
    return out;
}

// Standard output, for every host (the web build's runtime gives the same POSIX call).
#include "shell/host.h"

#include <cerrno>
#include <unistd.h>

OutputWritten HostWriteOutput(std::string_view bytes) {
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

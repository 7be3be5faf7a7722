// Writing a file whole or not at all: a temporary name renamed into place, or a device as it is.
#include "host/output_file.h"

#include "shell/host.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The whole of `bytes` to `fd`; 0 or the errno value.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Writes and closes `fd`; 0 or the first errno value of the two.
int WriteAndClose(int fd, std::span<const std::uint8_t> bytes, bool sync) {
    int error = WriteAll(fd, bytes);
    if (error == 0 && sync && fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
    if (close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    return error;
}

// A device, a FIFO or a socket: written as it stands, never created, truncated or removed.
int WriteStraight(const std::string& path, std::span<const std::uint8_t> bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    return WriteAndClose(fd, bytes, false);
}

// A temporary file beside `target` (O_EXCL: never one that was there); its descriptor, or -1
// with errno set.
int OpenTemporary(const std::string& target, std::string& temp) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + "." + base + "." + std::to_string(getpid()) + "-" +
               std::to_string(attempt) + ".tmp";
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// A new file: complete under a temporary name, then linked to its own name, which fails when
// the name is taken (EEXIST) and never replaces a file. Where the folder has no links (FAT),
// the file is created under its name at once, and removed again (it is ours) when it cannot
// be completed.
int WriteNew(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string temp;
    int fd = OpenTemporary(path, temp);
    if (fd < 0) return errno;
    int error = WriteAndClose(fd, bytes, true);
    if (error == 0 && link(temp.c_str(), path.c_str()) != 0) error = errno;
    unlink(temp.c_str());
    if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP && error != ENOSYS) return error;
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    error = WriteAndClose(fd, bytes, true);
    if (error != 0) unlink(path.c_str());
    return error;
}

// A regular file (or none yet) at `target`: the bytes go to a temporary file beside it, which
// is renamed over it once complete, with the mode the old file had.
int WriteReplacing(const std::string& target, const struct stat* old,
                   std::span<const std::uint8_t> bytes) {
    if (old && access(target.c_str(), W_OK) != 0) return errno;
    std::string temp;
    const int fd = OpenTemporary(target, temp);
    if (fd < 0) return errno;
    if (old) fchmod(fd, old->st_mode & 07777);
    int error = WriteAndClose(fd, bytes, true);
    if (error == 0 && rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) unlink(temp.c_str());
    return error;
}
} // namespace

int WriteOutputFile(const std::string& path, std::span<const std::uint8_t> bytes,
                    OnExisting existing) {
    if (path.empty()) return ENOENT;
    if (path == StandardOutputPath) {
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const OutputWritten out = HostWriteOutput(text);
        return out.Bytes == bytes.size() ? 0 : out.Error != 0 ? out.Error : EIO;
    }
    if (existing == OnExisting::Keep) return WriteNew(path, bytes);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return errno;
        // Nothing there, or a link to nothing: the file is made where the path names it (a
        // dangling link is replaced by the file).
        return WriteReplacing(path, nullptr, bytes);
    }
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return WriteStraight(path, bytes);
    // A regular file, perhaps through links: it is replaced where it lies, and the links stay.
    char resolved[PATH_MAX];
    const std::string target = realpath(path.c_str(), resolved) ? std::string(resolved) : path;
    return WriteReplacing(target, &st, bytes);
}

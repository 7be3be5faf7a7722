// Files written without losing what was at their path: whole, streamed, or new under a free name.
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

// A temporary file beside `target` (O_EXCL: never one that was there); its descriptor, or -1
// with errno set.
int OpenTemporary(const std::string& target, std::string& temp, unsigned mode = 0666) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + "." + base + "." + std::to_string(getpid()) + "-" +
               std::to_string(attempt) + ".tmp";
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                            static_cast<mode_t>(mode));
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The n-th name a new file may take: stem + extension, then stem-2 + extension, ...
std::string NumberedName(const std::string& stem, const std::string& extension, int n) {
    return n == 1 ? stem + extension : stem + "-" + std::to_string(n) + extension;
}

// Where a regular file (or none yet) at `path` is written: the file the links lead to.
int ResolveTarget(const std::string& path, OutputStream& out) {
    struct stat st;
    out.Target = path;
    if (stat(path.c_str(), &st) != 0) {
        // Nothing there, or a link to nothing: the file is made where the path names it (a
        // dangling link is replaced by the file).
        return errno == ENOENT ? 0 : errno;
    }
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return -1; // written as it stands
    // A regular file, perhaps through links: it is replaced where it lies, and the links stay.
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) out.Target = resolved;
    out.HadFile = true;
    out.Mode = static_cast<int>(st.st_mode & 07777);
    return 0;
}
} // namespace

// A new file: complete under a temporary name, then linked to a name of its own, which fails
// when the name is taken (EEXIST, a link to nothing too) and never replaces a file. Where the
// folder has no links (FAT), the file is created under its name at once (O_EXCL: never through
// a link), and removed again (it is ours) when it cannot be completed.
int WriteNewFile(const std::string& stem, const std::string& extension,
                 std::span<const std::uint8_t> bytes, std::string& taken, int names) {
    std::string temp;
    int fd = OpenTemporary(stem + extension, temp);
    if (fd < 0) return errno;
    int error = WriteAndClose(fd, bytes, true);
    for (int n = 1; error == 0 && n <= names; ++n) {
        taken = NumberedName(stem, extension, n);
        if (link(temp.c_str(), taken.c_str()) == 0) break;
        if (errno != EEXIST || n == names) error = errno;
    }
    unlink(temp.c_str());
    if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP && error != ENOSYS) return error;
    for (int n = 1; n <= names; ++n) {
        taken = NumberedName(stem, extension, n);
        fd = open(taken.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return errno;
        error = WriteAndClose(fd, bytes, true);
        if (error != 0) unlink(taken.c_str());
        return error;
    }
    return EEXIST;
}

int MakeFolders(const std::string& path, unsigned mode) {
    if (path.empty()) return ENOENT;
    for (std::size_t at = 0; at != std::string::npos;) {
        at = path.find('/', at + 1);
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return errno;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

int OpenOutputStream(OutputStream& out, const std::string& path, unsigned mode) {
    out = OutputStream{};
    if (path.empty()) return out.Error = ENOENT;
    if (path == StandardOutputPath) {
        // A descriptor of its own, so that finishing the stream leaves the standard output open.
        out.Fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        return out.Fd < 0 ? out.Error = errno : 0;
    }
    const int kind = ResolveTarget(path, out);
    if (kind > 0) return out.Error = kind;
    if (kind < 0) {
        // A device, a FIFO or a socket: written as it stands, never created, truncated or
        // removed.
        out.Fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        return out.Fd < 0 ? out.Error = errno : 0;
    }
    // The bytes go to a temporary file beside the target, renamed over it once complete, with
    // the mode the old file had.
    if (out.HadFile && access(out.Target.c_str(), W_OK) != 0) return out.Error = errno;
    out.Fd = OpenTemporary(out.Target, out.Temporary, mode);
    if (out.Fd < 0) {
        out.Temporary.clear();
        return out.Error = errno;
    }
    if (out.HadFile) fchmod(out.Fd, static_cast<mode_t>(out.Mode));
    return 0;
}

int WriteOutputStream(OutputStream& out, std::span<const std::uint8_t> bytes) {
    if (out.Error == 0 && out.Fd < 0) out.Error = EBADF;
    if (out.Error == 0) out.Error = WriteAll(out.Fd, bytes);
    return out.Error;
}

int FinishOutputStream(OutputStream& out) {
    if (out.Fd < 0) return out.Error != 0 ? out.Error : EBADF;
    const bool temporary = !out.Temporary.empty();
    int error = out.Error;
    if (error == 0 && temporary && fsync(out.Fd) != 0 && errno != EINVAL && errno != EROFS)
        error = errno;
    if (close(out.Fd) != 0 && error == 0 && errno != EINTR) error = errno;
    out.Fd = -1;
    if (temporary) {
        if (error == 0 && rename(out.Temporary.c_str(), out.Target.c_str()) != 0) error = errno;
        if (error != 0) unlink(out.Temporary.c_str());
        out.Temporary.clear();
    }
    return out.Error = error;
}

void AbandonOutputStream(OutputStream& out) {
    if (out.Fd >= 0) close(out.Fd);
    out.Fd = -1;
    if (!out.Temporary.empty()) unlink(out.Temporary.c_str());
    out.Temporary.clear();
    if (out.Error == 0) out.Error = ECANCELED;
}

int WriteOutputFile(const std::string& path, std::span<const std::uint8_t> bytes,
                    OnExisting existing, unsigned mode) {
    if (path.empty()) return ENOENT;
    if (path == StandardOutputPath) {
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const OutputWritten out = HostWriteOutput(text);
        return out.Bytes == bytes.size() ? 0 : out.Error != 0 ? out.Error : EIO;
    }
    if (existing == OnExisting::Keep) {
        std::string taken;
        return WriteNewFile(path, "", bytes, taken);
    }
    OutputStream out;
    if (const int error = OpenOutputStream(out, path, mode); error != 0) return error;
    WriteOutputStream(out, bytes);
    return FinishOutputStream(out);
}

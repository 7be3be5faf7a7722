// Saving the screen's picture: the pictures folder looked up in the background, a name of its own.
#include "picture/save_picture.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "picture/picture.h"
#include "recipe/png_recipe.h"

extern char** environ;

namespace {
// The one lookup of the tool's answer.
struct FolderLookup {
    pid_t Child = -1;
    int Output = -1; // the read end of the tool's standard output
    std::string Text;
    bool Done = false;
    std::string Answer;         // what the tool named, when it ended well
    std::int64_t StartedMs = 0; // when the tool was started
};
FolderLookup Lookup;

constexpr std::size_t MaxAnswer = 4096;

bool IsFolder(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::int64_t NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1'000'000;
}

// Ends the lookup: waits for the tool to end until `until` (it is ended past that), and takes
// its answer when it ended well and `answered`.
void FinishLookup(bool answered, std::int64_t until) {
    if (Lookup.Output >= 0) close(Lookup.Output);
    Lookup.Output = -1;
    while (Lookup.Child > 0) {
        int status = 0;
        const pid_t r = waitpid(Lookup.Child, &status, WNOHANG);
        if (r == Lookup.Child) {
            answered = answered && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            break;
        }
        if (r < 0 && errno != EINTR) break; // reaped elsewhere: its output is all there is
        if (r == 0 && NowMs() >= until) {
            kill(Lookup.Child, SIGKILL);
            while (waitpid(Lookup.Child, &status, 0) < 0 && errno == EINTR) {}
            answered = false;
            break;
        }
        if (r == 0) usleep(1000);
    }
    Lookup.Child = -1;
    Lookup.Done = true;
    std::string& out = Lookup.Text;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    if (answered && out.size() < MaxAnswer && out.find('\n') == std::string::npos)
        Lookup.Answer = out;
    out.clear();
}

// Reads what the tool wrote so far; true once it has closed its output.
bool ReadLookup() {
    char buf[512];
    for (;;) {
        const ssize_t n = read(Lookup.Output, buf, sizeof buf);
        if (n > 0) {
            if (Lookup.Text.size() < MaxAnswer)
                Lookup.Text.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) return true;
        if (errno == EINTR) continue;
        return errno != EAGAIN && errno != EWOULDBLOCK;
    }
}

// Starts the tool, its output into a pipe read without waiting.
void SpawnLookup() {
    if (Lookup.Done || Lookup.Child > 0) return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        Lookup.Done = true;
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char tool[] = "xdg-user-dir", which[] = "PICTURES";
    char* argv[] = {tool, which, nullptr};
    pid_t child = -1;
    const int error = posix_spawnp(&child, tool, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (error != 0) {
        close(fds[0]);
        Lookup.Done = true;
        return;
    }
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    Lookup.StartedMs = NowMs();
    Lookup.Child = child;
    Lookup.Output = fds[0];
}

// One look at the lookup, without waiting: once the tool has closed its output its answer is
// taken (its end waited for until `finishBy`), and past `giveUpAt` the tool is ended. True while
// it still runs.
bool LookAtLookup(std::int64_t giveUpAt, std::int64_t finishBy) {
    if (Lookup.Done || Lookup.Child <= 0) return false;
    if (ReadLookup()) // the output is closed: the tool is ending
        FinishLookup(true, finishBy);
    else if (NowMs() >= giveUpAt)
        FinishLookup(false, 0);
    return !Lookup.Done;
}

// The tool's answer, waiting for it at most the bound from now.
const std::string& XdgUserDir() {
    SpawnLookup();
    const std::int64_t until = NowMs() + PicturesLookupWaitMs;
    while (LookAtLookup(until, until)) {
        pollfd p{Lookup.Output, POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::max<std::int64_t>(until - NowMs(), 0)));
    }
    return Lookup.Answer;
}

// The path as the title shows it: in full.
std::string InFull(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) return path;
    if (path == ".") return here;
    return std::string(here) + "/" + (path.rfind("./", 0) == 0 ? path.substr(2) : path);
}
} // namespace

void StartPicturesFolderLookup() {
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return; // not needed
    SpawnLookup();
}

bool PicturesFolderLookupRunning() {
    return LookAtLookup(Lookup.StartedMs + PicturesLookupMostMs, NowMs() + PicturesLookupWaitMs);
}

void ResetPicturesFolderLookup() {
    if (Lookup.Child > 0) FinishLookup(false, 0);
    Lookup = FolderLookup{};
}

std::string PicturesFolder() {
    // The folder the environment names is made when it is missing, as the desktop's own tools
    // make it; only one that cannot be made is passed over.
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR");
        xdg && *xdg && MakeFolders(xdg, 0755) == 0)
        return xdg;
    const char* home = std::getenv("HOME");
    // Without a configured folder the tool names the home folder itself: that is not it.
    if (const std::string& dir = XdgUserDir(); IsFolder(dir) && !(home && dir == home)) return dir;
    if (home && *home && IsFolder(std::string(home) + "/Pictures"))
        return std::string(home) + "/Pictures";
    return InFull(".");
}

std::string PictureFileStem(const std::string& folder, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return folder + "/plot3d-" + stamp;
}

std::string SavePicture(const Page& page, std::time_t when) {
    const std::string folder = PicturesFolder();
    std::vector<std::uint8_t> png;
    std::string name;
    // Encoded and written once, then given the first name that is free: the picture never
    // replaces a file, nor goes through a link, and a name taken meanwhile (by another program)
    // gives the next.
    const int error =
        EncodePng(PictureOfPage(page), png, ShownPictureTexts(page))
            ? WriteNewFile(PictureFileStem(folder, when), ".png", png, name, MostPictureNames)
            : EINVAL;
    if (error == 0) return "saved " + InFull(name);
    return "the picture could not be saved in " + InFull(folder) + ": " + std::strerror(error);
}

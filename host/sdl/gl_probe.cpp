// The GL probe: a short-lived child asks whether the display's GL is a GPU's, answering in a pipe.
#include "host/sdl/gl_probe.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/sdl/quit_signal.h"

namespace {
// The longest wait for the child's answer; a GL that takes longer is not worth waiting for.
constexpr int AnswerMs = 10000;
constexpr int SliceMs = 100;

// In the child: the answer byte for what the display's GL is.
char Answer() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 'S';
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "x11") != 0) return '?';
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) return 'S';
    return RendererIsSoftware(renderer) ? 'S' : 'G';
}

void EndChild(pid_t child) {
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
}
} // namespace

bool RendererIsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (!info.name || SDL_strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned GlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(GlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(name, soft)) return true;
    return false;
}

GlKind ProbeGlInChild() {
    int fds[2];
    if (pipe(fds) != 0) return GlKind::Unknown;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return GlKind::Unknown;
    }
    if (child == 0) {
        // Ends with the program, and leaves nothing of its own: no atexit handlers, no flush of
        // the program's buffered output.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(1);
        // A quit signal ends the child itself, not the program through the program's handler.
        for (const int s : {SIGTERM, SIGINT, SIGHUP}) signal(s, SIG_DFL);
        close(fds[0]);
        const char answer = Answer();
        while (write(fds[1], &answer, 1) < 0 && errno == EINTR) {}
        _exit(0);
    }
    close(fds[1]);
    char answer = 0;
    for (int waited = 0; waited < AnswerMs && !QuitSignalled;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, SliceMs);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0) {
            if (read(fds[0], &answer, 1) != 1) answer = 'S'; // it died on the way: GL is broken
            break;
        }
        if (ready == 0) waited += SliceMs;
    }
    close(fds[0]);
    EndChild(child);
    if (QuitSignalled) return GlKind::Software; // ending: the cheapest window will do
    // No answer in time: a GL that hangs is not one to use.
    return answer == 'G' ? GlKind::Gpu : answer == '?' ? GlKind::Unknown : GlKind::Software;
}

// The quit signals noted by their handler, and the pipe that wakes the host's blocked wait.
#include "host/sdl/quit_signal.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

volatile std::sig_atomic_t QuitSignalled = 0;

namespace {
// The pipe the handler writes into: read end, write end.
int QuitPipe[2] = {-1, -1};

void NoteQuitSignal(int) {
    QuitSignalled = 1;
    const int saved = errno;
    if (QuitPipe[1] >= 0) {
        const char q = 'q';
        [[maybe_unused]] const ssize_t n = write(QuitPipe[1], &q, 1); // full: one is waiting
    }
    errno = saved;
}

void WatchQuitPipe() {
    char byte;
    for (;;) {
        const ssize_t n = read(QuitPipe[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n != 1) return;
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}
} // namespace

void CatchQuitSignals() {
    if (pipe2(QuitPipe, O_CLOEXEC) == 0) {
        fcntl(QuitPipe[1], F_SETFL, fcntl(QuitPipe[1], F_GETFL) | O_NONBLOCK);
    } else {
        QuitPipe[0] = QuitPipe[1] = -1;
    }
    struct sigaction a {};
    a.sa_handler = NoteQuitSignal;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESTART;
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &a, nullptr);
    // SDL would put its own handlers in their place when the screen opens.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

void WakeOnQuitSignals() {
    static bool started = false;
    if (started || QuitPipe[0] < 0) return;
    started = true;
    std::thread(WatchQuitPipe).detach();
}

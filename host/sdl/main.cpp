#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <csignal>
#include <string>

#include "host/sdl/quit_signal.h"
#include "shell/shell.h"
#include "texts/texts.h"

volatile std::sig_atomic_t QuitSignalled = 0;

namespace {
void NoteQuitSignal(int) {
    QuitSignalled = 1;
}
} // namespace

void CatchQuitSignals() {
    struct sigaction a {};
    a.sa_handler = NoteQuitSignal;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESTART;
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &a, nullptr);
    // SDL would put its own handlers in their place when the screen opens.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

int main(int argc, char** argv) {
    CatchQuitSignals();
    SelectTextsFromEnvironment();  // PLOT3D_LANG=en: the English texts
    std::signal(SIGPIPE, SIG_IGN); // a closed pipe is a write error of the banner, not a crash
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return RunProgram(commandLine);
}

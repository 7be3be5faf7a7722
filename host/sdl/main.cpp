// The desktop program: the quit signals caught, the texts chosen, the program run in its window.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <csignal>
#include <string>

#include "host/sdl/quit_signal.h"
#include "host/sdl/replay.h"
#include "shell/shell.h"
#include "texts/texts.h"

int main(int argc, char** argv) {
    CatchQuitSignals();
    SelectTextsFromEnvironment();  // PLOT3D_LANG=en: the English texts
    std::signal(SIGPIPE, SIG_IGN); // a closed pipe is a write error of the banner, not a crash
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    int code;
    do code = RunProgram(commandLine);
    while (RestartForReplay());
    return code;
}

#include <csignal>
#include <string>

#include "shell/shell.h"

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN); // a closed pipe is a write error of the banner, not a crash
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return RunProgram(commandLine);
}

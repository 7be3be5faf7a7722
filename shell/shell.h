// The program shell: the main sequence and the command wait (its state: shell/shell_state.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/shell_state.h"

// Every program-wide variable of every module as when the program loads, each module's
// records put back to their initial values by the reset beside them; heap blocks still held
// are given back.
void ResetProgramState();

enum class Outcome { ResetAndRedraw, Redraw, KeepWaiting, Quit };

std::int16_t OtherPage(std::int16_t page);

// Counts the words of a command line: runs of characters above the blank.
int CountArguments(std::string_view commandLine);

// The whole program, start-up to shut-down; returns the exit code.
int RunProgram(std::string_view commandLine);

Outcome WaitForCommand();

// The bounds of the menu bar image.
inline constexpr int MenuBarRight = 639;
inline constexpr int MenuBarBottom = 8;

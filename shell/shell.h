// The program shell: its state, the main sequence and the command wait.
#pragma once

#include <cstdint>
#include <string_view>

extern bool MousePresent;
extern void* MenuImage;
extern bool MenuShown;
extern std::int16_t ActivePage;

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

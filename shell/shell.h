// The program shell: its state, the main sequence and the command wait.
#pragma once

#include <cstdint>
#include <string_view>

// The shell's program-wide state, as the program loads it.
struct ShellStateRecord {
    bool MousePresent = false; // a mouse was found at start-up
    void* MenuImage = nullptr; // the menu bar bitmap, from start-up to shut-down
    bool MenuShown = false;    // the menu bar is XOR-ed onto the page on show
    // The page on show between frames, which the frame cycle flips. Not Graphics.ActivePage,
    // which is the page drawn on: the two are the same page only between frames.
    std::int16_t ActivePage = 0;
};
extern ShellStateRecord ShellState;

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

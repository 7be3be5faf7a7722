// The program shell: the main sequence and the command wait (its state: shell/shell_state.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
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

// The menu bar's items, in the order of MenuText's words.
enum class MenuItem { Invert, SizePlus, SizeMinus, Refresh, Scroll, Options, Help, Input, Exit };

// The columns of the menu bar a click picks each item in (both bounds included), in MenuItem's
// order. Each item's columns hold its word of MenuText and some of the blanks beside it; the
// columns between two items pick none (tests/commands_test.cpp holds every word to its columns).
struct MenuColumns {
    std::int32_t First, Last;
};
inline constexpr std::array<MenuColumns, 9> MenuItemColumns = {{
    {0, 56},    // Invert
    {64, 120},  // Size+
    {128, 184}, // Size-
    {192, 264}, // Refresh
    {272, 328}, // Scroll
    {336, 408}, // Options
    {416, 464}, // Help
    {472, 528}, // Input
    {536, 584}, // Exit
}};

// The item a click in column x of the shown menu bar picks, if any.
std::optional<MenuItem> MenuItemAt(std::int32_t x);

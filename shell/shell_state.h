// The shell's program-wide state: the page on show and the menu bar. The main sequence and the
// commands keep it; the view's reset and the drawing of a frame set it too.
#pragma once

#include <cstdint>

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

// The menu bar's line rule of the command wait: the pointer above line 8 shows the bar, below
// it hides the bar, and on line 8 it does neither.
inline constexpr int MenuBarLine = 8;
inline bool MenuBarToggles(int y) {
    return (y < MenuBarLine && !ShellState.MenuShown) || (y > MenuBarLine && ShellState.MenuShown);
}

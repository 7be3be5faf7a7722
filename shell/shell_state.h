// The shell's program-wide state: the page on show and the menu bar. The main sequence and the
// commands keep it; the view's reset and the drawing of a frame set it too.
#pragma once

#include <cstdint>

// The shell's program-wide state, as the program loads it.
struct ShellStateRecord {
    bool MousePresent = false; // a mouse was found at start-up
    void* MenuImage = nullptr; // the menu bar bitmap, from start-up to shut-down
    bool MenuShown = false;    // the menu bar is XOR-ed onto the page on show
    // The page the user sees (0 or 1). A frame is drawn on the other page and then this flips
    // to it, so a half-drawn frame is never seen. Graphics.ActivePage says where drawing goes:
    // it points here again once the frame is shown, and away from here while one is drawn.
    std::int16_t ActivePage = 0;
};
extern ShellStateRecord ShellState;

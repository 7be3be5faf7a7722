// What stands in for the PC: the window that shows the visual page, and the keyboard and mouse
// events that fill the emulated BIOS keystroke buffer, the keyboard flags and the mouse driver.
// One implementation is linked into each program: host/sdl for the real window,
// host/scripted for the tests, host/web for the browser.
#pragma once

#include <cstdint>
#include <string>

// Why the program asks the host for news.
enum class PollKind {
    // Is a keystroke waiting? The program goes on whatever the answer, but it asks in a loop
    // (the command wait, the Help window, the Options window), so the real hosts sleep here
    // when nothing is new, as they do for KeyWait: that is what keeps the waiting program idle.
    KeyCheck,
    KeyWait, // the program waits for a keystroke
    Mouse,   // the program reads the mouse position and buttons
    Flush,   // the program drops what has been typed so far
};

// Thrown by the host when the user closes the window (or a test's script is used up while
// the program waits): the program runs its orderly shut-down and ends with exit code 0.
struct HostQuit {};

// Takes in what has happened since the last call: keystrokes into the BIOS buffer, Scroll
// Lock presses into the flag byte, the pointer into the mouse driver. Shows the visual page
// when it has changed. When nothing is new while the program waits, the host sleeps until the
// next event or a few milliseconds, whichever comes first.
void HostPoll(PollKind kind);

// Called between rows of a long drawing: keeps the window answering. Cheap when there is
// nothing to do.
void HostDrawingTick();

// Whether the screen opened, and why not.
struct ScreenOpening {
    bool Opened = false; // false: there is no display, or it cannot be used
    // Why it failed where a display is there (SDL's words among them); empty when there is no
    // display at all. The device's error line gives it.
    std::string Failure;
};
ScreenOpening HostOpenScreen();
void HostCloseScreen();
void HostVisualPageChanged();
void HostMovePointer(int x, int y);

// Number of buttons the mouse driver reports at a reset (0 when there is none).
std::uint16_t HostMouseButtons();

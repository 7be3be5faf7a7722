// What stands in for the PC: the window that shows the visual page, and the keyboard and mouse
// events that fill the emulated BIOS keystroke buffer, the keyboard flags and the mouse driver.
// One implementation is linked into each program: host/sdl for the real window,
// host/scripted for the tests, host/web for the browser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
// next event, or until the next thing it has timed (a held button's repeat, say).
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

// Processors the program may run on (those its affinity mask allows); 1 where it cannot start
// threads.
int HostProcessors();

// Number of buttons the mouse driver reports at a reset (0 when there is none).
std::uint16_t HostMouseButtons();

// What writing to standard output came to: the bytes that went out, and when fewer than all
// went out, the system's error number (0 when the output took no more without one).
struct OutputWritten {
    std::size_t Bytes = 0;
    int Error = 0;
};

// Writes `bytes` to standard output, unbuffered, until all are out or the output fails (one
// implementation for every host: host/standard_output.cpp).
OutputWritten HostWriteOutput(std::string_view bytes);
// The formulas typed in earlier runs, as the host keeps them between runs (a file for the
// desktop window, the browser's storage for the page, memory for the scripted host): the text the
// program last gave HostSaveHistory. Empty when there is none, when it cannot be read, or when it
// is longer than `limit` bytes (it is not read beyond that). Never fails.
std::string HostLoadHistory(std::size_t limit);
// Keeps `text` for the next run, in place of what was kept; a failure is passed over without
// a word.
void HostSaveHistory(const std::string& text);
// Formulas to offer in the formula window while the history is empty, in the history's text
// form (oldest first): the gallery's for the desktop window, none elsewhere.
std::string HostExampleFormulas();

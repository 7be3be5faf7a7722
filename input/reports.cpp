// What a host tells the emulated devices: keystrokes, Scroll Lock, the pointer and the buttons.
#include "input/reports.h"

#include <algorithm>

#include "input/devices.h"

int ClampPointerX(int x) {
    return std::clamp(x, 0, 639);
}

int ClampPointerY(int y) {
    return std::clamp(y, 0, 199);
}

void ReportPointer(int x, int y) {
    // An outlying position lands on the edge: 700 becomes 639.
    Mouse.X = ClampPointerX(x);
    Mouse.Y = ClampPointerY(y);
}

void ReportButtons(std::uint16_t buttons) {
    Mouse.ButtonWord = buttons;
}

void ReportNumLock(bool on) {
    if (on)
        Bios.Flags |= NumLockBit;
    else
        Bios.Flags &= static_cast<std::uint8_t>(~NumLockBit);
}

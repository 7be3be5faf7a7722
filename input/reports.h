// The services through which a host tells the emulated devices what the real ones did: where
// the pointer is, which buttons are down, whether Num Lock is on. Keystrokes go in through
// BiosStoreKey and the Scroll Lock key through BiosToggleScrollLock (input/devices.h).
#pragma once

#include <cstdint>

// The one clamp of a pointer position to the 640 x 200 screen.
int ClampPointerX(int x);
int ClampPointerY(int y);

void ReportPointer(int x, int y);          // the position, clamped to the screen
void ReportButtons(std::uint16_t buttons); // the button word: bit 0 left, 1 right, 2 middle
void ReportNumLock(bool on);               // the Num Lock bit of the keyboard flag byte

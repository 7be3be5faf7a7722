// The services through which a host tells the emulated devices what the real ones did (a
// keystroke, the Scroll Lock key, where the pointer is, which buttons are down, whether Num Lock
// is on), and what it may ask of them. A host includes this, keyboard.h and mouse.h, never
// devices.h: it changes the devices through these alone.
#pragma once

#include <cstdint>

#include "input/keycodes.h"

// Puts a keystroke in the BIOS buffer, as the keyboard interrupt does; false when the buffer
// was full and the keystroke is lost.
bool BiosStoreKey(Keystroke key);
void BiosToggleScrollLock(); // the Scroll Lock key itself
// Whether a keystroke waits in the BIOS buffer for the program to read it.
bool BiosKeyWaiting();

// The one clamp of a pointer position to the 640 x 200 screen.
int ClampPointerX(int x);
int ClampPointerY(int y);

void ReportPointer(int x, int y);          // the position, clamped to the screen
void ReportButtons(std::uint16_t buttons); // the button word: bit 0 left, 1 right, 2 middle
void ReportNumLock(bool on);               // the Num Lock bit of the keyboard flag byte

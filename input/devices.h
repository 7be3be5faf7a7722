// The emulated PC input devices: the BIOS keystroke buffer with its flag byte, and the mouse
// driver. The host fills them from real events; the services of keyboard.h and mouse.h read
// them as the program asks.
#pragma once

#include <array>
#include <cstdint>

#include "input/keycodes.h"
#include "input/reports.h"

inline constexpr std::uint8_t ScrollLockBit = 0x10;
inline constexpr std::uint8_t NumLockBit = 0x20;

struct BiosKeyboard {
    // A ring of 16 places of which 15 can hold keystrokes, as in the BIOS data area.
    std::array<Keystroke, 16> Buffer{};
    int Head = 0;
    int Tail = 0;
    std::uint8_t Flags = 0; // the keyboard flag byte
};

extern BiosKeyboard Bios;

// BiosStoreKey, BiosKeyWaiting and BiosToggleScrollLock are the hosts' (input/reports.h).
Keystroke BiosTakeKey();
int BiosKeysWaiting();

// The cursor is the host's own pointer, drawn over whatever page is shown: the driver keeps
// no cursor page.
struct MouseDriver {
    bool Installed = false;
    int X = 0, Y = 0;
    std::uint16_t ButtonWord = 0;
    int HideLevel = 0; // the cursor shows at 0
};

extern MouseDriver Mouse;

// The keyboard and the mouse driver as the program loads them: nothing typed, no driver.
void ResetInputDevices();

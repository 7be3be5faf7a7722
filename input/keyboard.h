// Keyboard services over the BIOS keystroke buffer and flag byte.
#pragma once

#include <cstdint>

#include "input/keycodes.h"

void FlushKeyboard();
bool KeyPressed();
std::uint8_t ReadScanCode();
std::uint8_t ReadKeyChar();
Keystroke ReadKeystroke(); // the scan code and the character code of the next keystroke
bool ScrollLockOn();
void SetScrollLock();
void ClearScrollLock();

// Keyboard services over the BIOS keystroke buffer and flag byte.
#pragma once

#include <cstdint>

void FlushKeyboard();
bool KeyPressed();
std::uint8_t ReadScanCode();
std::uint8_t ReadKeyChar();
bool ScrollLockOn();
void SetScrollLock();
void ClearScrollLock();

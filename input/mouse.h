// Mouse services over the emulated mouse driver.
#pragma once

#include <cstdint>

std::uint16_t MouseReset(); // the number of buttons
void MouseShow();
void MouseHide();
void MouseMoveTo(int x, int y);
void MouseGetState(std::uint16_t& x, std::uint16_t& y, std::uint16_t& buttons);

// What a host asks of the driver: whether one was installed (a reset found a mouse), and
// whether its cursor shows (installed, and shown as often as hidden).
bool MouseDriverInstalled();
bool MouseCursorShown();

// Mouse services over the emulated mouse driver.
#pragma once

#include <cstdint>

std::uint16_t MouseReset(); // the number of buttons
void MouseShow();
void MouseHide();
void MouseMoveTo(int x, int y);
void MouseSetPage(int page);
void MouseGetState(std::uint16_t& x, std::uint16_t& y, std::uint16_t& buttons);

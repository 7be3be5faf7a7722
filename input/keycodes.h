// The codes of a keystroke as BIOS keyboard function 00h reports them: the scan code of the
// key (the high byte) and the code page 866 character it types (the low byte, 0 for the
// function and cursor keys). The commands, the windows and the hosts name keys by these.
#pragma once

#include <cstdint>

struct Keystroke {
    std::uint8_t Scan;
    std::uint8_t Char;
};

// Scan codes. Keypad keys have one code whatever the Num Lock state: Left is keypad 4.
namespace Scan {
inline constexpr std::uint8_t Esc = 0x01;
inline constexpr std::uint8_t Minus = 0x0C; // the main keyboard's minus
inline constexpr std::uint8_t Backspace = 0x0E;
inline constexpr std::uint8_t Tab = 0x0F;
inline constexpr std::uint8_t Enter = 0x1C;
inline constexpr std::uint8_t PadStar = 0x37;
inline constexpr std::uint8_t Space = 0x39;
inline constexpr std::uint8_t F1 = 0x3B;
inline constexpr std::uint8_t F2 = 0x3C;
inline constexpr std::uint8_t F3 = 0x3D;
inline constexpr std::uint8_t Home = 0x47; // keypad 7
inline constexpr std::uint8_t Up = 0x48;   // keypad 8
inline constexpr std::uint8_t PgUp = 0x49; // keypad 9
inline constexpr std::uint8_t PadMinus = 0x4A;
inline constexpr std::uint8_t Left = 0x4B;  // keypad 4
inline constexpr std::uint8_t Right = 0x4D; // keypad 6
inline constexpr std::uint8_t PadPlus = 0x4E;
inline constexpr std::uint8_t End = 0x4F;  // keypad 1
inline constexpr std::uint8_t Down = 0x50; // keypad 2
inline constexpr std::uint8_t PgDn = 0x51; // keypad 3
} // namespace Scan

// Character codes of the keys that type a control character.
namespace Char {
inline constexpr std::uint8_t Backspace = 8;
inline constexpr std::uint8_t Tab = 9;
inline constexpr std::uint8_t Enter = 13;
inline constexpr std::uint8_t Esc = 27;
} // namespace Char

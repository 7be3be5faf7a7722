// The US keyboard layout: each key's unshifted and shifted character, and the keystroke a
// character types.
#include "input/us_layout.h"

#include <cstdint>

Keystroke TypedKeystroke(char c) {
    // The US layout: each key's unshifted and shifted character.
    static constexpr struct {
        std::uint8_t Scan;
        char Plain, Shifted;
    } keys[] = {
        {0x02, '1', '!'},
        {0x03, '2', '@'},
        {0x04, '3', '#'},
        {0x05, '4', '$'},
        {0x06, '5', '%'},
        {0x07, '6', '^'},
        {0x08, '7', '&'},
        {0x09, '8', '*'},
        {0x0A, '9', '('},
        {0x0B, '0', ')'},
        {0x0C, '-', '_'},
        {0x0D, '=', '+'},
        {0x10, 'q', 'Q'},
        {0x11, 'w', 'W'},
        {0x12, 'e', 'E'},
        {0x13, 'r', 'R'},
        {0x14, 't', 'T'},
        {0x15, 'y', 'Y'},
        {0x16, 'u', 'U'},
        {0x17, 'i', 'I'},
        {0x18, 'o', 'O'},
        {0x19, 'p', 'P'},
        {0x1A, '[', '{'},
        {0x1B, ']', '}'},
        {0x1E, 'a', 'A'},
        {0x1F, 's', 'S'},
        {0x20, 'd', 'D'},
        {0x21, 'f', 'F'},
        {0x22, 'g', 'G'},
        {0x23, 'h', 'H'},
        {0x24, 'j', 'J'},
        {0x25, 'k', 'K'},
        {0x26, 'l', 'L'},
        {0x27, ';', ':'},
        {0x28, '\'', '"'},
        {0x29, '`', '~'},
        {0x2B, '\\', '|'},
        {0x2C, 'z', 'Z'},
        {0x2D, 'x', 'X'},
        {0x2E, 'c', 'C'},
        {0x2F, 'v', 'V'},
        {0x30, 'b', 'B'},
        {0x31, 'n', 'N'},
        {0x32, 'm', 'M'},
        {0x33, ',', '<'},
        {0x34, '.', '>'},
        {0x35, '/', '?'},
        {0x39, ' ', ' '},
        // The control characters the keyboard types: Enter, Backspace, Esc, Tab.
        {0x1C, '\r', '\r'},
        {0x0E, '\b', '\b'},
        {0x01, '\x1b', '\x1b'},
        {0x0F, '\t', '\t'},
    };
    for (const auto& k : keys)
        if (k.Plain == c || k.Shifted == c) return {k.Scan, static_cast<std::uint8_t>(c)};
    return {0, static_cast<std::uint8_t>(c)};
}

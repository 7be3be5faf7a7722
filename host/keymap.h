// How a PC keyboard reports keys through BIOS keyboard function 00h: the set-1 scan codes and
// the character codes of the keys that type no text. Shared by the hosts that take real keys.
#pragma once

#include <cstdint>

#include "input/keycodes.h"

// A key as the host sees it, told by its place on a US keyboard.
enum class PcKey : std::uint8_t {
    None,
    Esc,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Grave,
    D1,
    D2,
    D3,
    D4,
    D5,
    D6,
    D7,
    D8,
    D9,
    D0,
    Minus,
    Equals,
    Backspace,
    Tab,
    Q,
    W,
    E,
    R,
    T,
    Y,
    U,
    I,
    O,
    P,
    LeftBracket,
    RightBracket,
    Backslash,
    A,
    S,
    D,
    F,
    G,
    H,
    J,
    K,
    L,
    Semicolon,
    Apostrophe,
    Enter,
    Z,
    X,
    C,
    V,
    B,
    N,
    M,
    Comma,
    Period,
    Slash,
    NonUsBackslash,
    Space,
    Insert,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    Up,
    Down,
    Left,
    Right,
    Pad0,
    Pad1,
    Pad2,
    Pad3,
    Pad4,
    Pad5,
    Pad6,
    Pad7,
    Pad8,
    Pad9,
    PadPeriod,
    PadSlash,
    PadStar,
    PadMinus,
    PadPlus,
    PadEnter,
};

struct KeyModifiers {
    bool Shift, Ctrl, Alt, NumLock;
};

// What BIOS function 00h reports for a key press.
struct BiosKey {
    bool Reported;  // false: function 00h gives nothing for it (F11, F12, keypad 5 ...)
    bool TakesText; // the character code is what the key types in the user's layout
    Keystroke Key;  // the scan code, and the character code unless TakesText
};

BiosKey TranslateKey(PcKey key, KeyModifiers mods);

// The key's name in a web page (KeyboardEvent.code); "" for None.
const char* DomKeyCode(PcKey key);

// Whether the key types text (its character comes from the user's layout).
bool TypesText(PcKey key);

// A key pressed with right Alt and not left Alt. Right Alt is AltGr on many layouts: a key that
// types text with it, other than the key's own character (`own`, what it types without
// modifiers, in either case), gives that text's code (0 when code page 866 has none). Otherwise
// right Alt is Alt. `text` is what the layout typed, 0 for nothing.
BiosKey TranslateRightAltKey(PcKey key, KeyModifiers mods, char32_t text, char32_t own);

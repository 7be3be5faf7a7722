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

inline constexpr int PcKeyCount = static_cast<int>(PcKey::PadEnter) + 1;

// How function 00h reports a key.
enum class KeyKind : std::uint8_t {
    None,        // not a key (PcKey::None)
    Text,        // types text: its character comes from the layout
    Control,     // types a control character: Esc, Backspace, Tab, Enter
    Function,    // F1 to F12 (function 00h knows no F11 and F12)
    Cursor,      // the cursor keys, grey or on the keypad (whose digits Num Lock types)
    PadOperator, // keypad * - + /
};

// One row of the key table.
struct KeyInfo {
    PcKey Key;
    std::uint8_t Scan; // 0: function 00h reports nothing for the key
    KeyKind Kind;
    std::uint8_t Char;     // the control character, or the keypad's digit or operator
    std::uint8_t CtrlScan; // a cursor key's scan code with Ctrl (0: none)
    char Plain, Shifted;   // what a text key types on a US layout, without and with Shift
    const char* Dom;       // the key's KeyboardEvent.code in a web page
};

// The key table's row of a key.
const KeyInfo& KeyInfoOf(PcKey key);

// The key that types `c` on a US layout, with Shift or without ('\r' is Enter, '\b'
// Backspace, '\x1b' Esc, '\t' Tab); None for a character no key types.
PcKey UsKeyFor(char c);

// What function 00h reports for the key pressed alone on a US layout: its scan code, and the
// character it types unshifted (0 for the function and cursor keys). {0, 0} when nothing.
Keystroke PlainKeystroke(PcKey key);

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

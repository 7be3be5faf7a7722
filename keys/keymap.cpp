// The key table: a row for each key, and the lookups the hosts translate their keys through.
#include "keys/keymap.h"

#include <array>

#include "input/keycodes.h"
#include "texts/cp866.h"

namespace {
// Char and CtrlScan stay 0 in these rows: a text key's characters are in Plain and Shifted, and
// CtrlCharacter works out its code with Ctrl.
constexpr KeyInfo Text(PcKey k, std::uint8_t scan, char plain, char shifted, const char* dom) {
    return {k, scan, KeyKind::Text, 0, 0, plain, shifted, dom};
}
constexpr KeyInfo Control(PcKey k, std::uint8_t scan, std::uint8_t c, const char* dom) {
    return {k, scan, KeyKind::Control, c, 0, 0, 0, dom};
}
constexpr KeyInfo Function(PcKey k, std::uint8_t scan, const char* dom) {
    return {k, scan, KeyKind::Function, 0, 0, 0, 0, dom};
}
// A cursor key: its scan code, its code with Ctrl, and on the keypad the digit it types.
constexpr KeyInfo Cursor(PcKey k, std::uint8_t scan, std::uint8_t ctrl, std::uint8_t digit,
                         const char* dom) {
    // The arguments are not in KeyInfo's order: digit goes into Char and ctrl into CtrlScan.
    return {k, scan, KeyKind::Cursor, digit, ctrl, 0, 0, dom};
}
constexpr KeyInfo PadOperator(PcKey k, std::uint8_t scan, std::uint8_t c, const char* dom) {
    return {k, scan, KeyKind::PadOperator, c, 0, 0, 0, dom};
}

// Every key in PcKey's order. Function 00h's codes of the cursor keys with Ctrl: Left 73h,
// Right 74h, End 75h, PgDn 76h, Home 77h, PgUp 84h; the others have none.
constexpr std::array<KeyInfo, PcKeyCount> Keys = {{
    {PcKey::None, 0, KeyKind::None, 0, 0, 0, 0, ""},
    Control(PcKey::Esc, Scan::Esc, Char::Esc, "Escape"),
    Function(PcKey::F1, Scan::F1, "F1"),
    Function(PcKey::F2, Scan::F2, "F2"),
    Function(PcKey::F3, Scan::F3, "F3"),
    Function(PcKey::F4, 0x3E, "F4"),
    Function(PcKey::F5, 0x3F, "F5"),
    Function(PcKey::F6, 0x40, "F6"),
    Function(PcKey::F7, 0x41, "F7"),
    Function(PcKey::F8, 0x42, "F8"),
    Function(PcKey::F9, 0x43, "F9"),
    Function(PcKey::F10, 0x44, "F10"),
    Function(PcKey::F11, 0, "F11"),
    Function(PcKey::F12, 0, "F12"),
    Text(PcKey::Grave, 0x29, '`', '~', "Backquote"),
    Text(PcKey::D1, 0x02, '1', '!', "Digit1"),
    Text(PcKey::D2, 0x03, '2', '@', "Digit2"),
    Text(PcKey::D3, 0x04, '3', '#', "Digit3"),
    Text(PcKey::D4, 0x05, '4', '$', "Digit4"),
    Text(PcKey::D5, 0x06, '5', '%', "Digit5"),
    Text(PcKey::D6, 0x07, '6', '^', "Digit6"),
    Text(PcKey::D7, 0x08, '7', '&', "Digit7"),
    Text(PcKey::D8, 0x09, '8', '*', "Digit8"),
    Text(PcKey::D9, 0x0A, '9', '(', "Digit9"),
    Text(PcKey::D0, 0x0B, '0', ')', "Digit0"),
    Text(PcKey::Minus, Scan::Minus, '-', '_', "Minus"),
    Text(PcKey::Equals, 0x0D, '=', '+', "Equal"),
    Control(PcKey::Backspace, Scan::Backspace, Char::Backspace, "Backspace"),
    Control(PcKey::Tab, Scan::Tab, Char::Tab, "Tab"),
    Text(PcKey::Q, 0x10, 'q', 'Q', "KeyQ"),
    Text(PcKey::W, 0x11, 'w', 'W', "KeyW"),
    Text(PcKey::E, 0x12, 'e', 'E', "KeyE"),
    Text(PcKey::R, 0x13, 'r', 'R', "KeyR"),
    Text(PcKey::T, 0x14, 't', 'T', "KeyT"),
    Text(PcKey::Y, 0x15, 'y', 'Y', "KeyY"),
    Text(PcKey::U, 0x16, 'u', 'U', "KeyU"),
    Text(PcKey::I, 0x17, 'i', 'I', "KeyI"),
    Text(PcKey::O, 0x18, 'o', 'O', "KeyO"),
    Text(PcKey::P, 0x19, 'p', 'P', "KeyP"),
    Text(PcKey::LeftBracket, 0x1A, '[', '{', "BracketLeft"),
    Text(PcKey::RightBracket, 0x1B, ']', '}', "BracketRight"),
    Text(PcKey::Backslash, 0x2B, '\\', '|', "Backslash"),
    Text(PcKey::A, 0x1E, 'a', 'A', "KeyA"),
    Text(PcKey::S, 0x1F, 's', 'S', "KeyS"),
    Text(PcKey::D, 0x20, 'd', 'D', "KeyD"),
    Text(PcKey::F, 0x21, 'f', 'F', "KeyF"),
    Text(PcKey::G, 0x22, 'g', 'G', "KeyG"),
    Text(PcKey::H, 0x23, 'h', 'H', "KeyH"),
    Text(PcKey::J, 0x24, 'j', 'J', "KeyJ"),
    Text(PcKey::K, 0x25, 'k', 'K', "KeyK"),
    Text(PcKey::L, 0x26, 'l', 'L', "KeyL"),
    Text(PcKey::Semicolon, 0x27, ';', ':', "Semicolon"),
    Text(PcKey::Apostrophe, 0x28, '\'', '"', "Quote"),
    Control(PcKey::Enter, Scan::Enter, Char::Enter, "Enter"),
    Text(PcKey::Z, 0x2C, 'z', 'Z', "KeyZ"),
    Text(PcKey::X, 0x2D, 'x', 'X', "KeyX"),
    Text(PcKey::C, 0x2E, 'c', 'C', "KeyC"),
    Text(PcKey::V, 0x2F, 'v', 'V', "KeyV"),
    Text(PcKey::B, 0x30, 'b', 'B', "KeyB"),
    Text(PcKey::N, 0x31, 'n', 'N', "KeyN"),
    Text(PcKey::M, 0x32, 'm', 'M', "KeyM"),
    Text(PcKey::Comma, 0x33, ',', '<', "Comma"),
    Text(PcKey::Period, 0x34, '.', '>', "Period"),
    Text(PcKey::Slash, 0x35, '/', '?', "Slash"),
    Text(PcKey::NonUsBackslash, 0x56, 0, 0, "IntlBackslash"), // no such key on a US keyboard
    Text(PcKey::Space, Scan::Space, ' ', ' ', "Space"),
    Cursor(PcKey::Insert, 0x52, 0, 0, "Insert"),
    Cursor(PcKey::Delete, 0x53, 0, 0, "Delete"),
    Cursor(PcKey::Home, Scan::Home, 0x77, 0, "Home"),
    Cursor(PcKey::End, Scan::End, 0x75, 0, "End"),
    Cursor(PcKey::PageUp, Scan::PgUp, 0x84, 0, "PageUp"),
    Cursor(PcKey::PageDown, Scan::PgDn, 0x76, 0, "PageDown"),
    Cursor(PcKey::Up, Scan::Up, 0, 0, "ArrowUp"),
    Cursor(PcKey::Down, Scan::Down, 0, 0, "ArrowDown"),
    Cursor(PcKey::Left, Scan::Left, 0x73, 0, "ArrowLeft"),
    Cursor(PcKey::Right, Scan::Right, 0x74, 0, "ArrowRight"),
    Cursor(PcKey::Pad0, 0x52, 0, '0', "Numpad0"),
    Cursor(PcKey::Pad1, Scan::End, 0x75, '1', "Numpad1"),
    Cursor(PcKey::Pad2, Scan::Down, 0, '2', "Numpad2"),
    Cursor(PcKey::Pad3, Scan::PgDn, 0x76, '3', "Numpad3"),
    Cursor(PcKey::Pad4, Scan::Left, 0x73, '4', "Numpad4"),
    Cursor(PcKey::Pad5, 0x4C, 0, '5', "Numpad5"),
    Cursor(PcKey::Pad6, Scan::Right, 0x74, '6', "Numpad6"),
    Cursor(PcKey::Pad7, Scan::Home, 0x77, '7', "Numpad7"),
    Cursor(PcKey::Pad8, Scan::Up, 0, '8', "Numpad8"),
    Cursor(PcKey::Pad9, Scan::PgUp, 0x84, '9', "Numpad9"),
    Cursor(PcKey::PadPeriod, 0x53, 0, '.', "NumpadDecimal"),
    PadOperator(PcKey::PadSlash, 0x35, '/', "NumpadDivide"),
    PadOperator(PcKey::PadStar, Scan::PadStar, '*', "NumpadMultiply"),
    PadOperator(PcKey::PadMinus, Scan::PadMinus, '-', "NumpadSubtract"),
    PadOperator(PcKey::PadPlus, Scan::PadPlus, '+', "NumpadAdd"),
    Control(PcKey::PadEnter, Scan::Enter, Char::Enter, "NumpadEnter"),
}};

// KeyInfoOf uses the enumerator's value as an index, so a swapped row would give one key the codes
// of another. Evaluated at compile time, this also catches a forgotten row: the array's last
// element would then be zero-filled, and its Key would be None instead of PadEnter.
constexpr bool InPcKeyOrder() {
    for (int i = 0; i < PcKeyCount; ++i)
        if (Keys[i].Key != static_cast<PcKey>(i)) return false;
    return true;
}
static_assert(InPcKeyOrder(), "the key table lists every key in PcKey's order");

constexpr BiosKey Nothing{false, false, {0, 0}};

// TakesText is false in what this builds, so the character code is final, and a c of 0 means the
// key has no character.
constexpr BiosKey Code(std::uint8_t scan, std::uint8_t c = 0) {
    return {true, false, {scan, c}};
}

// Relies on Pad0 to PadPeriod standing together in PcKey; the decimal point counts as a digit
// here.
bool IsPadDigit(PcKey k) {
    return k >= PcKey::Pad0 && k <= PcKey::PadPeriod;
}

// The ASCII control character Ctrl gives with a text key: that of the key's character from 40h
// to 5Fh, unshifted or shifted (the letters, [ \ ] ^ _ and @); 0 for the other keys.
std::uint8_t CtrlCharacter(const KeyInfo& info) {
    // Both characters are tried because the one in range may be either. For C, 'c' (63h) is
    // outside and 'C' (43h) gives 3; for the 6 key, '^' (5Eh) gives 1Eh. The 2 key's '@' (40h)
    // gives 0, the same value as for a key with no control character.
    for (const char c : {info.Plain, info.Shifted})
        if (c >= 0x40 && c <= 0x5F) return static_cast<std::uint8_t>(c & 0x1F);
    return 0;
}

// Alt is tested before Ctrl, so with both held Ctrl has no effect. Alt+1 turns scan 02h into 78h
// and Alt+= turns 0Dh into 83h, while Alt+A keeps its scan code 1Eh; all have character code 0.
BiosKey TranslateText(const KeyInfo& info, KeyModifiers mods) {
    const std::uint8_t scan = info.Scan;
    if (mods.Alt) {
        // The digit row from 1 to = has scan codes of its own with Alt: 78h to 83h.
        if (scan >= 0x02 && scan <= 0x0D)
            return Code(static_cast<std::uint8_t>(scan - 0x02 + 0x78));
        return Code(scan);
    }
    if (mods.Ctrl) return Code(scan, CtrlCharacter(info));
    // Shift is not looked at here: the character depends on the user's layout, so it is left 0 and
    // TakesText tells the caller to supply it.
    return {true, true, {scan, 0}};
}

// The order of the tests settles combinations: Alt wins over the rest and drops the character, and
// Shift+Tab gives character 0 even with Ctrl held. Ctrl+Enter gives 10 instead of 13 and
// Ctrl+Backspace 127 instead of 8. Esc changes only with Alt.
BiosKey TranslateControl(const KeyInfo& info, KeyModifiers mods) {
    const PcKey key = info.Key;
    if (mods.Alt) return Code(info.Scan);
    if (key == PcKey::Tab && mods.Shift) return Code(info.Scan);
    if ((key == PcKey::Enter || key == PcKey::PadEnter) && mods.Ctrl) return Code(info.Scan, 10);
    if (key == PcKey::Backspace && mods.Ctrl) return Code(info.Scan, 127);
    return Code(info.Scan, info.Char);
}

BiosKey TranslateFunction(const KeyInfo& info, KeyModifiers mods) {
    // Holds for F1 to F10, whose scan codes are consecutive; F11 and F12 have scan code 0 and are
    // turned away in TranslateKey. The shifted sets adjoin without overlapping: F10 has n = 9 and
    // gives 5Dh with Shift, 67h with Ctrl and 71h with Alt.
    const int n = info.Scan - Scan::F1; // F1 is 0
    if (mods.Alt) return Code(static_cast<std::uint8_t>(0x68 + n));
    if (mods.Ctrl) return Code(static_cast<std::uint8_t>(0x5E + n));
    if (mods.Shift) return Code(static_cast<std::uint8_t>(0x54 + n));
    return Code(info.Scan);
}

BiosKey TranslateCursor(const KeyInfo& info, KeyModifiers mods) {
    // Shift reverses Num Lock on the keypad, hence the inequality: keypad 7 types '7' with either
    // one alone, and acts as Home with both or neither. The grey cursor keys ignore both.
    const bool digits = IsPadDigit(info.Key) && (mods.NumLock != mods.Shift);
    if (digits && !mods.Alt && !mods.Ctrl) return Code(info.Scan, info.Char);
    // Keypad 5 has no cursor meaning, so it is reported only when it types its digit, which the
    // line above has handled.
    if (info.Key == PcKey::Pad5) return Nothing;
    // Ctrl is tested before Alt, the reverse of the text keys: Ctrl+Alt+Left still gives 73h. A
    // CtrlScan of 0 means no report, as for Ctrl+Up.
    if (mods.Ctrl) return info.CtrlScan ? Code(info.CtrlScan) : Nothing;
    if (mods.Alt) return Nothing;
    return Code(info.Scan);
}

BiosKey TranslatePadOperator(const KeyInfo& info, KeyModifiers mods) {
    // With Ctrl or Alt these give codes of the enhanced keyboard only, which function 00h drops.
    if (mods.Alt || mods.Ctrl) return Nothing;
    return Code(info.Scan, info.Char);
}
} // namespace

const KeyInfo& KeyInfoOf(PcKey key) {
    const auto i = static_cast<std::size_t>(key);
    // A value outside the table falls back to row 0, the row of None, so the reference is valid
    // for any PcKey and such a key translates to Nothing.
    return Keys[i < Keys.size() ? i : 0];
}

const char* DomKeyCode(PcKey key) {
    return KeyInfoOf(key).Dom;
}

BiosKey TranslateKey(PcKey key, KeyModifiers mods) {
    const KeyInfo& info = KeyInfoOf(key);
    // Stops None, F11 and F12 before the switch; TranslateFunction would compute a meaningless
    // offset from a scan code of 0.
    if (info.Scan == 0) return Nothing;
    switch (info.Kind) {
    case KeyKind::Text: return TranslateText(info, mods);
    case KeyKind::Control: return TranslateControl(info, mods);
    case KeyKind::Function: return TranslateFunction(info, mods);
    case KeyKind::Cursor: return TranslateCursor(info, mods);
    case KeyKind::PadOperator: return TranslatePadOperator(info, mods);
    case KeyKind::None: break;
    }
    return Nothing;
}

bool TypesText(PcKey key) {
    const KeyInfo& info = KeyInfoOf(key);
    // Modifiers play no part. NonUsBackslash counts as a text key although its US characters are
    // 0, because another layout may give it some.
    return info.Scan != 0 && info.Kind == KeyKind::Text;
}

PcKey UsKeyFor(char c) {
    // Without this test a zero would match NonUsBackslash, whose Plain and Shifted are both 0.
    if (c == 0) return PcKey::None;
    // The first match in table order wins, so '\r' finds Enter and not PadEnter. Keypad rows of
    // the Cursor and PadOperator kinds are passed over: '7' finds D7, and '*' finds D8.
    for (const KeyInfo& k : Keys) {
        if (k.Kind == KeyKind::Text && (k.Plain == c || k.Shifted == c)) return k.Key;
        if (k.Kind == KeyKind::Control && k.Char == static_cast<std::uint8_t>(c)) return k.Key;
    }
    return PcKey::None;
}

Keystroke PlainKeystroke(PcKey key) {
    // The empty braces set every modifier to false, Num Lock included, so Pad7 gives scan code 47h
    // with character 0, and Pad5 gives {0, 0}.
    const BiosKey k = TranslateKey(key, {});
    if (!k.Reported) return {0, 0};
    if (!k.TakesText) return k.Key;
    // TranslateKey left the character open, so the US unshifted one fills it: PcKey::A gives 1Eh
    // with 'a'.
    return {k.Key.Scan, static_cast<std::uint8_t>(KeyInfoOf(key).Plain)};
}

BiosKey TranslateRightAltKey(PcKey key, KeyModifiers mods, char32_t text, char32_t own) {
    // The upper case of own is worked out for a to z only: with own 'q', both 'q' and 'Q' count as
    // the key's own text, and the press is then treated as Alt+Q.
    const bool ownText = text == own || (own >= 'a' && own <= 'z' && text == own - 'a' + 'A');
    if (TypesText(key) && text != 0 && !ownText) {
        const int c = UnicodeToCp866(text);
        // TakesText is false because the character is already converted to code page 866; the
        // caller must not replace it with the layout's text. The modifiers are not consulted on
        // this path.
        return {true, false, {KeyInfoOf(key).Scan, static_cast<std::uint8_t>(c > 0 ? c : 0)}};
    }
    // mods is a by-value copy, so setting Alt here does not reach the caller. A text key then
    // takes the Alt branch of TranslateText even when Ctrl is also set.
    mods.Alt = true;
    return TranslateKey(key, mods);
}

/*
 * Turns a key, named by its place on a US keyboard, and the modifiers held with it into the scan
 * code and character code that BIOS function 00h reports. One table gives each key's scan code,
 * its class and its name in a web page; the translation looks the key up there and branches on the
 * class, since the modifiers act differently in each. Where the character depends on the user's
 * layout, the result just says so and the caller supplies the text. Right Alt is handled apart:
 * text it typed through the layout is converted to code page 866, and otherwise the key goes
 * through the ordinary translation as an Alt key. Nothing is kept between calls.
 */
#include "host/keymap.h"

#include <array>

#include "input/keycodes.h"
#include "texts/cp866.h"

namespace {
// What the translation needs to know of one key. Kind picks the branch in TranslateKey, and with
// it the meaning of Char. A Scan of 0 means that function 00h reports nothing for the key,
// whatever its Kind.
struct KeyInfo {
    std::uint8_t Scan;
    std::uint8_t Kind; // 0 text, 1 control char, 2 function key, 3 cursor/keypad, 4 pad operator
    std::uint8_t Char; // control character, or the keypad's digit / operator
    const char* Dom;   // the key's KeyboardEvent.code in a web page
};

// Looked up by enumerator, so the order of PcKey does not matter here. A key added to the enum but
// not here falls to the default entry: it is never reported, does not type text and has an empty
// web name.
constexpr KeyInfo Info(PcKey k) {
    switch (k) {
    case PcKey::Esc: return {Scan::Esc, 1, Char::Esc, "Escape"};
    case PcKey::F1: return {Scan::F1, 2, 0, "F1"};
    case PcKey::F2: return {Scan::F2, 2, 0, "F2"};
    case PcKey::F3: return {Scan::F3, 2, 0, "F3"};
    case PcKey::F4: return {0x3E, 2, 0, "F4"};
    case PcKey::F5: return {0x3F, 2, 0, "F5"};
    case PcKey::F6: return {0x40, 2, 0, "F6"};
    case PcKey::F7: return {0x41, 2, 0, "F7"};
    case PcKey::F8: return {0x42, 2, 0, "F8"};
    case PcKey::F9: return {0x43, 2, 0, "F9"};
    case PcKey::F10: return {0x44, 2, 0, "F10"};
    case PcKey::F11: return {0, 2, 0, "F11"}; // function 00h knows no F11 and F12
    case PcKey::F12: return {0, 2, 0, "F12"};
    case PcKey::Grave: return {0x29, 0, 0, "Backquote"};
    case PcKey::D1: return {0x02, 0, 0, "Digit1"};
    case PcKey::D2: return {0x03, 0, 0, "Digit2"};
    case PcKey::D3: return {0x04, 0, 0, "Digit3"};
    case PcKey::D4: return {0x05, 0, 0, "Digit4"};
    case PcKey::D5: return {0x06, 0, 0, "Digit5"};
    case PcKey::D6: return {0x07, 0, 0, "Digit6"};
    case PcKey::D7: return {0x08, 0, 0, "Digit7"};
    case PcKey::D8: return {0x09, 0, 0, "Digit8"};
    case PcKey::D9: return {0x0A, 0, 0, "Digit9"};
    case PcKey::D0: return {0x0B, 0, 0, "Digit0"};
    case PcKey::Minus: return {Scan::Minus, 0, 0, "Minus"};
    case PcKey::Equals: return {0x0D, 0, 0, "Equal"};
    case PcKey::Backspace: return {Scan::Backspace, 1, Char::Backspace, "Backspace"};
    case PcKey::Tab: return {Scan::Tab, 1, Char::Tab, "Tab"};
    case PcKey::Q: return {0x10, 0, 0, "KeyQ"};
    case PcKey::W: return {0x11, 0, 0, "KeyW"};
    case PcKey::E: return {0x12, 0, 0, "KeyE"};
    case PcKey::R: return {0x13, 0, 0, "KeyR"};
    case PcKey::T: return {0x14, 0, 0, "KeyT"};
    case PcKey::Y: return {0x15, 0, 0, "KeyY"};
    case PcKey::U: return {0x16, 0, 0, "KeyU"};
    case PcKey::I: return {0x17, 0, 0, "KeyI"};
    case PcKey::O: return {0x18, 0, 0, "KeyO"};
    case PcKey::P: return {0x19, 0, 0, "KeyP"};
    case PcKey::LeftBracket: return {0x1A, 0, 0, "BracketLeft"};
    case PcKey::RightBracket: return {0x1B, 0, 0, "BracketRight"};
    case PcKey::Enter: return {Scan::Enter, 1, Char::Enter, "Enter"};
    case PcKey::A: return {0x1E, 0, 0, "KeyA"};
    case PcKey::S: return {0x1F, 0, 0, "KeyS"};
    case PcKey::D: return {0x20, 0, 0, "KeyD"};
    case PcKey::F: return {0x21, 0, 0, "KeyF"};
    case PcKey::G: return {0x22, 0, 0, "KeyG"};
    case PcKey::H: return {0x23, 0, 0, "KeyH"};
    case PcKey::J: return {0x24, 0, 0, "KeyJ"};
    case PcKey::K: return {0x25, 0, 0, "KeyK"};
    case PcKey::L: return {0x26, 0, 0, "KeyL"};
    case PcKey::Semicolon: return {0x27, 0, 0, "Semicolon"};
    case PcKey::Apostrophe: return {0x28, 0, 0, "Quote"};
    case PcKey::Backslash: return {0x2B, 0, 0, "Backslash"};
    case PcKey::Z: return {0x2C, 0, 0, "KeyZ"};
    case PcKey::X: return {0x2D, 0, 0, "KeyX"};
    case PcKey::C: return {0x2E, 0, 0, "KeyC"};
    case PcKey::V: return {0x2F, 0, 0, "KeyV"};
    case PcKey::B: return {0x30, 0, 0, "KeyB"};
    case PcKey::N: return {0x31, 0, 0, "KeyN"};
    case PcKey::M: return {0x32, 0, 0, "KeyM"};
    case PcKey::Comma: return {0x33, 0, 0, "Comma"};
    case PcKey::Period: return {0x34, 0, 0, "Period"};
    case PcKey::Slash: return {0x35, 0, 0, "Slash"};
    case PcKey::NonUsBackslash: return {0x56, 0, 0, "IntlBackslash"};
    case PcKey::Space: return {Scan::Space, 0, 0, "Space"};
    case PcKey::Home: return {Scan::Home, 3, 0, "Home"};
    case PcKey::Up: return {Scan::Up, 3, 0, "ArrowUp"};
    case PcKey::PageUp: return {Scan::PgUp, 3, 0, "PageUp"};
    case PcKey::Left: return {Scan::Left, 3, 0, "ArrowLeft"};
    case PcKey::Right: return {Scan::Right, 3, 0, "ArrowRight"};
    case PcKey::End: return {Scan::End, 3, 0, "End"};
    case PcKey::Down: return {Scan::Down, 3, 0, "ArrowDown"};
    case PcKey::PageDown: return {Scan::PgDn, 3, 0, "PageDown"};
    case PcKey::Insert: return {0x52, 3, 0, "Insert"};
    case PcKey::Delete: return {0x53, 3, 0, "Delete"};
    // The keypad keys share scan codes with the grey cursor keys, Pad0 with Insert at 0x52 for
    // instance. The digit in Char is used when the keypad is in its digit state; otherwise the key
    // reports just what its grey twin does.
    case PcKey::Pad7: return {Scan::Home, 3, '7', "Numpad7"};
    case PcKey::Pad8: return {Scan::Up, 3, '8', "Numpad8"};
    case PcKey::Pad9: return {Scan::PgUp, 3, '9', "Numpad9"};
    case PcKey::Pad4: return {Scan::Left, 3, '4', "Numpad4"};
    case PcKey::Pad5: return {0x4C, 3, '5', "Numpad5"};
    case PcKey::Pad6: return {Scan::Right, 3, '6', "Numpad6"};
    case PcKey::Pad1: return {Scan::End, 3, '1', "Numpad1"};
    case PcKey::Pad2: return {Scan::Down, 3, '2', "Numpad2"};
    case PcKey::Pad3: return {Scan::PgDn, 3, '3', "Numpad3"};
    case PcKey::Pad0: return {0x52, 3, '0', "Numpad0"};
    case PcKey::PadPeriod: return {0x53, 3, '.', "NumpadDecimal"};
    case PcKey::PadStar: return {Scan::PadStar, 4, '*', "NumpadMultiply"};
    case PcKey::PadMinus: return {Scan::PadMinus, 4, '-', "NumpadSubtract"};
    case PcKey::PadPlus: return {Scan::PadPlus, 4, '+', "NumpadAdd"};
    // The same scan code as the Slash key, but of Kind 4: its character is a fixed '/', while that
    // of Slash is left to the user's layout.
    case PcKey::PadSlash: return {0x35, 4, '/', "NumpadDivide"};
    case PcKey::PadEnter: return {Scan::Enter, 1, Char::Enter, "NumpadEnter"};
    default: return {0, 0, 0, ""};
    }
}

// Relies on Pad0 to Pad9 and PadPeriod standing together in PcKey, with nothing else among them.
// The period counts as a digit because NumLock switches it the same way.
bool IsPadDigit(PcKey k) {
    return k >= PcKey::Pad0 && k <= PcKey::PadPeriod;
}

// Function 00h's codes for the cursor keys with Ctrl held.
std::uint8_t CtrlCursor(std::uint8_t scan) {
    switch (scan) {
    case 0x4B: return 0x73;
    case 0x4D: return 0x74;
    case 0x4F: return 0x75;
    case 0x51: return 0x76;
    case 0x47: return 0x77;
    case 0x49: return 0x84;
    // 0 tells TranslateKey that the key has no code with Ctrl; Insert (0x52) and Delete (0x53) end
    // here.
    default: return 0;
    }
}
} // namespace

const char* DomKeyCode(PcKey key) {
    return Info(key).Dom;
}

// When several modifiers are held, the order of the tests decides: Alt comes before Ctrl, and Ctrl
// before Shift, except for the cursor keys, where Ctrl is tested before Alt.
BiosKey TranslateKey(PcKey key, KeyModifiers mods) {
    const KeyInfo info = Info(key);
    if (info.Scan == 0) return {false, false, {0, 0}};
    const std::uint8_t scan = info.Scan;
    switch (info.Kind) {
    case 0: // keys that type text
        if (mods.Alt) {
            // The digit row from 1 to = has scan codes of its own with Alt: 78h to 83h.
            if (scan >= 0x02 && scan <= 0x0D)
                return {true, false, {static_cast<std::uint8_t>(scan - 0x02 + 0x78), 0}};
            // The other text keys keep their scan code with Alt, and the character 0 tells them
            // from plain typing: Alt+Q gives 0x10 with 0.
            return {true, false, {scan, 0}};
        }
        if (mods.Ctrl) {
            // Ctrl with a letter types its control character; the letters' scan codes tell them.
            static constexpr std::array<std::uint8_t, 26> letters = {
                0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
            // The table lists scan codes in alphabetical order, so the index gives the character:
            // C has 0x2E, found at index 2, and Ctrl+C gives 3. The order must stay alphabetical.
            for (int i = 0; i < 26; ++i)
                if (letters[i] == scan)
                    return {true, false, {scan, static_cast<std::uint8_t>(i + 1)}};
            // And the five keys whose ASCII control characters follow the letters': [ \ ] 6 -.
            switch (scan) {
            case 0x1A: return {true, false, {scan, 0x1B}};
            case 0x2B: return {true, false, {scan, 0x1C}};
            case 0x1B: return {true, false, {scan, 0x1D}};
            case 0x07: return {true, false, {scan, 0x1E}};
            case 0x0C: return {true, false, {scan, 0x1F}};
            // Ctrl with any other text key, a comma or the digit 1 for instance, is still
            // reported, with character 0.
            default: return {true, false, {scan, 0}};
            }
        }
        // The character is left to the layout, and Shift is not looked at here because the text
        // typed already reflects it. The 0 is a placeholder.
        return {true, true, {scan, 0}};
    case 1: // Esc, Backspace, Tab, Enter
        if (mods.Alt) return {true, false, {scan, 0}};
        // Shift+Tab keeps the scan code of Tab but has character 0, which is how a reader tells it
        // from a plain Tab.
        if (key == PcKey::Tab && mods.Shift) return {true, false, {scan, 0}};
        if ((key == PcKey::Enter || key == PcKey::PadEnter) && mods.Ctrl)
            return {true, false, {scan, 10}};
        if (key == PcKey::Backspace && mods.Ctrl) return {true, false, {scan, 127}};
        return {true, false, {scan, info.Char}};
    case 2: // F1..F10
        // Each modifier has a run of ten codes, and the distance from 0x3B picks the place in it.
        // F4 (0x3E) is 3 along, so it gives 0x6B with Alt, 0x61 with Ctrl and 0x57 with Shift. F11
        // and F12 never get here, their scan code being 0.
        if (mods.Alt) return {true, false, {static_cast<std::uint8_t>(scan - 0x3B + 0x68), 0}};
        if (mods.Ctrl) return {true, false, {static_cast<std::uint8_t>(scan - 0x3B + 0x5E), 0}};
        if (mods.Shift) return {true, false, {static_cast<std::uint8_t>(scan - 0x3B + 0x54), 0}};
        return {true, false, {scan, 0}};
    case 3: { // cursor keys, grey or on the keypad
        // Shift inverts NumLock while it is held: Pad7 types '7' with just one of the two on, and
        // acts as Home with both or neither.
        const bool digits = IsPadDigit(key) && (mods.NumLock != mods.Shift);
        if (digits && !mods.Alt && !mods.Ctrl) return {true, false, {scan, info.Char}};
        // Pad5 has no cursor meaning, so outside the digit state it reports nothing. The test must
        // come before the last return of this case, which would report 0x4C.
        if (key == PcKey::Pad5) return {false, false, {0, 0}};
        if (mods.Ctrl) {
            const std::uint8_t c = CtrlCursor(scan);
            return c ? BiosKey{true, false, {c, 0}} : BiosKey{false, false, {0, 0}};
        }
        if (mods.Alt) return {false, false, {0, 0}};
        return {true, false, {scan, 0}};
    }
    default: // keypad * - + /
        // With Ctrl or Alt these give codes of the enhanced keyboard only, which function 00h
        // drops.
        if (mods.Alt || mods.Ctrl) return {false, false, {0, 0}};
        return {true, false, {scan, info.Char}};
    }
}

bool TypesText(PcKey key) {
    const KeyInfo info = Info(key);
    // The test of Scan is needed because the default entry has Kind 0 too; without it None would
    // count as a text key.
    return info.Scan != 0 && info.Kind == 0;
}

BiosKey TranslateRightAltKey(PcKey key, KeyModifiers mods, char32_t text, char32_t own) {
    // The key's own character, or its capital when it is a Latin letter, means that right Alt
    // chose no other text: with own 'e', both 'e' and 'E' count as own, while a euro sign does
    // not.
    const bool ownText = text == own || (own >= 'a' && own <= 'z' && text == own - 'a' + 'A');
    if (TypesText(key) && text != 0 && !ownText) {
        const int c = UnicodeToCp866(text);
        return {true, false, {Info(key).Scan, static_cast<std::uint8_t>(c > 0 ? c : 0)}};
    }
    // Right Alt did not select a character, so the key is translated as with Alt held. The
    // modifiers were passed by value, so the caller's stay unchanged.
    mods.Alt = true;
    return TranslateKey(key, mods);
}

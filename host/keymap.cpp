#include "host/keymap.h"

#include <array>

namespace {
struct KeyInfo {
    std::uint8_t Scan;
    std::uint8_t Kind; // 0 text, 1 control char, 2 function key, 3 cursor/keypad, 4 pad operator
    std::uint8_t Char; // control character, or the keypad's digit / operator
};

constexpr KeyInfo Info(PcKey k) {
    switch (k) {
    case PcKey::Esc: return {0x01, 1, 27};
    case PcKey::F1: return {0x3B, 2, 0};
    case PcKey::F2: return {0x3C, 2, 0};
    case PcKey::F3: return {0x3D, 2, 0};
    case PcKey::F4: return {0x3E, 2, 0};
    case PcKey::F5: return {0x3F, 2, 0};
    case PcKey::F6: return {0x40, 2, 0};
    case PcKey::F7: return {0x41, 2, 0};
    case PcKey::F8: return {0x42, 2, 0};
    case PcKey::F9: return {0x43, 2, 0};
    case PcKey::F10: return {0x44, 2, 0};
    case PcKey::Grave: return {0x29, 0, 0};
    case PcKey::D1: return {0x02, 0, 0};
    case PcKey::D2: return {0x03, 0, 0};
    case PcKey::D3: return {0x04, 0, 0};
    case PcKey::D4: return {0x05, 0, 0};
    case PcKey::D5: return {0x06, 0, 0};
    case PcKey::D6: return {0x07, 0, 0};
    case PcKey::D7: return {0x08, 0, 0};
    case PcKey::D8: return {0x09, 0, 0};
    case PcKey::D9: return {0x0A, 0, 0};
    case PcKey::D0: return {0x0B, 0, 0};
    case PcKey::Minus: return {0x0C, 0, 0};
    case PcKey::Equals: return {0x0D, 0, 0};
    case PcKey::Backspace: return {0x0E, 1, 8};
    case PcKey::Tab: return {0x0F, 1, 9};
    case PcKey::Q: return {0x10, 0, 0};
    case PcKey::W: return {0x11, 0, 0};
    case PcKey::E: return {0x12, 0, 0};
    case PcKey::R: return {0x13, 0, 0};
    case PcKey::T: return {0x14, 0, 0};
    case PcKey::Y: return {0x15, 0, 0};
    case PcKey::U: return {0x16, 0, 0};
    case PcKey::I: return {0x17, 0, 0};
    case PcKey::O: return {0x18, 0, 0};
    case PcKey::P: return {0x19, 0, 0};
    case PcKey::LeftBracket: return {0x1A, 0, 0};
    case PcKey::RightBracket: return {0x1B, 0, 0};
    case PcKey::Enter: return {0x1C, 1, 13};
    case PcKey::A: return {0x1E, 0, 0};
    case PcKey::S: return {0x1F, 0, 0};
    case PcKey::D: return {0x20, 0, 0};
    case PcKey::F: return {0x21, 0, 0};
    case PcKey::G: return {0x22, 0, 0};
    case PcKey::H: return {0x23, 0, 0};
    case PcKey::J: return {0x24, 0, 0};
    case PcKey::K: return {0x25, 0, 0};
    case PcKey::L: return {0x26, 0, 0};
    case PcKey::Semicolon: return {0x27, 0, 0};
    case PcKey::Apostrophe: return {0x28, 0, 0};
    case PcKey::Backslash: return {0x2B, 0, 0};
    case PcKey::Z: return {0x2C, 0, 0};
    case PcKey::X: return {0x2D, 0, 0};
    case PcKey::C: return {0x2E, 0, 0};
    case PcKey::V: return {0x2F, 0, 0};
    case PcKey::B: return {0x30, 0, 0};
    case PcKey::N: return {0x31, 0, 0};
    case PcKey::M: return {0x32, 0, 0};
    case PcKey::Comma: return {0x33, 0, 0};
    case PcKey::Period: return {0x34, 0, 0};
    case PcKey::Slash: return {0x35, 0, 0};
    case PcKey::NonUsBackslash: return {0x56, 0, 0};
    case PcKey::Space: return {0x39, 0, 0};
    case PcKey::Home: return {0x47, 3, 0};
    case PcKey::Up: return {0x48, 3, 0};
    case PcKey::PageUp: return {0x49, 3, 0};
    case PcKey::Left: return {0x4B, 3, 0};
    case PcKey::Right: return {0x4D, 3, 0};
    case PcKey::End: return {0x4F, 3, 0};
    case PcKey::Down: return {0x50, 3, 0};
    case PcKey::PageDown: return {0x51, 3, 0};
    case PcKey::Insert: return {0x52, 3, 0};
    case PcKey::Delete: return {0x53, 3, 0};
    case PcKey::Pad7: return {0x47, 3, '7'};
    case PcKey::Pad8: return {0x48, 3, '8'};
    case PcKey::Pad9: return {0x49, 3, '9'};
    case PcKey::Pad4: return {0x4B, 3, '4'};
    case PcKey::Pad5: return {0x4C, 3, '5'};
    case PcKey::Pad6: return {0x4D, 3, '6'};
    case PcKey::Pad1: return {0x4F, 3, '1'};
    case PcKey::Pad2: return {0x50, 3, '2'};
    case PcKey::Pad3: return {0x51, 3, '3'};
    case PcKey::Pad0: return {0x52, 3, '0'};
    case PcKey::PadPeriod: return {0x53, 3, '.'};
    case PcKey::PadStar: return {0x37, 4, '*'};
    case PcKey::PadMinus: return {0x4A, 4, '-'};
    case PcKey::PadPlus: return {0x4E, 4, '+'};
    case PcKey::PadSlash: return {0x35, 4, '/'};
    case PcKey::PadEnter: return {0x1C, 1, 13};
    default: return {0, 0, 0};
    }
}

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
    default: return 0;
    }
}
} // namespace

BiosKey TranslateKey(PcKey key, KeyModifiers mods) {
    const KeyInfo info = Info(key);
    if (info.Scan == 0) return {false, false, {0, 0}};
    const std::uint8_t scan = info.Scan;
    switch (info.Kind) {
    case 0: // keys that type text
        if (mods.Alt) return {true, false, {scan, 0}};
        if (mods.Ctrl) {
            // Ctrl with a letter types its control character; the letters' scan codes tell them.
            static constexpr std::array<std::uint8_t, 26> letters = {
                0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
            for (int i = 0; i < 26; ++i)
                if (letters[i] == scan)
                    return {true, false, {scan, static_cast<std::uint8_t>(i + 1)}};
            return {true, false, {scan, 0}};
        }
        return {true, true, {scan, 0}};
    case 1: // Esc, Backspace, Tab, Enter
        if (mods.Alt) return {true, false, {scan, 0}};
        if (key == PcKey::Tab && mods.Shift) return {true, false, {scan, 0}};
        if ((key == PcKey::Enter || key == PcKey::PadEnter) && mods.Ctrl)
            return {true, false, {scan, 10}};
        if (key == PcKey::Backspace && mods.Ctrl) return {true, false, {scan, 127}};
        return {true, false, {scan, info.Char}};
    case 2: // F1..F10
        if (mods.Alt) return {true, false, {static_cast<std::uint8_t>(scan - 0x3B + 0x68), 0}};
        if (mods.Ctrl) return {true, false, {static_cast<std::uint8_t>(scan - 0x3B + 0x5E), 0}};
        if (mods.Shift) return {true, false, {static_cast<std::uint8_t>(scan - 0x3B + 0x54), 0}};
        return {true, false, {scan, 0}};
    case 3: { // cursor keys, grey or on the keypad
        const bool digits = IsPadDigit(key) && (mods.NumLock != mods.Shift);
        if (digits && !mods.Alt && !mods.Ctrl) return {true, false, {scan, info.Char}};
        if (key == PcKey::Pad5) return {false, false, {0, 0}};
        if (mods.Ctrl) {
            const std::uint8_t c = CtrlCursor(scan);
            return c ? BiosKey{true, false, {c, 0}} : BiosKey{false, false, {0, 0}};
        }
        if (mods.Alt) return {false, false, {0, 0}};
        return {true, false, {scan, 0}};
    }
    default: // keypad * - + /
        if (mods.Alt) return {false, false, {0, 0}};
        return {true, false, {scan, info.Char}};
    }
}

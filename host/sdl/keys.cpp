// Key events of the window: the keys the host keeps for itself (F12, Scroll Lock, Alt+Enter),
// and the keystrokes of the rest. The mouse wheel gives keys too: a notch up is Size+, a notch
// down Size- (the emulated mouse driver has no wheel to report it to).
#include <string_view>

#include "host/sdl/replay.h"
#include "host/sdl/sdl_host.h"
#include "input/reports.h"
#include "texts/cp866.h"

namespace {
// Scancodes name places on the keyboard, not what the layout types there, so the same key gives
// the same PcKey in every layout. A key with no counterpart here gives None.
PcKey FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
        // The table spares the letters of PcKey from having to stand in alphabetical order. The
        // digits and function keys below are reached by adding an offset, so D1 to D9 and F1 to
        // F12 must each stay consecutive in PcKey: the scancode of 3 is 2 past that of 1 and gives
        // D1 + 2.
        static constexpr PcKey letters[26] = {
            PcKey::A, PcKey::B, PcKey::C, PcKey::D, PcKey::E, PcKey::F, PcKey::G,
            PcKey::H, PcKey::I, PcKey::J, PcKey::K, PcKey::L, PcKey::M, PcKey::N,
            PcKey::O, PcKey::P, PcKey::Q, PcKey::R, PcKey::S, PcKey::T, PcKey::U,
            PcKey::V, PcKey::W, PcKey::X, PcKey::Y, PcKey::Z};
        return letters[s - SDL_SCANCODE_A];
    }
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<PcKey>(static_cast<int>(PcKey::D1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<PcKey>(static_cast<int>(PcKey::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
    // SDL numbers 0 after 9, so the range from 1 to 9 above does not take it in.
    case SDL_SCANCODE_0: return PcKey::D0;
    case SDL_SCANCODE_ESCAPE: return PcKey::Esc;
    case SDL_SCANCODE_GRAVE: return PcKey::Grave;
    case SDL_SCANCODE_MINUS: return PcKey::Minus;
    case SDL_SCANCODE_EQUALS: return PcKey::Equals;
    case SDL_SCANCODE_BACKSPACE: return PcKey::Backspace;
    case SDL_SCANCODE_TAB: return PcKey::Tab;
    case SDL_SCANCODE_LEFTBRACKET: return PcKey::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return PcKey::RightBracket;
    case SDL_SCANCODE_BACKSLASH: return PcKey::Backslash;
    case SDL_SCANCODE_SEMICOLON: return PcKey::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return PcKey::Apostrophe;
    case SDL_SCANCODE_RETURN: return PcKey::Enter;
    case SDL_SCANCODE_COMMA: return PcKey::Comma;
    case SDL_SCANCODE_PERIOD: return PcKey::Period;
    case SDL_SCANCODE_SLASH: return PcKey::Slash;
    case SDL_SCANCODE_NONUSBACKSLASH: return PcKey::NonUsBackslash;
    case SDL_SCANCODE_SPACE: return PcKey::Space;
    case SDL_SCANCODE_INSERT: return PcKey::Insert;
    case SDL_SCANCODE_DELETE: return PcKey::Delete;
    case SDL_SCANCODE_HOME: return PcKey::Home;
    case SDL_SCANCODE_END: return PcKey::End;
    case SDL_SCANCODE_PAGEUP: return PcKey::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return PcKey::PageDown;
    case SDL_SCANCODE_UP: return PcKey::Up;
    case SDL_SCANCODE_DOWN: return PcKey::Down;
    case SDL_SCANCODE_LEFT: return PcKey::Left;
    case SDL_SCANCODE_RIGHT: return PcKey::Right;
    case SDL_SCANCODE_KP_0: return PcKey::Pad0;
    case SDL_SCANCODE_KP_1: return PcKey::Pad1;
    case SDL_SCANCODE_KP_2: return PcKey::Pad2;
    case SDL_SCANCODE_KP_3: return PcKey::Pad3;
    case SDL_SCANCODE_KP_4: return PcKey::Pad4;
    case SDL_SCANCODE_KP_5: return PcKey::Pad5;
    case SDL_SCANCODE_KP_6: return PcKey::Pad6;
    case SDL_SCANCODE_KP_7: return PcKey::Pad7;
    case SDL_SCANCODE_KP_8: return PcKey::Pad8;
    case SDL_SCANCODE_KP_9: return PcKey::Pad9;
    case SDL_SCANCODE_KP_PERIOD: return PcKey::PadPeriod;
    case SDL_SCANCODE_KP_DIVIDE: return PcKey::PadSlash;
    case SDL_SCANCODE_KP_MULTIPLY: return PcKey::PadStar;
    case SDL_SCANCODE_KP_MINUS: return PcKey::PadMinus;
    case SDL_SCANCODE_KP_PLUS: return PcKey::PadPlus;
    case SDL_SCANCODE_KP_ENTER: return PcKey::PadEnter;
    default: return PcKey::None;
    }
}

// Keeps the settled order; HandleEvents delivers the queue once the events at hand are taken in.
void Queue(const SettledKeys& settled) {
    for (int i = 0; i < settled.Count; ++i)
        Host.Keys.Add(settled.Keys[static_cast<std::size_t>(i)]);
}
} // namespace

// HandleEvents calls this after its last event too; otherwise a key that types nothing would wait
// until the next press.
void FlushPendingKey() {
    Queue(SettleKeyWithoutText(Host.Pending));
}

void OnKeyDown(const SDL_KeyboardEvent& e) {
    FlushPendingKey();
    // The modifiers the key was pressed with, not those of now: a program slow to take its
    // events finds the release of an Alt or a Ctrl already taken in beside the press.
    const auto mod = static_cast<SDL_Keymod>(e.keysym.mod);
    if (e.keysym.scancode == SDL_SCANCODE_F12) { // no command of the program's: the host's
        if (!e.repeat) SaveShownPicture();
        return;
    }
    if (RecipeKey(e)) return; // Ctrl+C, Ctrl+V: no command takes them, so the host may
    if (e.keysym.scancode == SDL_SCANCODE_SCROLLLOCK) {
        if (!e.repeat) BiosToggleScrollLock();
        return;
    }
    const bool alt = (mod & KMOD_ALT) != 0;
    if (alt &&
        (e.keysym.scancode == SDL_SCANCODE_RETURN || e.keysym.scancode == SDL_SCANCODE_KP_ENTER)) {
        if (!e.repeat) ToggleFullScreen();
        return;
    }
    ReportNumLock((mod & KMOD_NUM) != 0);
    KeyPress press;
    press.Key = FromScancode(e.keysym.scancode);
    press.Mods = {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, alt, (mod & KMOD_NUM) != 0};
    press.RightAlt = (mod & (KMOD_RALT | KMOD_MODE)) != 0 && (mod & KMOD_LALT) == 0;
    if (press.RightAlt) {
        const SDL_Keycode own = SDL_GetKeyFromScancode(e.keysym.scancode);
        press.Own = (own & SDLK_SCANCODE_MASK) ? 0 : static_cast<char32_t>(own);
    }
    Queue(PairKeyPress(Host.Pending, press));
}

void OnWheel(const SDL_MouseWheelEvent& e) {
    FlushPendingKey();
    const int notches = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.y : e.y;
    // Size+ and Size- are the keypad's plus and minus, the keys themselves (a recipe names them
    // Plus and Minus); where the program waits for text the wheel types no character, so a
    // text field takes nothing from it.
    const PcKey pad = notches > 0 ? PcKey::PadPlus : PcKey::PadMinus;
    const Keystroke plain = PlainKeystroke(pad);
    const Keystroke key{plain.Scan, Host.TextWanted ? std::uint8_t{0} : plain.Char};
    for (int i = 0; i < (notches < 0 ? -notches : notches); ++i) Host.Keys.Add(key);
}

// Only the first character of the text is used, as one press makes one keystroke. An empty text
// passes 0, which settles the waiting key without a character.
void OnText(const char* text) {
    const std::string_view s(text);
    std::size_t i = 0;
    Queue(PairKeyText(Host.Pending, s.empty() ? 0 : DecodeUtf8(s, i)));
}

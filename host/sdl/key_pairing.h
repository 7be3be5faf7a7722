// A key press and the text the window types for it come as two events: the press first, then
// the text (none for a key that types nothing in the layout, or when the input method keeps it).
// A key whose character comes from the layout waits for its text; the next press, or the end
// of the events at hand, settles it without one.
#pragma once

#include <array>
#include <cstdint>

#include "input/keycodes.h"
#include "keys/keymap.h"

// A key press as the window reports it.
struct KeyPress {
    PcKey Key = PcKey::None;
    KeyModifiers Mods{};
    // Right Alt (or the layout's mode switch) held without left Alt: AltGr on many layouts.
    bool RightAlt = false;
    char32_t Own = 0; // what the key types without modifiers (0: nothing)
};

// The press that waits for its text.
struct PendingKey {
    bool Waiting = false;
    bool RightAlt = false;
    Keystroke Key{};  // the keystroke of a plain press; its character comes with the text
    KeyPress Press{}; // the press with right Alt, translated once the text is known
};

// The keystrokes an event settles, in order (at most the waiting one and the new one).
struct SettledKeys {
    std::array<Keystroke, 2> Keys{};
    int Count = 0;
};

// A press: settles the key that waited (without text), then gives the press's keystroke, or
// keeps it waiting for its text.
SettledKeys PairKeyPress(PendingKey& pending, const KeyPress& press);

// The first character of a text event (0: an empty text). Text with no key waiting belongs to
// a key that has its character already, and gives nothing.
SettledKeys PairKeyText(PendingKey& pending, char32_t text);

// No text came: the waiting key goes as it is.
SettledKeys SettleKeyWithoutText(PendingKey& pending);

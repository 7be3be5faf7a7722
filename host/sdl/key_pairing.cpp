// Pairing a key press with the text the layout types for it, AltGr included.
#include "host/sdl/key_pairing.h"

#include "texts/cp866.h"

namespace {
void Append(SettledKeys& settled, Keystroke key) {
    // Stays inside the two places: Settle appends at most one keystroke, and PairKeyPress at most
    // one more.
    settled.Keys[static_cast<std::size_t>(settled.Count++)] = key;
}

// The waiting key with the character `text` the layout typed for it (0: none came).
void Settle(PendingKey& pending, char32_t text, SettledKeys& settled) {
    if (!pending.Waiting) return;
    pending.Waiting = false;
    if (pending.RightAlt) {
        const KeyPress& p = pending.Press;
        const BiosKey key = TranslateRightAltKey(p.Key, p.Mods, text, p.Own);
        if (key.Reported) Append(settled, key.Key);
        return;
    }
    const int c = text ? UnicodeToCp866(text) : -1;
    Keystroke key = pending.Key;
    // Without a text, or with one that gives no positive code, the key still goes, with its scan
    // code and character 0.
    key.Char = c > 0 ? static_cast<std::uint8_t>(c) : 0;
    Append(settled, key);
}
} // namespace

SettledKeys PairKeyPress(PendingKey& pending, const KeyPress& press) {
    SettledKeys settled;
    Settle(pending, 0, settled);
    if (press.RightAlt && TypesText(press.Key)) {
        pending = {true, true, {}, press};
        return settled;
    }
    const BiosKey key = TranslateKey(press.Key, press.Mods);
    if (!key.Reported) return settled;
    if (key.TakesText)
        pending = {true, false, key.Key, press};
    else
        Append(settled, key.Key);
    return settled;
}

SettledKeys PairKeyText(PendingKey& pending, char32_t text) {
    SettledKeys settled;
    Settle(pending, text, settled);
    return settled;
}

SettledKeys SettleKeyWithoutText(PendingKey& pending) {
    return PairKeyText(pending, 0);
}

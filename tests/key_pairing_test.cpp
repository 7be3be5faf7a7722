// The desktop window's pairing of key presses with the text the layout types for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sdl/key_pairing.h"

namespace {
// One step of a test's input. What decides which member counts: Pair reads Key only for Press,
// Typed only for Text, and neither for End.
struct Event {
    enum Kind { Press, Text, End } What;
    KeyPress Key{};
    char32_t Typed = 0;
};

Event Down(PcKey key, KeyModifiers mods = {}) {
    // Right Alt is not held and the key's own text is given as 0, so these presses stay out of the
    // AltGr cases.
    return {Event::Press, {key, mods, false, 0}};
}
// Right Alt held: AltGr on layouts that have it. `own` is what the key types by itself.
Event AltGr(PcKey key, char32_t own) {
    return {Event::Press, {key, {false, false, true, false}, true, own}};
}
Event Typed(char32_t c) {
    return {Event::Text, {}, c};
}
const Event EndOfEvents{Event::End};

// Feeds the events in order and collects the keystrokes as they settle. Nothing is settled after
// the last event, so a key still waiting then is missing from the result. A case without
// EndOfEvents thus shows that its last press or text settled the key by itself.
std::vector<Keystroke> Pair(const std::vector<Event>& events) {
    // Lives across the whole list, since a press may wait here for a later event, and starts fresh
    // for each case.
    PendingKey pending;
    std::vector<Keystroke> out;
    for (const Event& e : events) {
        const SettledKeys s = e.What == Event::Press  ? PairKeyPress(pending, e.Key)
                              : e.What == Event::Text ? PairKeyText(pending, e.Typed)
                                                      : SettleKeyWithoutText(pending);
        // Only the first Count entries are results; a press that starts to wait for its text adds
        // none.
        for (int i = 0; i < s.Count; ++i) out.push_back(s.Keys[static_cast<std::size_t>(i)]);
    }
    return out;
}

// Both numbers are decimal, so {0x1E, 'a'} becomes "30:97 " and an empty list an empty string.
std::string Show(const std::vector<Keystroke>& keys) {
    std::string s;
    for (const Keystroke& k : keys)
        s += std::to_string(k.Scan) + ":" + std::to_string(k.Char) + " ";
    return s;
}

TEST(KeyPairing, PressesTakeTheirTextUntilTheNextPressOrTheEnd) {
    const KeyModifiers ctrl{false, true, false, false};
    const struct Case {
        const char* What;
        std::vector<Event> Events;
        // A character of 0 means a key without text. In "an empty text" the 0 already settles A,
        // so the 'a' after it finds no key waiting and is dropped.
        std::vector<Keystroke> Keys;
    } cases[] = {
        {"a letter and its text", {Down(PcKey::A), Typed('a'), EndOfEvents}, {{0x1E, 'a'}}},
        {"the layout's text, not the key's", {Down(PcKey::Q), Typed('Z')}, {{0x10, 'Z'}}},
        {"Cyrillic text in code page 866", {Down(PcKey::F), Typed(U'\u0430')}, {{0x21, 0xA0}}},
        {"text code page 866 lacks", {Down(PcKey::E), Typed(U'\u20AC')}, {{0x12, 0}}},
        {"no text before the end", {Down(PcKey::A), EndOfEvents}, {{0x1E, 0}}},
        {"no text before the next press",
         {Down(PcKey::A), Down(PcKey::B), Typed('b'), EndOfEvents},
         {{0x1E, 0}, {0x30, 'b'}}},
        {"an empty text", {Down(PcKey::A), Typed(0), Typed('a')}, {{0x1E, 0}}},
        {"text with no key waiting", {Typed('x'), Down(PcKey::F1), Typed('y')}, {{0x3B, 0}}},
        {"a key that types no text goes at once", {Down(PcKey::F1)}, {{0x3B, 0}}},
        {"Ctrl with a letter at once", {Down(PcKey::A, ctrl)}, {{0x1E, 1}}},
        {"a key function 00h ignores", {Down(PcKey::F11), Typed('x'), EndOfEvents}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Show(Pair(c.Events)), Show(c.Keys)) << c.What;
}

// The text decides what Right Alt meant. For Q, whose own text is 'q', '@' differs and is kept,
// while 'q' and 'Q' both count as its own and give character 0.
TEST(KeyPairing, RightAltIsAltGrOnlyWhenTheLayoutTypesOtherText) {
    const struct Case {
        const char* What;
        std::vector<Event> Events;
        // On the digit row the scan code differs too: the 8 key gives 0x09 with AltGr text but
        // 0x7F as Alt.
        std::vector<Keystroke> Keys;
    } cases[] = {
        {"AltGr text", {AltGr(PcKey::Q, 'q'), Typed('@'), EndOfEvents}, {{0x10, '@'}}},
        {"AltGr text on the digit row", {AltGr(PcKey::D8, '8'), Typed('[')}, {{0x09, '['}}},
        {"the key's own text: Alt", {AltGr(PcKey::Q, 'q'), Typed('q')}, {{0x10, 0}}},
        {"the key's own capital: Alt", {AltGr(PcKey::Q, 'q'), Typed('Q')}, {{0x10, 0}}},
        {"no text: Alt", {AltGr(PcKey::Q, 'q'), EndOfEvents}, {{0x10, 0}}},
        {"no text on the digit row: Alt's own code",
         {AltGr(PcKey::D8, '8'), EndOfEvents},
         {{0x7F, 0}}},
        {"AltGr text code page 866 lacks", {AltGr(PcKey::E, 'e'), Typed(U'\u20AC')}, {{0x12, 0}}},
        {"a key that types no text: Alt at once", {AltGr(PcKey::F1, 0)}, {{0x68, 0}}},
        {"the next press settles it as Alt",
         {AltGr(PcKey::Q, 'q'), Down(PcKey::A), Typed('a')},
         {{0x10, 0}, {0x1E, 'a'}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Show(Pair(c.Events)), Show(c.Keys)) << c.What;
}
} // namespace

// Keystrokes the window has delivered but the BIOS buffer has no room for yet. A window hands
// over a burst of typing at once (a paste, a fast typist, a program that was held up), while the
// BIOS buffer holds 15 keystrokes and drops the rest. So the host keeps them here, in order, and
// at each poll moves into the buffer what fits; the program takes them one by one as it reads.
// A flush of the keyboard (the keys typed while a frame was drawn, the key that closed the Help
// window) drops these too: nothing typed before it acts afterwards.
#pragma once

#include <array>
#include <cstddef>

#include "input/reports.h"

struct KeyQueue {
    // Room for any burst a person or a desktop makes: a paste of several thousand characters,
    // or a key held at the fastest auto-repeat (about 30 a second) through minutes in which the
    // program was held up. Beyond it keystrokes are lost, as the BIOS loses them when its own
    // buffer is full. README tells the number.
    static constexpr std::size_t Capacity = 16384;

    std::array<Keystroke, Capacity> Keys{};
    std::size_t Head = 0;
    std::size_t Count = 0;

    bool Empty() const { return Count == 0; }
    // False when the queue is full and the keystroke is lost.
    bool Add(Keystroke key) {
        if (Count == Capacity) return false;
        Keys[(Head + Count) % Capacity] = key;
        ++Count;
        return true;
    }
    // Moves the oldest keystrokes into the BIOS buffer until it is full or the queue empty.
    void Deliver() {
        while (Count > 0 && BiosStoreKey(Keys[Head])) {
            Head = (Head + 1) % Capacity;
            --Count;
        }
    }
    void Forget() {
        Head = 0;
        Count = 0;
    }
};

// The left mouse button reported the way the BIOS repeats a held key: held at the first poll
// after a press (so no click is lost), then not until the repeat delay has passed, then at one
// poll in every repeat interval for as long as it stays down. One click is one command.
#pragma once

#include <cstdint>

#include "input/reports.h"

struct ButtonTypematic {
    static constexpr std::uint64_t DelayMs = 500;
    static constexpr std::uint64_t IntervalMs = 50;

    int Presses = 0; // presses not yet reported
    bool Down = false;
    std::uint64_t RepeatAt = 0;

    void Press() {
        ++Presses;
        Down = true;
    }
    void Release() { Down = false; }
    // Presses made while a frame was drawn count as little as the keys typed meanwhile.
    void Forget() { Presses = 0; }

    bool HeldAtPoll(std::uint64_t now) {
        if (Presses > 0) {
            --Presses;
            RepeatAt = now + DelayMs;
            return true;
        }
        if (Down && now >= RepeatAt) {
            RepeatAt = now + IntervalMs;
            return true;
        }
        return false;
    }
};

// The button word a host reports: the left button by the rule above, the right (bit 1) and
// the middle (bit 2) as they are.
struct HostButtons {
    ButtonTypematic Left;
    std::uint16_t Others = 0;

    void Change(std::uint16_t bit, bool down) {
        if (bit == 1) {
            down ? Left.Press() : Left.Release();
        } else {
            Others = static_cast<std::uint16_t>(down ? (Others | bit) : (Others & ~bit));
        }
    }
    std::uint16_t WordAtPoll(std::uint64_t now) {
        return static_cast<std::uint16_t>((Left.HeldAtPoll(now) ? 1 : 0) | Others);
    }
    // The window or the page has lost the focus (a blur, a hidden page): the buttons' releases
    // will go elsewhere, so every button goes up for the program now. The driver's button word
    // is none, the left button's repeat stops, and a press not yet reported is forgotten.
    void ReleaseAll() {
        Left = ButtonTypematic{};
        Others = 0;
        ReportButtons(0);
    }
};

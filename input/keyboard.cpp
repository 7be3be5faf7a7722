// The keyboard services the program calls, over the BIOS buffer and flag byte.
#include "input/keyboard.h"

#include "input/devices.h"
#include "recipe/recorder.h"
#include "shell/host.h"

namespace {
// Each call removes a whole keystroke, so ReadScanCode followed by ReadKeyChar reads two different
// keys; ReadKeystroke gets both codes of one.
Keystroke WaitForKeystroke() {
    while (!BiosKeyWaiting()) HostPoll(PollKind::KeyWait);
    return RecordKeyTaken(BiosTakeKey());
}
} // namespace

void FlushKeyboard() {
    // Polling comes first so that keystrokes the host stores during the poll are discarded too.
    HostPoll(PollKind::Flush);
    RecordFlush();
    while (BiosKeyWaiting()) BiosTakeKey();
}

bool KeyPressed() {
    // The poll gives the host its chance to store a key before the buffer is looked at; the key
    // stays there for a later read.
    HostPoll(PollKind::KeyCheck);
    return RecordKeySeen(BiosKeyWaiting());
}

std::uint8_t ReadScanCode() {
    return WaitForKeystroke().Scan;
}
std::uint8_t ReadKeyChar() {
    return WaitForKeystroke().Char;
}
Keystroke ReadKeystroke() {
    return WaitForKeystroke();
}

bool ScrollLockOn() {
    return (Bios.Flags & ScrollLockBit) != 0;
}
void SetScrollLock() {
    Bios.Flags = static_cast<std::uint8_t>(Bios.Flags | ScrollLockBit);
}
void ClearScrollLock() {
    Bios.Flags = static_cast<std::uint8_t>(Bios.Flags & ~ScrollLockBit);
}

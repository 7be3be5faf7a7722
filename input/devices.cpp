// The emulated input devices: the BIOS keystroke buffer, its flag byte and the mouse driver.
#include "input/devices.h"

#include "recipe/recorder.h"

BiosKeyboard Bios;
MouseDriver Mouse;

void ResetInputDevices() {
    Bios = BiosKeyboard{};
    Mouse = MouseDriver{};
}

bool BiosStoreKey(Keystroke key) {
    // The ring is full when advancing Tail would meet Head: with Head 0 and Tail 15, next is 0.
    // One place stays empty so that Head equal to Tail can only mean an empty buffer.
    const int next = (Bios.Tail + 1) % static_cast<int>(Bios.Buffer.size());
    if (next == Bios.Head) return false;
    Bios.Buffer[Bios.Tail] = key;
    Bios.Tail = next;
    return true;
}

bool BiosKeyWaiting() {
    return Bios.Head != Bios.Tail;
}

// Does not test for an empty ring, so call it only after BiosKeyWaiting returns true.
Keystroke BiosTakeKey() {
    const Keystroke key = Bios.Buffer[Bios.Head];
    Bios.Head = (Bios.Head + 1) % static_cast<int>(Bios.Buffer.size());
    return key;
}

int BiosKeysWaiting() {
    const int n = static_cast<int>(Bios.Buffer.size());
    // Adding n keeps the difference from going negative after Tail wraps: Head 14 and Tail 2 give
    // 4.
    return (Bios.Tail - Bios.Head + n) % n;
}

void BiosToggleScrollLock() {
    Bios.Flags ^= ScrollLockBit;
    RecordScrollLockPress();
}

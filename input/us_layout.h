// The US keyboard layout, the one of every replay and script: the keystroke a character types.
#pragma once

#include "input/keycodes.h"

// The keystroke a character types on the US keyboard (Enter, Backspace, Esc and Tab for '\r',
// '\b', '\x1b' and '\t'); a character of no key is the character alone.
Keystroke TypedKeystroke(char c);

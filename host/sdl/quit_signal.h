// SIGTERM, SIGINT and SIGHUP ask the program to end, as the window's close button does: the
// handler only notes it, and the host turns it into an orderly shut-down at its next poll.
#pragma once

#include <csignal>

extern volatile std::sig_atomic_t QuitSignalled;

// Installs the handlers; called first thing in main, so that no signal of these ends the
// program by itself.
void CatchQuitSignals();

// From now on a quit signal also wakes the window's event wait: the handler writes a byte into
// a pipe, which a helper thread turns into a quit event (a handler may not post events itself).
// Called once the window's events are there to wake.
void WakeOnQuitSignals();

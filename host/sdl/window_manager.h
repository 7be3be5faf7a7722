// Whether a window manager runs on the window's X display.
#pragma once

#include <SDL.h>

// Whether a window manager runs on the window's X display: SDL asks it for full screen,
// and without one the request is lost while SDL lays the window out for the full screen.
// Other displays always have one. libX11 is the one SDL has loaded already.
bool WindowManagerRuns(SDL_Window* window);

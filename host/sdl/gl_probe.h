// Whether the display's GL is drawn by a GPU. Loading GL costs the program tens of megabytes
// and, with Mesa's software rasteriser, a thread for each core, kept to the end: so the question
// is asked in a short-lived child process, and the program loads GL only to use it.
#pragma once

#include <SDL.h>

enum class GlKind {
    Gpu,      // a renderer that a GPU draws
    Software, // GL drawn by the CPU, or no GL renderer at all
    Unknown,  // not asked (another video driver than X11), or no answer
};

// Asks in a child process, before the program's own video subsystem starts (the child makes its
// own connection to the display). A quit signal meanwhile ends the wait: Software.
GlKind ProbeGlInChild();

// True when the renderer draws with the CPU: SDL's own software renderer, or GL done by Mesa's
// software rasterisers.
bool RendererIsSoftware(SDL_Renderer* renderer);

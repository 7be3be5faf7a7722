// Whether the display's GL is drawn by a GPU. Loading GL costs the program tens of megabytes
// and, with Mesa's software rasteriser, a thread for each core, kept to the end: so the question
// is asked in a short-lived child process, and the program loads GL only to use it. The window
// does not wait for the answer: it shows the page meanwhile, and takes the answer at its polls.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <sys/types.h>

enum class GlKind {
    Gpu,      // a renderer that a GPU draws
    Software, // GL drawn by the CPU, or no GL renderer at all
    Unknown,  // not asked (another video driver than X11), or no answer
    Asking,   // asked, not answered yet
};

// The child asking, and the pipe its answer comes through.
struct GlProbe {
    pid_t Child = -1;
    int Pipe = -1;
    std::uint64_t Until = 0; // the last moment its answer is waited for (SDL's ticks)
};

// Starts the child, before the program's own video subsystem starts (the child makes its own
// connection to the display): Asking, or Unknown when no child could be started.
GlKind StartGlProbe(GlProbe& probe, std::uint64_t now);

// The answer if it has come, without waiting: Asking while the child has said nothing and its
// time is not out. A child that takes too long is ended (a GL that hangs is not one to use).
GlKind TakeGlAnswer(GlProbe& probe, std::uint64_t now);

// True when the renderer draws with the CPU: SDL's own software renderer, or GL done by Mesa's
// software rasterisers.
bool RendererIsSoftware(SDL_Renderer* renderer);

// The desktop window's host: its one record and the pieces its files share. keys.cpp turns
// key events into keystrokes, present.cpp shows the page, window.cpp opens the window and
// keeps its title, poll.cpp takes in the events and answers the program's polls.
#pragma once

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>

#include "host/sdl/gl_probe.h"
#include "host/sdl/key_pairing.h"
#include "host/shown.h"
#include "keys/keyqueue.h"
#include "keys/typematic.h"
#include "picture/letterbox.h"
#include "shell/graphics.h"

// How the page reaches the window. A GPU renderer scales a texture; where GL is drawn by the
// CPU (no GPU: virtual machines, remote desktops, virtual X servers) writing the window's own
// pixels in one pass costs a small part of what the software GL spends on the same picture.
enum class PresentPath { Renderer, Surface };

// What PLOT3D_PRESENT asks for: a path, or the host's own choice.
enum class PresentChoice { Automatic, Renderer, Surface };

struct SdlHost {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr; // the page scaled to the renderer's output
    int TextureWidth = 0, TextureHeight = 0;
    PresentPath Path = PresentPath::Renderer;
    PresentChoice Choice = PresentChoice::Automatic;
    GlKind Gl = GlKind::Unknown; // what the display's GL is, when it was asked
    // The colours in the window surface's pixel format, and the format they were made for.
    std::array<std::uint32_t, 16> SurfacePalette{};
    std::uint32_t SurfaceBlack = 0;
    std::uint32_t SurfaceFormat = SDL_PIXELFORMAT_UNKNOWN;
    int SurfaceWidth = 0, SurfaceHeight = 0;
    std::string Title;
    bool TextWanted = false; // the program waits for typed text (it polls with KeyWait)
    std::string Note;        // shown in the title until NoteUntil
    std::uint64_t NoteUntil = 0;
    // Full screen made by the program itself (no window manager to do it), and the window's
    // place before it.
    bool OwnFullScreen = false;
    SDL_Rect WindowedPlace{};
    bool Open = false;
    bool QuitRequested = false;

    ShownScreen Shown;
    std::uint64_t LastPresent = 0;
    std::uint64_t FrameMs = 16;
    std::uint64_t LastTick = 0;

    // Since the program's last key poll: events taken in or a new button word (News), a mouse
    // poll (MouseRead); and the button word last reported.
    bool News = false;
    bool MouseRead = false;
    std::uint16_t LastWord = 0;

    PendingKey Pending; // a key whose character comes with the text event that follows it
    KeyQueue Keys;      // typed, not yet in the BIOS buffer
    HostButtons Buttons;
};

extern SdlHost Host;

// keys.cpp
void OnKeyDown(const SDL_KeyboardEvent& e);
void OnText(const char* text);
void OnWheel(const SDL_MouseWheelEvent& e);
// The key that waited for its text goes without it (at the end of the events at hand).
void FlushPendingKey();

// present.cpp
// The path PLOT3D_PRESENT asks for.
PresentChoice PresentChoiceFromEnvironment();
// Whether the window is made for GL (the renderer would otherwise make it anew).
bool WindowWantsGl();
// Chooses and opens the way to show the page; false with SDL's error set.
bool OpenPresentPath();
void DestroyRenderer();
// The rectangle of the window's output that shows the screen: 4:3, centred.
Letterbox ScreenRect();
// Output pixels per window coordinate (above 1 on HiDPI displays).
void OutputScale(double& sx, double& sy);
enum class Showing { UpToDate, Deferred };
// Shows the visual page and the title when they have changed, at most at the display's rate:
// Deferred when something is left to show at the next frame time.
Showing ShowPageWhenOutdated(std::uint64_t now);

// window.cpp
void ToggleFullScreen();
// F12: the picture into the pictures folder, and for two seconds the title says where.
void SaveShownPicture();
void UpdateTitle(std::uint64_t now);
void PointerToScreen(int wx, int wy);
// Ends the program in its orderly way (HostQuit) when the window was closed or a quit signal
// came (host/sdl/poll.cpp).
void QuitIfAsked();

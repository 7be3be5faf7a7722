// The real program's host: an SDL2 window showing the visual page at the 4:3 shape of the
// monitor the screen was made for, and the desktop's keyboard and mouse.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstring>
#include <ctime>
#include <string>

#include "host/keymap.h"
#include "host/keyqueue.h"
#include "host/letterbox.h"
#include "host/save_picture.h"
#include "host/sdl/quit_signal.h"
#include "host/sdl/window_manager.h"
#include "host/shown.h"
#include "host/title.h"
#include "host/typematic.h"
#include "input/devices.h"
#include "input/reports.h"
#include "shell/graphics.h"
#include "shell/host.h"
#include "texts/cp866.h"

namespace {
// The longest sleep while the program waits; any event ends it at once.
constexpr std::uint32_t IdleWaitMs = 50;
constexpr std::uint64_t TickMs = 10;
// Start-up tries of the video subsystem, and the pause between two: a busy X server refuses a
// fresh connection now and then.
constexpr int VideoTries = 6;
constexpr std::uint32_t VideoRetryMs = 200;
constexpr std::uint64_t NoteMs = 2000;

// How the page reaches the window. A GPU renderer scales a texture; where GL is drawn by the
// CPU (no GPU: virtual machines, remote desktops, virtual X servers) writing the window's own
// pixels in one pass costs a small part of what the software GL spends on the same picture.
enum class PresentPath { Renderer, Surface };

struct SdlHost {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;
    PresentPath Path = PresentPath::Renderer;
    // The colours in the window surface's pixel format, and the format they were made for.
    std::array<std::uint32_t, 16> SurfacePalette{};
    std::uint32_t SurfaceBlack = 0;
    std::uint32_t SurfaceFormat = SDL_PIXELFORMAT_UNKNOWN;
    int SurfaceWidth = 0, SurfaceHeight = 0;
    std::string Title;
    std::string Note; // shown in the title until NoteUntil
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

    // A key whose character comes with the text event that follows it.
    bool PendingKey = false;
    Keystroke Pending{};
    // Pressed with right Alt: AltGr's text when the layout types one, Alt otherwise.
    bool PendingRightAlt = false;
    PcKey PendingPcKey = PcKey::None;
    KeyModifiers PendingMods{};
    char32_t PendingOwn = 0; // what the key types without modifiers

    KeyQueue Keys; // typed, not yet in the BIOS buffer
    HostButtons Buttons;

    std::array<std::uint32_t, ScreenWidth * ScreenHeight> Pixels{};
};

SdlHost Host;

PcKey FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
        static constexpr PcKey letters[26] = {
            PcKey::A, PcKey::B, PcKey::C, PcKey::D, PcKey::E, PcKey::F, PcKey::G,
            PcKey::H, PcKey::I, PcKey::J, PcKey::K, PcKey::L, PcKey::M, PcKey::N,
            PcKey::O, PcKey::P, PcKey::Q, PcKey::R, PcKey::S, PcKey::T, PcKey::U,
            PcKey::V, PcKey::W, PcKey::X, PcKey::Y, PcKey::Z};
        return letters[s - SDL_SCANCODE_A];
    }
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<PcKey>(static_cast<int>(PcKey::D1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<PcKey>(static_cast<int>(PcKey::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
    case SDL_SCANCODE_0: return PcKey::D0;
    case SDL_SCANCODE_ESCAPE: return PcKey::Esc;
    case SDL_SCANCODE_GRAVE: return PcKey::Grave;
    case SDL_SCANCODE_MINUS: return PcKey::Minus;
    case SDL_SCANCODE_EQUALS: return PcKey::Equals;
    case SDL_SCANCODE_BACKSPACE: return PcKey::Backspace;
    case SDL_SCANCODE_TAB: return PcKey::Tab;
    case SDL_SCANCODE_LEFTBRACKET: return PcKey::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return PcKey::RightBracket;
    case SDL_SCANCODE_BACKSLASH: return PcKey::Backslash;
    case SDL_SCANCODE_SEMICOLON: return PcKey::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return PcKey::Apostrophe;
    case SDL_SCANCODE_RETURN: return PcKey::Enter;
    case SDL_SCANCODE_COMMA: return PcKey::Comma;
    case SDL_SCANCODE_PERIOD: return PcKey::Period;
    case SDL_SCANCODE_SLASH: return PcKey::Slash;
    case SDL_SCANCODE_NONUSBACKSLASH: return PcKey::NonUsBackslash;
    case SDL_SCANCODE_SPACE: return PcKey::Space;
    case SDL_SCANCODE_INSERT: return PcKey::Insert;
    case SDL_SCANCODE_DELETE: return PcKey::Delete;
    case SDL_SCANCODE_HOME: return PcKey::Home;
    case SDL_SCANCODE_END: return PcKey::End;
    case SDL_SCANCODE_PAGEUP: return PcKey::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return PcKey::PageDown;
    case SDL_SCANCODE_UP: return PcKey::Up;
    case SDL_SCANCODE_DOWN: return PcKey::Down;
    case SDL_SCANCODE_LEFT: return PcKey::Left;
    case SDL_SCANCODE_RIGHT: return PcKey::Right;
    case SDL_SCANCODE_KP_0: return PcKey::Pad0;
    case SDL_SCANCODE_KP_1: return PcKey::Pad1;
    case SDL_SCANCODE_KP_2: return PcKey::Pad2;
    case SDL_SCANCODE_KP_3: return PcKey::Pad3;
    case SDL_SCANCODE_KP_4: return PcKey::Pad4;
    case SDL_SCANCODE_KP_5: return PcKey::Pad5;
    case SDL_SCANCODE_KP_6: return PcKey::Pad6;
    case SDL_SCANCODE_KP_7: return PcKey::Pad7;
    case SDL_SCANCODE_KP_8: return PcKey::Pad8;
    case SDL_SCANCODE_KP_9: return PcKey::Pad9;
    case SDL_SCANCODE_KP_PERIOD: return PcKey::PadPeriod;
    case SDL_SCANCODE_KP_DIVIDE: return PcKey::PadSlash;
    case SDL_SCANCODE_KP_MULTIPLY: return PcKey::PadStar;
    case SDL_SCANCODE_KP_MINUS: return PcKey::PadMinus;
    case SDL_SCANCODE_KP_PLUS: return PcKey::PadPlus;
    case SDL_SCANCODE_KP_ENTER: return PcKey::PadEnter;
    default: return PcKey::None;
    }
}

// The size of what the window shows, in output pixels, asked anew each time: after a resize,
// a full-screen toggle or a move to a display of another density it is what is there now.
void OutputSize(int& w, int& h) {
    w = h = 0;
    if (Host.Path == PresentPath::Renderer) {
        SDL_GetRendererOutputSize(Host.Renderer, &w, &h);
    } else if (Host.SurfaceWidth > 0) {
        w = Host.SurfaceWidth; // the surface last drawn on: the pointer meets what is shown
        h = Host.SurfaceHeight;
    } else {
        SDL_GetWindowSizeInPixels(Host.Window, &w, &h);
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
}

// The rectangle of the window's output that shows the screen: 4:3, centred.
Letterbox ScreenRect() {
    int w, h;
    OutputSize(w, h);
    return LetterboxFor(w, h);
}

// Output pixels per window coordinate (above 1 on HiDPI displays).
void OutputScale(double& sx, double& sy) {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(Host.Window, &ww, &wh);
    OutputSize(ow, oh);
    sx = ww > 0 ? static_cast<double>(ow) / ww : 1.0;
    sy = wh > 0 ? static_cast<double>(oh) / wh : 1.0;
}

void PointerToScreen(int wx, int wy) {
    double sx, sy;
    OutputScale(sx, sy);
    const Letterbox r = ScreenRect();
    const double px = wx * sx - r.X, py = wy * sy - r.Y;
    ReportPointer(static_cast<int>(px * ScreenWidth / r.W),
                  static_cast<int>(py * ScreenHeight / r.H));
}

// Alt+Enter: full screen and back. Without a window manager the window itself is moved over
// the whole display and back to where it was.
void ToggleFullScreen() {
    if (Host.OwnFullScreen) {
        const SDL_Rect& r = Host.WindowedPlace;
        SDL_SetWindowSize(Host.Window, r.w, r.h);
        SDL_SetWindowPosition(Host.Window, r.x, r.y);
        Host.OwnFullScreen = false;
    } else if (SDL_GetWindowFlags(Host.Window) & SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowFullscreen(Host.Window, 0);
    } else if (WindowManagerRuns(Host.Window)) {
        SDL_SetWindowFullscreen(Host.Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_Rect& r = Host.WindowedPlace;
        SDL_GetWindowPosition(Host.Window, &r.x, &r.y);
        SDL_GetWindowSize(Host.Window, &r.w, &r.h);
        SDL_Rect display{0, 0, r.w, r.h};
        const int index = SDL_GetWindowDisplayIndex(Host.Window);
        SDL_GetDisplayBounds(index < 0 ? 0 : index, &display);
        SDL_SetWindowPosition(Host.Window, display.x, display.y);
        SDL_SetWindowSize(Host.Window, display.w, display.h);
        Host.OwnFullScreen = true;
    }
    Host.Shown.Stale = true;
}

// F12: the picture into the pictures folder, and for two seconds the title says where (or
// why not).
void SaveShownPicture() {
    Host.Note = SavePicture(Graphics.Pages[Graphics.VisualPage], std::time(nullptr));
    Host.NoteUntil = SDL_GetTicks64() + NoteMs;
}

// The pending key with the character `text` the window typed for it (0: none came).
void SettlePendingKey(char32_t text) {
    if (!Host.PendingKey) return;
    Host.PendingKey = false;
    if (Host.PendingRightAlt) {
        const BiosKey key =
            TranslateRightAltKey(Host.PendingPcKey, Host.PendingMods, text, Host.PendingOwn);
        if (key.Reported) Host.Keys.Add(key.Key);
        return;
    }
    const int c = text ? UnicodeToCp866(text) : -1;
    Host.Pending.Char = c > 0 ? static_cast<std::uint8_t>(c) : 0;
    Host.Keys.Add(Host.Pending);
}

void FlushPendingKey() {
    SettlePendingKey(0);
}

void OnKeyDown(const SDL_KeyboardEvent& e) {
    FlushPendingKey();
    const SDL_Keymod mod = SDL_GetModState();
    if (e.keysym.scancode == SDL_SCANCODE_F12) { // the old program ignored it
        if (!e.repeat) SaveShownPicture();
        return;
    }
    if (e.keysym.scancode == SDL_SCANCODE_SCROLLLOCK) {
        if (!e.repeat) BiosToggleScrollLock();
        return;
    }
    const bool alt = (mod & KMOD_ALT) != 0;
    if (alt &&
        (e.keysym.scancode == SDL_SCANCODE_RETURN || e.keysym.scancode == SDL_SCANCODE_KP_ENTER)) {
        if (!e.repeat) ToggleFullScreen();
        return;
    }
    ReportNumLock((mod & KMOD_NUM) != 0);
    const KeyModifiers mods{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, alt,
                            (mod & KMOD_NUM) != 0};
    const PcKey pc = FromScancode(e.keysym.scancode);
    // Right Alt (or the layout's mode switch) without left Alt: AltGr, if the text says so.
    const bool rightAlt = (mod & (KMOD_RALT | KMOD_MODE)) != 0 && (mod & KMOD_LALT) == 0;
    if (rightAlt && TypesText(pc)) {
        const SDL_Keycode own = SDL_GetKeyFromScancode(e.keysym.scancode);
        Host.PendingKey = true;
        Host.PendingRightAlt = true;
        Host.PendingPcKey = pc;
        Host.PendingMods = mods;
        Host.PendingOwn = (own & SDLK_SCANCODE_MASK) ? 0 : static_cast<char32_t>(own);
        return;
    }
    const BiosKey key = TranslateKey(pc, mods);
    if (!key.Reported) return;
    if (key.TakesText) {
        Host.PendingKey = true;
        Host.PendingRightAlt = false;
        Host.Pending = key.Key;
    } else {
        Host.Keys.Add(key.Key);
    }
}

void OnText(const char* text) {
    if (!Host.PendingKey) return; // text of a key that has its character already, or none
    const std::string_view s(text);
    std::size_t i = 0;
    SettlePendingKey(s.empty() ? 0 : DecodeUtf8(s, i));
}

bool HandleEvents(bool wait, std::uint32_t waitMs) {
    bool any = false;
    SDL_Event e;
    if (wait && SDL_WaitEventTimeout(nullptr, static_cast<int>(waitMs)) == 0) return false;
    while (SDL_PollEvent(&e)) {
        any = true;
        switch (e.type) {
        case SDL_QUIT: Host.QuitRequested = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) Host.QuitRequested = true;
            Host.Shown.Stale = true;
            break;
        case SDL_KEYDOWN: OnKeyDown(e.key); break;
        case SDL_TEXTINPUT: OnText(e.text.text); break;
        case SDL_MOUSEMOTION: PointerToScreen(e.motion.x, e.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            PointerToScreen(e.button.x, e.button.y);
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) Host.Buttons.Change(1, down);
            if (e.button.button == SDL_BUTTON_RIGHT) Host.Buttons.Change(2, down);
            if (e.button.button == SDL_BUTTON_MIDDLE) Host.Buttons.Change(4, down);
            break;
        }
        default: break;
        }
    }
    FlushPendingKey();
    Host.Keys.Deliver();
    return any;
}

void UpdateTitle(std::uint64_t now) {
    std::string title = now < Host.NoteUntil ? NoteTitle(Host.Note) : CurrentWindowTitle();
    if (title == Host.Title) return;
    // X11 converts the title through the C library's character type, and the program runs in
    // the "C" locale, where the dash is no character: for this call the type is UTF-8.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string previous = current ? current : "C";
    std::setlocale(LC_CTYPE, "C.UTF-8");
    SDL_SetWindowTitle(Host.Window, title.c_str());
    std::setlocale(LC_CTYPE, previous.c_str());
    Host.Title = std::move(title);
}

void DrawWithRenderer(const Page& p) {
    for (std::size_t i = 0; i < p.size(); ++i) Host.Pixels[i] = 0xFF000000u | EgaPalette[p[i] & 15];
    SDL_UpdateTexture(Host.Texture, nullptr, Host.Pixels.data(), ScreenWidth * 4);
    SDL_SetRenderDrawColor(Host.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Host.Renderer);
    const Letterbox r = ScreenRect();
    const SDL_Rect dst{r.X, r.Y, r.W, r.H};
    SDL_RenderCopy(Host.Renderer, Host.Texture, nullptr, &dst);
    SDL_RenderPresent(Host.Renderer);
}

// False when the window has no surface to draw on at present (it is tried again later).
bool DrawOnSurface(const Page& p) {
    SDL_Surface* s = SDL_GetWindowSurface(Host.Window);
    if (!s || s->format->BytesPerPixel != 4) return false;
    if (s->format->format != Host.SurfaceFormat) {
        for (int c = 0; c < 16; ++c)
            Host.SurfacePalette[c] = SDL_MapRGB(s->format, (EgaPalette[c] >> 16) & 255,
                                                (EgaPalette[c] >> 8) & 255, EgaPalette[c] & 255);
        Host.SurfaceBlack = SDL_MapRGB(s->format, 0, 0, 0);
        Host.SurfaceFormat = s->format->format;
    }
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    ScalePage(p.data(), Host.SurfacePalette.data(), Host.SurfaceBlack,
              static_cast<std::uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    Host.SurfaceWidth = s->w;
    Host.SurfaceHeight = s->h;
    return SDL_UpdateWindowSurface(Host.Window) == 0;
}

enum class Showing { UpToDate, Deferred };

// Shows the visual page and the title when they have changed, at most at the display's rate:
// Deferred when something is left to show at the next frame time.
Showing ShowPageWhenOutdated(std::uint64_t now) {
    UpdateTitle(now);
    if (!Host.Shown.Outdated()) return Showing::UpToDate;
    if (now - Host.LastPresent < Host.FrameMs) return Showing::Deferred;
    const Page& p = Graphics.Pages[Graphics.VisualPage];
    if (Host.Path == PresentPath::Renderer)
        DrawWithRenderer(p);
    else if (!DrawOnSurface(p))
        return Showing::Deferred;
    SDL_ShowCursor(ShownScreen::CursorVisible() ? SDL_ENABLE : SDL_DISABLE);
    Host.Shown.Record();
    Host.LastPresent = now;
    return Showing::UpToDate;
}

void QuitIfAsked() {
    if (Host.QuitRequested || QuitSignalled) {
        Host.QuitRequested = false;
        QuitSignalled = 0;
        throw HostQuit{};
    }
}
} // namespace

namespace {
// True when the renderer draws with the CPU: SDL's own software renderer, or GL done by Mesa's
// software rasterisers.
bool RendererIsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (!info.name || SDL_strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned GlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(GlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(name, soft)) return true;
    return false;
}

void DestroyRenderer() {
    if (Host.Texture) SDL_DestroyTexture(Host.Texture);
    if (Host.Renderer) SDL_DestroyRenderer(Host.Renderer);
    Host.Texture = nullptr;
    Host.Renderer = nullptr;
}

void CloseWindow() {
    DestroyRenderer();
    if (Host.Window) SDL_DestroyWindow(Host.Window);
    Host.Window = nullptr;
    Host.Open = false;
    Host.OwnFullScreen = false;
}

// A renderer of the given flags with its streaming texture; false with SDL's error set.
bool OpenRenderer(std::uint32_t flags) {
    Host.Renderer = SDL_CreateRenderer(Host.Window, -1, flags);
    if (Host.Renderer)
        Host.Texture = SDL_CreateTexture(Host.Renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight);
    if (Host.Texture) {
        Host.Path = PresentPath::Renderer;
        return true;
    }
    DestroyRenderer();
    return false;
}

// The window's own pixels, written by the program; false with SDL's error set.
bool OpenSurface() {
    SDL_Surface* s = SDL_GetWindowSurface(Host.Window);
    if (!s) return false;
    if (s->format->BytesPerPixel != 4) {
        SDL_SetError("the window's pixels have %d bytes", s->format->BytesPerPixel);
        return false;
    }
    Host.Path = PresentPath::Surface;
    Host.SurfaceFormat = SDL_PIXELFORMAT_UNKNOWN;
    Host.SurfaceWidth = Host.SurfaceHeight = 0;
    return true;
}

// The way to show the page: PLOT3D_PRESENT=renderer or =surface chooses one; otherwise a GPU
// renderer where there is one, else the window surface, and SDL's software renderer last.
bool OpenPresentPath() {
    const char* forced = SDL_getenv("PLOT3D_PRESENT");
    if (forced && SDL_strcmp(forced, "surface") == 0) return OpenSurface();
    if (OpenRenderer(0)) {
        if ((forced && SDL_strcmp(forced, "renderer") == 0) || !RendererIsSoftware(Host.Renderer))
            return true;
        DestroyRenderer();
        if (OpenSurface()) return true;
        return OpenRenderer(0);
    }
    if (forced && SDL_strcmp(forced, "renderer") == 0) return OpenRenderer(SDL_RENDERER_SOFTWARE);
    return OpenSurface() || OpenRenderer(SDL_RENDERER_SOFTWARE);
}

// The video subsystem, tried a few times: a fresh connection to a busy X server can fail
// although the server is there.
bool StartVideo() {
    for (int i = 0; i < VideoTries; ++i) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        SDL_Delay(VideoRetryMs);
    }
    return false;
}

std::string Failure(const char* what) {
    std::string line = what;
    const char* why = SDL_GetError();
    if (why && *why) (line += ": ") += why;
    return line;
}
} // namespace

bool HostOpenScreen() {
    SDL_SetMainReady();
    HostOpenFailure.clear();
    // No display to open a window on (a text console, an ssh session without X forwarding):
    // the screen cannot be opened. SDL is not asked, so it prints nothing of its own.
    const bool x11 = SDL_getenv("DISPLAY") != nullptr;
    const bool wayland = SDL_getenv("WAYLAND_DISPLAY") != nullptr;
    const bool chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (!x11 && !wayland && !chosen) return false;
    // Only an X display: SDL is sent there at once, and says nothing of other drivers.
    if (x11 && !wayland && !chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // The window's class is the application id, by which the desktop finds its launcher.
    SDL_SetHint(SDL_HINT_APP_NAME, PLOT3D_APP_ID);
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", PLOT3D_APP_ID, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", PLOT3D_APP_ID, 0);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window surface is the program's own pixels, not a texture of yet another renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!StartVideo()) {
        HostOpenFailure = Failure("the display could not be opened");
        return false;
    }
    // Without a display SDL falls back on drivers that show nothing; that is no screen.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!chosen && driver &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_Rect desk{0, 0, 1280, 1024};
    SDL_GetDisplayUsableBounds(0, &desk);
    int w = desk.w, h = desk.w * 3 / 4;
    if (h > desk.h) {
        h = desk.h;
        w = desk.h * 4 / 3;
    }
    // A window made for GL at once: the renderer would otherwise make the window anew, and for
    // a moment there would be two windows of the program.
    const char* forced = SDL_getenv("PLOT3D_PRESENT");
    const std::uint32_t gl = forced && SDL_strcmp(forced, "surface") == 0 ? 0 : SDL_WINDOW_OPENGL;
    Host.Window = SDL_CreateWindow("plot3d", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | gl);
    if (!Host.Window && gl) // no GL at all: a plain window, shown through its surface
        Host.Window = SDL_CreateWindow("plot3d", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                       h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!Host.Window) {
        HostOpenFailure = Failure("the window could not be opened");
        CloseWindow();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (!OpenPresentPath()) {
        HostOpenFailure = Failure("the window cannot be drawn on");
        CloseWindow();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    Host.Title = "plot3d";
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        Host.FrameMs =
            std::max<std::uint64_t>(1, 1000 / static_cast<std::uint64_t>(mode.refresh_rate));
    SDL_StartTextInput();
    StartPicturesFolderLookup(); // F12's folder, found before the first press
    Host.Open = true;
    Host.Shown.Stale = true;
    return true;
}

// The window goes; the video subsystem stays until the process ends, which follows at once.
// SDL wakes its waiting loop with a message to the window on a second connection to the X
// server, and one sent as the window is destroyed comes back as an error; quitting the subsystem
// reads that error with Xlib's default handler back in place, which ends the program with exit
// code 1. Ending the process closes the connections without reading it.
void HostCloseScreen() {
    CloseWindow();
}

void HostVisualPageChanged() {}

void HostMovePointer(int x, int y) {
    if (!Host.Open) return;
    double sx, sy;
    OutputScale(sx, sy);
    const Letterbox r = ScreenRect();
    const double px = r.X + (x + 0.5) * r.W / ScreenWidth,
                 py = r.Y + (y + 0.5) * r.H / ScreenHeight;
    SDL_WarpMouseInWindow(Host.Window, static_cast<int>(px / sx), static_cast<int>(py / sy));
}

std::uint16_t HostMouseButtons() {
    return 3;
}

void HostPoll(PollKind kind) {
    if (!Host.Open) return;
    bool any = HandleEvents(false, 0);
    const std::uint64_t now = SDL_GetTicks64();
    bool deferred = ShowPageWhenOutdated(now) == Showing::Deferred;
    QuitIfAsked();
    if (kind == PollKind::Flush) {
        Host.Keys.Forget();
        Host.Buttons.Left.Forget();
        return;
    }
    if (kind == PollKind::Mouse) {
        ReportButtons(Host.Buttons.WordAtPoll(now));
        return;
    }
    if (!any && !BiosKeyWaiting()) {
        // Nothing new while the program waits: sleep until something happens.
        std::uint64_t ms = IdleWaitMs;
        if (deferred) ms = std::min<std::uint64_t>(ms, Host.FrameMs);
        if (Host.Buttons.Left.Down)
            ms = std::min<std::uint64_t>(
                ms, Host.Buttons.Left.RepeatAt > now ? Host.Buttons.Left.RepeatAt - now : 1);
        if (HandleEvents(true, static_cast<std::uint32_t>(std::max<std::uint64_t>(ms, 1)))) {
            ShowPageWhenOutdated(SDL_GetTicks64());
            QuitIfAsked();
        }
    }
    Host.LastTick = now;
}

void HostDrawingTick() {
    if (!Host.Open) return;
    const std::uint64_t now = SDL_GetTicks64();
    if (now - Host.LastTick < TickMs) return;
    Host.LastTick = now;
    HandleEvents(false, 0);
    ShowPageWhenOutdated(now);
    QuitIfAsked();
}

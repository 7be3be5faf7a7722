// The window: opening it at the display's 4:3 size, full screen and back, the pointer's place in
// it, and its title.
#include <clocale>
#include <cstdio>
#include <ctime>

#include "host/sdl/quit_signal.h"
#include "host/sdl/replay.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/window_manager.h"
#include "host/title.h"
#include "input/reports.h"
#include "picture/save_picture.h"
#include "shell/host.h"

namespace {
// Start-up tries of the video subsystem, and the pause between two: a busy X server refuses a
// fresh connection now and then.
constexpr int VideoTries = 6;
constexpr std::uint32_t VideoRetryMs = 200;
constexpr std::uint64_t NoteMs = 2000;

void CloseWindow() {
    DestroyRenderer();
    if (Host.Window) SDL_DestroyWindow(Host.Window);
    Host.Window = nullptr;
    Host.Open = false;
    Host.OwnFullScreen = false;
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

// The program's icon (drawn at build time, as the installed ones are) on the window.
void SetIcon() {
#include "window_icon.inc"
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(IconRgb), IconSize, IconSize,
                                           24, IconSize * 3, SDL_PIXELFORMAT_RGB24);
    if (!icon) return;
    SDL_SetWindowIcon(Host.Window, icon);
    SDL_FreeSurface(icon);
}

// The window manager's frame is known once the window is shown: the window is made smaller,
// and placed, so that it fits the work area with its frame.
void FitFrameIn(const SDL_Rect& desk) {
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_PumpEvents();
    if (SDL_GetWindowBordersSize(Host.Window, &top, &left, &bottom, &right) != 0 ||
        top + left + bottom + right == 0)
        return;
    const int w = desk.w - left - right, h = desk.h - top - bottom;
    const Letterbox fit = LetterboxFor(w, h);
    SDL_SetWindowSize(Host.Window, fit.W, fit.H);
    SDL_SetWindowPosition(Host.Window, desk.x + left + (w - fit.W) / 2,
                          desk.y + top + (h - fit.H) / 2);
}

std::string Failure(const char* what) {
    std::string line = what;
    const char* why = SDL_GetError();
    if (why && *why) (line += ": ") += why;
    return line;
}

// The window and the video subsystem closed again, and the reason with SDL's words.
ScreenOpening GiveUp(const char* what) {
    ScreenOpening failed{false, Failure(what)};
    CloseWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return failed;
}
} // namespace

SdlHost Host;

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

void SaveShownPicture() {
    Host.Note = SavePicture(Graphics.Pages[Graphics.VisualPage], std::time(nullptr));
    Host.NoteUntil = SDL_GetTicks64() + NoteMs;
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

void PointerToScreen(int wx, int wy) {
    double sx, sy;
    OutputScale(sx, sy);
    const Letterbox r = ScreenRect();
    const double px = wx * sx - r.X, py = wy * sy - r.Y;
    ReportPointer(static_cast<int>(px * ScreenWidth / r.W),
                  static_cast<int>(py * ScreenHeight / r.H));
}

ScreenOpening HostOpenScreen() {
    if (Host.Open) return {true, {}}; // the program starts again in its window for a replay
    SDL_SetMainReady();
    // No display to open a window on (a text console, an ssh session without X forwarding):
    // the screen cannot be opened. SDL is not asked, so it prints nothing of its own.
    const bool x11 = SDL_getenv("DISPLAY") != nullptr;
    const bool wayland = SDL_getenv("WAYLAND_DISPLAY") != nullptr;
    const bool chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (!x11 && !wayland && !chosen) return {};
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
    Host.Choice = PresentChoiceFromEnvironment();
    // On X11 the path depends on the GL at hand: asked without loading it here.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool toX11 = chosen ? SDL_strcmp(asked, "x11") == 0 : !wayland;
    Host.Gl = Host.Choice == PresentChoice::Automatic && toX11 ? ProbeGlInChild() : GlKind::Unknown;
    if (!StartVideo()) return {false, Failure("the display could not be opened")};
    // Without a display SDL falls back on drivers that show nothing; that is no screen.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!chosen && driver &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return {};
    }
    SDL_Rect desk{0, 0, 1280, 1024};
    SDL_GetDisplayUsableBounds(0, &desk);
    const Letterbox size = LetterboxFor(desk.w, desk.h);
    // Wayland gives SDL's windows no surface of the program's own: the renderer it is.
    if (Host.Choice == PresentChoice::Surface && driver && SDL_strcmp(driver, "wayland") == 0) {
        std::fputs("plot3d: the window surface is not available on Wayland; drawing through the "
                   "renderer\n",
                   stderr);
        Host.Choice = PresentChoice::Renderer;
    }
    // A window made for GL at once: the renderer would otherwise make the window anew, and for
    // a moment there would be two windows of the program.
    const std::uint32_t gl = WindowWantsGl() ? SDL_WINDOW_OPENGL : 0;
    Host.Window = SDL_CreateWindow("plot3d", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.W,
                                   size.H, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | gl);
    if (!Host.Window && gl) // no GL at all: a plain window, shown through its surface
        Host.Window =
            SDL_CreateWindow("plot3d", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.W,
                             size.H, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!Host.Window) { return GiveUp("the window could not be opened"); }
    if (!OpenPresentPath()) { return GiveUp("the window cannot be drawn on"); }
    SetIcon();
    FitFrameIn(desk);
    Host.Title = "plot3d";
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        Host.FrameMs =
            std::max<std::uint64_t>(1, 1000 / static_cast<std::uint64_t>(mode.refresh_rate));
    SDL_StartTextInput();
    StartPicturesFolderLookup(); // F12's folder, found before the first press
    WakeOnQuitSignals();
    Host.Open = true;
    Host.Shown.Stale = true;
    return {true, {}};
}

// The window goes; the video subsystem stays until the process ends, which follows at once.
// SDL wakes its waiting loop with a message to the window on a second connection to the X
// server, and one sent as the window is destroyed comes back as an error; quitting the subsystem
// reads that error with Xlib's default handler back in place, which ends the program with exit
// code 1. Ending the process closes the connections without reading it.
void HostCloseScreen() {
    if (!ReplayRestarting()) CloseWindow();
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

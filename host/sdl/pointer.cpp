// The pointer in the window: a place in the window's coordinates as a screen pixel, a screen
// pixel as the place in the window the pointer is moved to, and the mouse's buttons.
#include "host/sdl/sdl_host.h"
#include "input/reports.h"
#include "shell/host.h"

void PointerToScreen(int wx, int wy) {
    double sx, sy;
    OutputScale(sx, sy);
    const Letterbox r = ScreenRect();
    const double px = wx * sx - r.X, py = wy * sy - r.Y;
    ReportPointer(static_cast<int>(px * ScreenWidth / r.W),
                  static_cast<int>(py * ScreenHeight / r.H));
}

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

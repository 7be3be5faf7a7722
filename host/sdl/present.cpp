// The ways the page reaches the window: a renderer's texture, or the window surface's own
// pixels written by the program.
#include <algorithm>

#include "host/sdl/gl_probe.h"
#include "host/sdl/sdl_host.h"

namespace {
// The renderer's streaming texture, of the size of its output; false with SDL's error set.
bool MakeTexture(int w, int h) {
    if (Host.Texture && Host.TextureWidth == w && Host.TextureHeight == h) return true;
    if (Host.Texture) SDL_DestroyTexture(Host.Texture);
    Host.Texture = SDL_CreateTexture(Host.Renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, w, h);
    Host.TextureWidth = Host.Texture ? w : 0;
    Host.TextureHeight = Host.Texture ? h : 0;
    return Host.Texture != nullptr;
}

// A renderer of the given flags with its streaming texture; false with SDL's error set.
bool OpenRenderer(std::uint32_t flags) {
    Host.Renderer = SDL_CreateRenderer(Host.Window, -1, flags);
    int w = 0, h = 0;
    if (Host.Renderer && SDL_GetRendererOutputSize(Host.Renderer, &w, &h) == 0 &&
        MakeTexture(std::max(w, 1), std::max(h, 1))) {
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

// The page scaled by the program into a texture of the output's size, copied one to one: the
// renderer's own scaler picks other pixels than the window surface's rule now and then.
// False when there is no texture to draw on at present (it is tried again later).
bool DrawWithRenderer(const Page& p) {
    int w, h;
    OutputSize(w, h);
    if (!MakeTexture(w, h)) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(Host.Texture, nullptr, &pixels, &pitch) != 0) return false;
    static const std::array<std::uint32_t, 16> Argb = [] {
        std::array<std::uint32_t, 16> a{};
        for (std::size_t c = 0; c < a.size(); ++c) a[c] = 0xFF000000u | EgaPalette[c];
        return a;
    }();
    ScalePage(p.data(), Argb.data(), 0xFF000000u, static_cast<std::uint32_t*>(pixels), w, h,
              pitch / 4);
    SDL_UnlockTexture(Host.Texture);
    SDL_RenderCopy(Host.Renderer, Host.Texture, nullptr, nullptr);
    SDL_RenderPresent(Host.Renderer);
    return true;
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
} // namespace

PresentChoice PresentChoiceFromEnvironment() {
    const char* forced = SDL_getenv("PLOT3D_PRESENT");
    if (!forced) return PresentChoice::Automatic;
    if (SDL_strcmp(forced, "surface") == 0) return PresentChoice::Surface;
    if (SDL_strcmp(forced, "renderer") == 0) return PresentChoice::Renderer;
    return PresentChoice::Automatic;
}

bool WindowWantsGl() {
    if (Host.Choice == PresentChoice::Automatic)
        return Host.Gl != GlKind::Software && Host.Gl != GlKind::Asking;
    return Host.Choice != PresentChoice::Surface;
}

void DestroyRenderer() {
    if (Host.Texture) SDL_DestroyTexture(Host.Texture);
    if (Host.Renderer) SDL_DestroyRenderer(Host.Renderer);
    Host.Texture = nullptr;
    Host.Renderer = nullptr;
    Host.TextureWidth = Host.TextureHeight = 0;
}

// PLOT3D_PRESENT=renderer or =surface chooses one; otherwise a GPU renderer where there is one,
// else the window surface, and SDL's software renderer last. Where the child has found no GPU,
// GL is not tried again; while it is still asking, the window surface shows the page.
bool OpenPresentPath() {
    const PresentChoice choice = Host.Choice;
    if (choice == PresentChoice::Surface) return OpenSurface();
    if (choice == PresentChoice::Automatic &&
        (Host.Gl == GlKind::Software || Host.Gl == GlKind::Asking))
        return OpenSurface() || OpenRenderer(SDL_RENDERER_SOFTWARE);
    if (OpenRenderer(0)) {
        if (choice == PresentChoice::Renderer || !RendererIsSoftware(Host.Renderer)) return true;
        DestroyRenderer();
        if (OpenSurface()) return true;
        return OpenRenderer(0);
    }
    if (choice == PresentChoice::Renderer) return OpenRenderer(SDL_RENDERER_SOFTWARE);
    return OpenSurface() || OpenRenderer(SDL_RENDERER_SOFTWARE);
}

Letterbox ScreenRect() {
    int w, h;
    OutputSize(w, h);
    return LetterboxFor(w, h);
}

void OutputScale(double& sx, double& sy) {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(Host.Window, &ww, &wh);
    OutputSize(ow, oh);
    sx = ww > 0 ? static_cast<double>(ow) / ww : 1.0;
    sy = wh > 0 ? static_cast<double>(oh) / wh : 1.0;
}

void TakeInGlAnswer(std::uint64_t now) {
    if (Host.Gl != GlKind::Asking) return;
    Host.Gl = TakeGlAnswer(Host.Probe, now);
    if (Host.Gl != GlKind::Gpu) return;
    // SDL makes the window anew for GL, in the same place and with the same title.
    DestroyRenderer();
    if (!OpenRenderer(0) || RendererIsSoftware(Host.Renderer)) {
        DestroyRenderer();
        if (!OpenSurface()) OpenRenderer(SDL_RENDERER_SOFTWARE);
    }
    DressWindow();
    Host.Shown.Stale = true;
}

Showing ShowPageWhenOutdated(std::uint64_t now) {
    TakeInGlAnswer(now);
    UpdateTitle(now);
    if (!Host.Shown.Outdated()) return Showing::UpToDate;
    if (now - Host.LastPresent < Host.FrameMs) return Showing::Deferred;
    const Page& p = Graphics.Pages[Graphics.VisualPage];
    if (!(Host.Path == PresentPath::Renderer ? DrawWithRenderer(p) : DrawOnSurface(p)))
        return Showing::Deferred;
    SDL_ShowCursor(ShownScreen::CursorVisible() ? SDL_ENABLE : SDL_DISABLE);
    Host.Shown.Record();
    Host.LastPresent = now;
    return Showing::UpToDate;
}

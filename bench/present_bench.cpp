// What a shown frame costs in a real window, in both ways the program shows it: the
// renderer (GL where there is one: a streaming texture of the output's size that the program
// scales the page into, copied one to one) and the window surface written by the program.
// `renderer-sdl-scaled` is the renderer scaling a 640 x 200 texture itself, for comparison. The CPU
// time is the whole process's, the renderer's threads included. Needs a display (DISPLAY); on a
// virtual X server the renderer is the software GL the surface path is made for.
//
//   DISPLAY=:N build/plot3d_present_bench
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "picture/letterbox.h"
#include "shell/graphics.h"

namespace {
// Times the showing of one fixed test page in a real SDL window, by three routes at two window
// sizes. `main` registers the runs; each opens its window, prepares its texture or surface and its
// colours outside the timed loop, then presents the same page once per iteration. A failed setup
// marks the run as skipped with SDL's error, and every exit after `OpenWindow` goes through
// `Close`, so that one run's window does not outlive it.
Page TestPage() {
    Page page;
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 7 / 5);
    return page;
}

// Returns null on failure, with the run already marked as skipped. The video subsystem may be up
// even then, so callers still hand the null to `Close`.
SDL_Window* OpenWindow(benchmark::State& state, int w, int h) {
    // Set before the window and its surface exist: "0" keeps SDL from backing the window surface
    // with a renderer, which would blur the two paths being compared.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow("plot3d bench", 0, 0, w, h, 0);
    if (!window) state.SkipWithError(SDL_GetError());
    SDL_PumpEvents();
    return window;
}

void Close(SDL_Window* window) {
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void ShowWithRenderer(benchmark::State& state, int w, int h, bool sdlScales) {
    SDL_Window* window = OpenWindow(state, w, h);
    if (!window) return Close(window);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    // These stay 0 without a renderer, and then no texture is made from them.
    int ow = 0, oh = 0;
    if (renderer) SDL_GetRendererOutputSize(renderer, &ow, &oh);
    SDL_Texture* texture =
        renderer
            ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                sdlScales ? ScreenWidth : ow, sdlScales ? ScreenHeight : oh)
            : nullptr;
    // One test covers both failures, since a missing renderer also leaves the texture null.
    if (!texture) {
        state.SkipWithError(SDL_GetError());
        if (renderer) SDL_DestroyRenderer(renderer);
        return Close(window);
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    state.SetLabel(info.name);
    const Page page = TestPage();
    std::vector<std::uint32_t> pixels(page.size());
    std::uint32_t argb[16];
    for (int c = 0; c < 16; ++c) argb[c] = 0xFF000000u | EgaPalette[c];
    for (auto _ : state) {
        if (!sdlScales) {
            void* out = nullptr;
            int pitch = 0;
            // Locked pixels are write-only and may not hold the last frame, so the whole output is
            // written anew each time. The pitch comes back in bytes and can exceed the row's
            // width; a pitch of 5120 is 1280 pixels.
            SDL_LockTexture(texture, nullptr, &out, &pitch);
            ScalePage(page.data(), argb, 0xFF000000u, static_cast<std::uint32_t*>(out), ow, oh,
                      pitch / 4);
            SDL_UnlockTexture(texture);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
            continue;
        }
        for (std::size_t i = 0; i < page.size(); ++i)
            pixels[i] = 0xFF000000u | EgaPalette[page[i] & 15];
        SDL_UpdateTexture(texture, nullptr, pixels.data(), ScreenWidth * 4);
        // The page may not cover the whole output, and the back buffer's content is undefined
        // after a present, so the rest is cleared to black every frame.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const Letterbox r = LetterboxFor(ow, oh);
        const SDL_Rect dst{r.X, r.Y, r.W, r.H};
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    Close(window);
}

void ShowOnSurface(benchmark::State& state, int w, int h) {
    SDL_Window* window = OpenWindow(state, w, h);
    if (!window) return Close(window);
    SDL_Surface* s = SDL_GetWindowSurface(window);
    // Pixels are written below as 32-bit values, so any other depth is turned away. The surface
    // belongs to the window and is not freed here.
    if (!s || s->format->BytesPerPixel != 4) {
        state.SkipWithError(s ? "the surface has no 32-bit pixels" : SDL_GetError());
        return Close(window);
    }
    std::uint32_t palette[16];
    // Unlike the fixed ARGB texture, the surface has its own channel order, so each 0xRRGGBB entry
    // is split and mapped: 0xAA5500 gives 170, 85, 0.
    for (int c = 0; c < 16; ++c)
        palette[c] = SDL_MapRGB(s->format, (EgaPalette[c] >> 16) & 255, (EgaPalette[c] >> 8) & 255,
                                EgaPalette[c] & 255);
    const Page page = TestPage();
    for (auto _ : state) {
        // Fetched anew each frame because SDL invalidates the old pointer when the window is
        // resized.
        s = SDL_GetWindowSurface(window);
        ScalePage(page.data(), palette, SDL_MapRGB(s->format, 0, 0, 0),
                  static_cast<std::uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4);
        SDL_UpdateWindowSurface(window);
    }
    Close(window);
}
} // namespace

int main(int argc, char** argv) {
    // Needed since SDL_MAIN_HANDLED leaves `main` to this program, without SDL's own startup.
    SDL_SetMainReady();
    for (const auto& [w, h] : {std::pair{1280, 960}, std::pair{1600, 1200}}) {
        const std::string size = "/" + std::to_string(w) + "x" + std::to_string(h);
        // The library copies the name, so the temporary string may go. Wall time sets the
        // iteration count, as waiting for the display uses little CPU.
        benchmark::RegisterBenchmark(("window/renderer" + size).c_str(), ShowWithRenderer, w, h,
                                     false)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
        benchmark::RegisterBenchmark(("window/renderer-sdl-scaled" + size).c_str(),
                                     ShowWithRenderer, w, h, true)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
        benchmark::RegisterBenchmark(("window/surface" + size).c_str(), ShowOnSurface, w, h)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

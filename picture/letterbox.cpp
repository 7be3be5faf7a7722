// The 4:3 fit of the screen in a window, and the page scaled into any output's pixels.
#include "picture/letterbox.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "shell/graphics.h"

Letterbox LetterboxFor(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    int dw = w, dh = w * 3 / 4;
    if (dh > h) {
        dh = h;
        dw = h * 4 / 3;
    }
    dw = std::max(dw, 1); // a picture of a pixel at least, centred as it is
    dh = std::max(dh, 1);
    return {(w - dw) / 2, (h - dh) / 2, dw, dh};
}

void ScalePage(const std::uint8_t* page, const std::uint32_t* palette, std::uint32_t black,
               std::uint32_t* out, int w, int h, int pitch) {
    if (w <= 0 || h <= 0) return;
    const Letterbox r = LetterboxFor(w, h);
    auto fillRow = [&](std::uint32_t* row, int from, int to) {
        std::fill(row + from, row + to, black);
    };
    for (int y = 0; y < r.Y; ++y) fillRow(out + static_cast<std::ptrdiff_t>(y) * pitch, 0, w);
    for (int y = r.Y + r.H; y < h; ++y) fillRow(out + static_cast<std::ptrdiff_t>(y) * pitch, 0, w);

    // Runs of equal source columns: how many output pixels each screen column covers.
    static thread_local std::vector<std::uint16_t> runs;
    runs.assign(ScreenWidth, 0);
    for (int x = 0; x < r.W; ++x)
        ++runs[static_cast<std::size_t>(PagePixelUnder(x, r.W, ScreenWidth))];

    int y = r.Y;
    for (int sy = 0; sy < ScreenHeight && y < r.Y + r.H; ++sy) {
        // The output rows whose centres fall on screen row sy.
        int last = y;
        while (last < r.Y + r.H && PagePixelUnder(last - r.Y, r.H, ScreenHeight) == sy) ++last;
        if (last == y) continue;
        std::uint32_t* first = out + static_cast<std::ptrdiff_t>(y) * pitch;
        fillRow(first, 0, r.X);
        fillRow(first, r.X + r.W, w);
        std::uint32_t* o = first + r.X;
        const std::uint8_t* src = page + static_cast<std::ptrdiff_t>(sy) * ScreenWidth;
        for (int sx = 0; sx < ScreenWidth; ++sx) {
            const std::uint32_t c = palette[src[sx] & 15];
            for (int n = runs[static_cast<std::size_t>(sx)]; n > 0; --n) *o++ = c;
        }
        for (int yy = y + 1; yy < last; ++yy)
            std::memcpy(out + static_cast<std::ptrdiff_t>(yy) * pitch, first,
                        static_cast<std::size_t>(w) * sizeof *out);
        y = last;
    }
}

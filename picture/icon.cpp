// The program's icon drawn from a page: each dot drawn anew with a pen at the icon's scale.
#include "picture/icon.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
constexpr double PixelAspect = 2.4; // a screen pixel is 2.4 times as tall as wide
constexpr int Samples = 4;          // canvas pixels an icon pixel's side is smoothed from
constexpr std::uint8_t AxisColour = 2;

struct Bounds {
    int Left = ScreenWidth, Top = ScreenHeight, Right = -1, Bottom = -1;
};

Bounds LitBounds(const Page& page) {
    Bounds b;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (page[static_cast<std::size_t>(y) * ScreenWidth + x] != 0) {
                b.Left = std::min(b.Left, x);
                b.Right = std::max(b.Right, x);
                b.Top = std::min(b.Top, y);
                b.Bottom = std::max(b.Bottom, y);
            }
    return b;
}
} // namespace

double IconGridStep(int size) {
    if (size <= 16) return 4.9; // the most the Options window takes
    if (size <= 24) return 3.6;
    if (size <= 32) return 2.8;
    if (size <= 48) return 2.0;
    if (size <= 64) return 1.5;
    if (size <= 128) return 1.0;
    if (size <= 256) return 0.9;
    return 0.8; // the program's own
}

Picture IconOfPage(const Page& page, int size) {
    if (size <= 0) return {};
    Picture icon{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 3)};
    const Bounds b = LitBounds(page);
    if (b.Right < 0) return icon;

    // The canvas: the icon at Samples times its resolution, one colour number a pixel.
    const int n = size * Samples;
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(n) * n, 0);
    const double margin = size >= 32 ? size / 16.0 : 1.0;
    const double w = b.Right - b.Left + 1, h = (b.Bottom - b.Top + 1) * PixelAspect;
    const double scale = (size - 2 * margin) * Samples / std::max(w, h);
    const double left = (n - w * scale) / 2, top = (n - h * scale) / 2;
    // Pens in icon pixels: a mesh line one pixel wide up to 128 px, a little more above; the
    // axes a quarter broader (as broad on the smallest, where they would hide the mesh).
    const double meshPen = std::max(1.0, size / 128.0), axisPen = size <= 24 ? 1.0 : meshPen * 1.25;
    auto stroke = [&](int x, int y, std::uint8_t colour, double pen) {
        const double cx = left + (x - b.Left + 0.5) * scale;
        const double cy = top + (y - b.Top + 0.5) * PixelAspect * scale;
        const double r = pen * Samples / 2;
        const int x0 = std::max(0, static_cast<int>(std::floor(cx - r)));
        const int x1 = std::min(n - 1, static_cast<int>(std::ceil(cx + r)));
        const int y0 = std::max(0, static_cast<int>(std::floor(cy - r)));
        const int y1 = std::min(n - 1, static_cast<int>(std::ceil(cy + r)));
        for (int py = y0; py <= y1; ++py)
            for (int px = x0; px <= x1; ++px) {
                const double dx = px + 0.5 - cx, dy = py + 0.5 - cy;
                if (dx * dx + dy * dy <= r * r)
                    canvas[static_cast<std::size_t>(py) * n + px] = colour;
            }
    };
    // The mesh first, the axes over it.
    for (const bool axes : {false, true})
        for (int y = b.Top; y <= b.Bottom; ++y)
            for (int x = b.Left; x <= b.Right; ++x) {
                const std::uint8_t c = page[static_cast<std::size_t>(y) * ScreenWidth + x] & 15;
                if (c != 0 && (c == AxisColour) == axes) stroke(x, y, c, axes ? axisPen : meshPen);
            }

    // Each icon pixel the mean of its canvas pixels.
    std::uint8_t* out = icon.Rgb.data();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int sy = 0; sy < Samples; ++sy)
                for (int sx = 0; sx < Samples; ++sx) {
                    const std::uint8_t c =
                        canvas[static_cast<std::size_t>(y * Samples + sy) * n + x * Samples + sx];
                    const std::uint32_t rgb = EgaPalette[c];
                    sum[0] += (rgb >> 16) & 255;
                    sum[1] += (rgb >> 8) & 255;
                    sum[2] += rgb & 255;
                }
            for (const unsigned s : sum)
                *out++ =
                    static_cast<std::uint8_t>((s + Samples * Samples / 2) / (Samples * Samples));
        }
    return icon;
}

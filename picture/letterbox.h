// The picture in a window: the 640 x 200 screen fills the largest centred rectangle of the
// 4:3 shape of the monitor it was made for, each output pixel taking the screen pixel under
// its centre (nearest neighbour), with black bars around it. Every picture of the page (the
// window, a saved picture, the renderer's, the icons) scales by the same rule.
#pragma once

#include <cstdint>

struct Letterbox {
    int X = 0, Y = 0, W = 1, H = 1;
};

// The picture's rectangle in an output of w x h pixels.
Letterbox LetterboxFor(int w, int h);

// The screen pixel under the centre of output pixel i, where `out` output pixels show `in`
// screen pixels side by side: floor((i + 1/2) * in / out).
inline int PagePixelUnder(int i, int out, int in) {
    return static_cast<int>((2LL * i + 1) * in / (2LL * out));
}

// Writes the whole output of w x h 32-bit pixels (`pitch` pixels from one row to the next):
// the picture of `page` (640 x 200 palette indices, the low four bits taken) in its rectangle,
// `black` around it. `palette` holds the 16 colours in the output's own pixel format.
// Each screen row is expanded once and copied to the output rows it covers.
void ScalePage(const std::uint8_t* page, const std::uint32_t* palette, std::uint32_t black,
               std::uint32_t* out, int w, int h, int pitch);

// The picture in a window: the 640 x 200 screen fills the largest centred rectangle of the
// 4:3 shape of the monitor it was made for, each output pixel taking the screen pixel under
// its centre (nearest neighbour), with black bars around it.
#pragma once

#include <cstdint>

struct Letterbox {
    int X = 0, Y = 0, W = 1, H = 1;
};

// The picture's rectangle in an output of w x h pixels.
Letterbox LetterboxFor(int w, int h);

// Writes the whole output of w x h 32-bit pixels (`pitch` pixels from one row to the next):
// the picture of `page` (640 x 200 palette indices, the low four bits taken) in its rectangle,
// `black` around it. `palette` holds the 16 colours in the output's own pixel format.
// Each screen row is expanded once and copied to the output rows it covers.
void ScalePage(const std::uint8_t* page, const std::uint32_t* palette, std::uint32_t black,
               std::uint32_t* out, int w, int h, int pitch);

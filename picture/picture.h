// The picture of a page as a desktop shows it, and a PNG writer for it: shared by the picture
// renderer and the desktop window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/output_file.h"
#include "shell/graphics.h"

// The largest picture: a side, and the pixels in all (three bytes each in memory).
inline constexpr int MaxPictureSide = 16384;
inline constexpr std::int64_t MaxPicturePixels = std::int64_t{64} << 20;

// Pixels of a picture, three bytes (red, green, blue) each, row after row from the top.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgb;
};

// The page with the 4:3 shape of the monitor it was made for (each pixel 2.4 times as tall as
// wide): `width` pixels wide, width * 3 / 4 tall, each pixel the colour of the page pixel under
// its centre (nearest neighbour, the window's rule: picture/letterbox.h).
Picture PictureOfPage(const Page& page, int width = 1280);

// Any width and height: the page stretched to fill it, by the same rule. An empty picture for
// a side below 1 or a size beyond the bounds above.
Picture PictureOfPage(const Page& page, int width, int height);

// A text chunk of a PNG: Latin-1 text (tEXt), or UTF-8 (iTXt, uncompressed).
struct PngText {
    std::string Keyword, Text;
    bool Utf8 = false;
};

// The picture as an 8-bit RGB PNG in memory, with its text chunks; false (and `png` empty) for
// a picture whose pixels do not match its size, or in a build without libpng.
bool EncodePng(const Picture& picture, std::vector<std::uint8_t>& png,
               const std::vector<PngText>& texts = {});

// Encodes the picture and writes it as WriteOutputFile does. Returns 0, or the errno value
// that says why not (EINVAL: the picture cannot be encoded).
int WritePng(const std::string& path, const Picture& picture,
             OnExisting existing = OnExisting::Replace, const std::vector<PngText>& texts = {});

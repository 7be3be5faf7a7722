// The picture of a page as a desktop shows it, and a PNG writer for it: shared by the picture
// renderer and the desktop window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/graphics.h"

// Pixels of a picture, three bytes (red, green, blue) each, row after row from the top.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgb;
};

// The page with the 4:3 shape of the monitor it was made for (each pixel 2.4 times as tall as
// wide): `width` pixels wide, width * 3 / 4 tall, each pixel the colour of the page pixel under
// its centre (nearest neighbour, the window's rule: host/letterbox.h).
Picture PictureOfPage(const Page& page, int width = 1280);

// Any width and height: the page stretched to fill it, by the same rule.
Picture PictureOfPage(const Page& page, int width, int height);

// A text chunk of a PNG: Latin-1 text (tEXt), or UTF-8 (iTXt, uncompressed).
struct PngText {
    std::string Keyword, Text;
    bool Utf8 = false;
};

// Writes an 8-bit RGB PNG with its text chunks; false when the file cannot be written.
bool WritePng(const char* path, const Picture& picture, const std::vector<PngText>& texts = {});

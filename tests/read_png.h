// Reads a PNG back for the tests that check what was written: 8-bit RGB rows, top first.
#pragma once

#include <png.h>

#include <string>

#include "picture/picture.h"

// False, with libpng's reason in `error`, when the file is no readable PNG.
inline bool ReadPng(const std::string& path, Picture& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    out.Width = static_cast<int>(image.width);
    out.Height = static_cast<int>(image.height);
    out.Rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.Rgb.data(), 0, nullptr)) {
        error = image.message;
        return false;
    }
    return true;
}

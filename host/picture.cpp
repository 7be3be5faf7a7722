/*
 * Scales a page of palette indexes to packed RGB bytes by nearest neighbour, and writes such bytes
 * out as a PNG. The overload without a height only works one out and hands on to the other.
 * WritePng takes a finished Picture and returns false on failure. Its libpng body is compiled only
 * when PLOT3D_PNG is set.
 */
#include "host/picture.h"

#if PLOT3D_PNG
#include <png.h>
#endif

#include <csetjmp>
#include <cstdio>

#include "host/letterbox.h"

Picture PictureOfPage(const Page& page, int width) {
    // Integer division rounds down: 1280 gives 960, while a width of 1 gives height 0 and so an
    // empty picture.
    return PictureOfPage(page, width, width * 3 / 4);
}

Picture PictureOfPage(const Page& page, int width, int height) {
    Picture picture{width, height, {}};
    if (width <= 0 || height <= 0) return {};
    picture.Rgb.resize(static_cast<std::size_t>(width) * height * 3);
    std::uint8_t* p = picture.Rgb.data();
    // The source column depends on x alone, so it is worked out once here and reused for every
    // row.
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[static_cast<std::size_t>(x)] = PagePixelUnder(x, width, ScreenWidth);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row =
            &page[static_cast<std::size_t>(PagePixelUnder(y, height, ScreenHeight)) * ScreenWidth];
        for (int x = 0; x < width; ++x) {
            // The mask keeps the palette index in 0 to 15 whatever the page byte holds. The entry
            // is split from the high byte down, so 0xAA5500 is stored as AA, 55, 00.
            const std::uint32_t c = EgaPalette[row[columns[static_cast<std::size_t>(x)]] & 15];
            *p++ = static_cast<std::uint8_t>(c >> 16);
            *p++ = static_cast<std::uint8_t>(c >> 8);
            *p++ = static_cast<std::uint8_t>(c);
        }
    }
    return picture;
}

#if PLOT3D_PNG
bool WritePng(const char* path, const Picture& picture, const std::vector<PngText>& texts) {
    const int w = picture.Width, h = picture.Height;
    // The rows are later read straight from Rgb by offset, so its size must match: 2 by 2 pixels
    // need 12 bytes.
    if (w <= 0 || h <= 0 || picture.Rgb.size() != static_cast<std::size_t>(w) * h * 3) return false;
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error in the calls below by jumping back here with a nonzero value, so
    // this one branch cleans up for them all. png is tested first because png_jmpbuf needs a valid
    // struct.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(path);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_text> chunks(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        chunks[i].compression =
            texts[i].Utf8 ? PNG_ITXT_COMPRESSION_NONE : PNG_TEXT_COMPRESSION_NONE;
        chunks[i].key = const_cast<char*>(texts[i].Keyword.c_str());
        chunks[i].text = const_cast<char*>(texts[i].Text.c_str());
        // libpng takes an iTXt length from itxt_length and a tEXt length from text_length, so the
        // unused one is 0.
        chunks[i].text_length = texts[i].Utf8 ? 0 : texts[i].Text.size();
        chunks[i].itxt_length = texts[i].Utf8 ? texts[i].Text.size() : 0;
    }
    if (!chunks.empty()) png_set_text(png, info, chunks.data(), static_cast<int>(chunks.size()));
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, picture.Rgb.data() + static_cast<std::size_t>(y) * w * 3);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at this close, so a full disk can first show here.
    if (std::fclose(f) != 0) {
        std::remove(path);
        return false;
    }
    return true;
}
#else
// Built without libpng: no picture can be written.
bool WritePng(const char*, const Picture&, const std::vector<PngText>&) {
    return false;
}
#endif

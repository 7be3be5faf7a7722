// A page as a 4:3 picture in the palette's colours, and its PNG encoder and writer (libpng).
#include "picture/picture.h"

#if PLOT3D_PNG
#include <png.h>
#endif

#include <cerrno>
#include <csetjmp>

#include "picture/letterbox.h"

// Turns a screen page of colour numbers into red, green and blue bytes, and those into a PNG in
// memory or on disk. PictureOfPage makes the pixels, EncodePng passes them through libpng, and
// WritePng runs EncodePng and gives the result to WriteOutputFile. A size out of bounds yields an
// empty picture, which EncodePng refuses, so WritePng answers EINVAL for it.
Picture PictureOfPage(const Page& page, int width) {
    // Widened so that a huge width does not overflow before the bounds check. A width of 1280
    // gives 960; a width of 1 gives 0, hence an empty picture.
    return PictureOfPage(page, width, static_cast<int>(std::int64_t{width} * 3 / 4));
}

Picture PictureOfPage(const Page& page, int width, int height) {
    Picture picture{width, height, {}};
    // Checked before the memory is taken. Both sides can be within their limit and the product
    // not: 8192 x 8192 is just allowed, 16384 x 16384 is refused.
    if (width <= 0 || height <= 0 || width > MaxPictureSide || height > MaxPictureSide ||
        std::int64_t{width} * height > MaxPicturePixels)
        return {};
    picture.Rgb.resize(static_cast<std::size_t>(width) * height * 3);
    std::uint8_t* p = picture.Rgb.data();
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[static_cast<std::size_t>(x)] = PagePixelUnder(x, width, ScreenWidth);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row =
            &page[static_cast<std::size_t>(PagePixelUnder(y, height, ScreenHeight)) * ScreenWidth];
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = EgaPalette[row[columns[static_cast<std::size_t>(x)]] & 15];
            *p++ = static_cast<std::uint8_t>(c >> 16);
            *p++ = static_cast<std::uint8_t>(c >> 8);
            *p++ = static_cast<std::uint8_t>(c);
        }
    }
    return picture;
}

#if PLOT3D_PNG
namespace {
void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Given because libpng, handed no flush function, uses its own, which takes the io pointer for a
// FILE.
void FlushNothing(png_structp) {}
} // namespace

bool EncodePng(const Picture& picture, std::vector<std::uint8_t>& out,
               const std::vector<PngText>& texts) {
    out.clear();
    const int w = picture.Width, h = picture.Height;
    // libpng reads w * 3 bytes a row without knowing where Rgb ends, so the size must match
    // exactly.
    if (w <= 0 || h <= 0 || picture.Rgb.size() != static_cast<std::size_t>(w) * h * 3) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A libpng error jumps back to this setjmp, which then returns non-zero: the structs are freed
    // and the partial PNG is dropped.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return false;
    }
    png_set_write_fn(png, &out, AppendPng, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_text> chunks(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        chunks[i].compression =
            texts[i].Utf8 ? PNG_ITXT_COMPRESSION_NONE : PNG_TEXT_COMPRESSION_NONE;
        chunks[i].key = const_cast<char*>(texts[i].Keyword.c_str());
        chunks[i].text = const_cast<char*>(texts[i].Text.c_str());
        chunks[i].text_length = texts[i].Utf8 ? 0 : texts[i].Text.size();
        chunks[i].itxt_length = texts[i].Utf8 ? texts[i].Text.size() : 0;
    }
    // libpng copies the texts here and png_write_info writes them, so this has to come first.
    if (!chunks.empty()) png_set_text(png, info, chunks.data(), static_cast<int>(chunks.size()));
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, picture.Rgb.data() + static_cast<std::size_t>(y) * w * 3);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
#else
// Built without libpng: no picture can be encoded.
bool EncodePng(const Picture&, std::vector<std::uint8_t>& out, const std::vector<PngText>&) {
    out.clear();
    return false;
}
#endif

int WritePng(const std::string& path, const Picture& picture, OnExisting existing,
             const std::vector<PngText>& texts) {
    std::vector<std::uint8_t> png;
    // When the encoding fails, nothing at the path is touched.
    if (!EncodePng(picture, png, texts)) return EINVAL;
    return WriteOutputFile(path, png, existing);
}

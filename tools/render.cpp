// Draws what the program shows for a formula and a sequence of keys and mouse actions, and
// writes it as a PNG: the program logic itself, run on the scripted host.
//
//   plot3d_render [--1:1 | --width W | --raw] OUT FORMULA [ACTION ...]
//
// Actions as in tools/actions.h. Without --1:1 the picture has the 4:3 shape of the window
// (each pixel 2.4 times as tall as wide), 1280 pixels wide unless --width says otherwise.
// --raw writes the page itself instead of a PNG: 640 x 200 colour numbers, a byte each.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/scripted/scripted.h"
#include "shell/graphics.h"
#include "tools/actions.h"

namespace {
bool WritePng(const char* path, int w, int h, const std::vector<std::uint8_t>& rgb) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * w * 3);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: plot3d_render [--1:1 | --width W | --raw] OUT FORMULA [ACTION ...]\n"
                 "actions: text:TEXT Enter Esc F1 F2 F3 Left Right Up Down Home End PgUp PgDn\n"
                 "         Star Plus Minus Space Backspace ScrollLock mouse:X,Y[,BUTTONS]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    int arg = 1;
    bool actualSize = false, raw = false;
    int width = 1280;
    if (arg < argc && std::strcmp(argv[arg], "--raw") == 0) {
        raw = true;
        ++arg;
    } else if (arg < argc && std::strcmp(argv[arg], "--1:1") == 0) {
        actualSize = true;
        ++arg;
    } else if (arg + 1 < argc && std::strcmp(argv[arg], "--width") == 0) {
        width = std::atoi(argv[arg + 1]);
        arg += 2;
        if (width < 4) return Usage();
    }
    if (argc - arg < 2) return Usage();
    const char* out = argv[arg++];
    std::vector<ScriptStep> script = Type(std::string(argv[arg++]) + "\r");
    for (; arg < argc; ++arg) {
        const auto steps = ParseAction(argv[arg]);
        if (!steps) {
            std::fprintf(stderr, "plot3d_render: unknown action %s\n", argv[arg]);
            return Usage();
        }
        Add(script, *steps);
    }
    ResetProgramState();
    Scripted.RecordFlips = false;
    RunScript(script);
    const Page& page = Graphics.Pages[Graphics.VisualPage];
    if (raw) {
        FILE* f = std::fopen(out, "wb");
        if (!f || std::fwrite(page.data(), 1, page.size(), f) != page.size() || std::fclose(f) != 0) {
            std::fprintf(stderr, "plot3d_render: cannot write %s\n", out);
            return 1;
        }
        return 0;
    }
    const int w = actualSize ? ScreenWidth : width;
    const int h = actualSize ? ScreenHeight : width * 3 / 4;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x * ScreenWidth / w, sy = y * ScreenHeight / h;
            const std::uint32_t c = EgaPalette[page[sy * ScreenWidth + sx] & 15];
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            p[0] = static_cast<std::uint8_t>(c >> 16);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c);
        }
    if (!WritePng(out, w, h, rgb)) {
        std::fprintf(stderr, "plot3d_render: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

// Draws what the program shows for a formula and a sequence of keys and mouse actions, and
// writes it as a PNG: the program logic itself, run on the scripted host.
//
//   plot3d-render [--1:1 | --width W | --size WxH | --raw] OUT FORMULA [ACTION ...]
//
// Actions as in tools/actions.h. Without --1:1 the picture has the 4:3 shape of the window
// (each pixel 2.4 times as tall as wide), 1280 pixels wide unless --width says otherwise;
// --size stretches the page to any width and height (a square for an icon).
// --raw writes the page itself instead of a PNG: 640 x 200 colour numbers, a byte each.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/picture.h"
#include "host/scripted/scripted.h"
#include "shell/graphics.h"
#include "texts/texts.h"
#include "tools/actions.h"

namespace {
int Usage() {
    std::fprintf(
        stderr,
        "usage: plot3d-render [--1:1 | --width W | --size WxH | --raw] OUT FORMULA [ACTION ...]\n"
        "actions: text:TEXT Enter Esc F1 F2 F3 Left Right Up Down Home End PgUp PgDn\n"
        "         Star Plus Minus Space Backspace ScrollLock mouse:X,Y[,BUTTONS]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    SelectTextsFromEnvironment(); // PLOT3D_LANG=en: the English texts
    int arg = 1;
    bool actualSize = false, raw = false;
    int width = 1280, height = 0; // no height: the 4:3 shape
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
    } else if (arg + 1 < argc && std::strcmp(argv[arg], "--size") == 0) {
        if (std::sscanf(argv[arg + 1], "%dx%d", &width, &height) != 2 || width < 1 || height < 1)
            return Usage();
        arg += 2;
    }
    if (argc - arg < 2) return Usage();
    const char* out = argv[arg++];
    std::vector<ScriptStep> script = Type(std::string(argv[arg++]) + "\r");
    for (; arg < argc; ++arg) {
        const auto steps = ParseAction(argv[arg]);
        if (!steps) {
            std::fprintf(stderr, "plot3d-render: unknown action %s\n", argv[arg]);
            return Usage();
        }
        Add(script, *steps);
    }
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    RunScript(script);
    const Page& page = Graphics.Pages[Graphics.VisualPage];
    if (raw) {
        FILE* f = std::fopen(out, "wb");
        if (!f || std::fwrite(page.data(), 1, page.size(), f) != page.size() ||
            std::fclose(f) != 0) {
            std::fprintf(stderr, "plot3d-render: cannot write %s\n", out);
            return 1;
        }
        return 0;
    }
    const Picture picture = actualSize ? PictureOfPage(page, ScreenWidth, ScreenHeight)
                            : height   ? PictureOfPage(page, width, height)
                                       : PictureOfPage(page, width);
    if (!WritePng(out, picture)) {
        std::fprintf(stderr, "plot3d-render: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

// Draws what the program shows for a formula and a sequence of keys and mouse actions, and
// writes it as a PNG: the program logic itself, run on the scripted host.
//
//   plot3d-render [BOUNDS] [--1:1 | --width W | --size WxH | --raw] OUT FORMULA [ACTION ...]
//
// Actions as in tools/actions.h. Without --1:1 the picture has the 4:3 shape of the window
// (each pixel 2.4 times as tall as wide), 1280 pixels wide unless --width says otherwise;
// --size stretches the page to any width and height (a square for an icon).
// --raw writes the page itself instead of a PNG: 640 x 200 colour numbers, a byte each.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/output_file.h"
#include "picture/picture.h"
#include "recipe/png_recipe.h"
#include "shell/graphics.h"
#include "texts/texts.h"
#include "tools/render_args.h"
#include "tools/render_bounds.h"
#include "tools/render_recipe.h"
#include "tools/render_run.h"

namespace {
int Usage(const std::string& error) {
    std::fprintf(
        stderr,
        "plot3d-render: %s\n"
        "usage: plot3d-render [BOUNDS] [--1:1 | --width W | --size WxH | --raw] OUT FORMULA "
        "[ACTION ...]\n"
        "bounds: --most-points N  --most-frames N  --unbounded\n"
        "actions: text:TEXT Enter Esc F1 F2 F3 Left Right Up Down Home End PgUp PgDn\n"
        "         Star Plus Minus Space Backspace ScrollLock mouse:X,Y[,BUTTONS]\n",
        error.c_str());
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    SelectTextsFromEnvironment(); // PLOT3D_LANG=en: the English texts
    CatchStopSignals();
    std::string error;
    if (!TakeBoundOptions(argc, argv, error)) return Usage(error);
    if (argc > 1 && IsRecipeOption(argv[1])) return RenderRecipeOption(argc, argv);
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    RenderRequest request;
    if (!ParseRenderArguments(args, request, error)) return Usage(error);
    StartRunGuard(RenderBounds.MostPoints);
    const RenderRun run = RunRender(request);
    int status = RunStopped(error);
    if (status == 0) status = JudgeRun(request, run, error);
    if (status != 0) {
        std::fprintf(stderr, "plot3d-render: %s\n", error.c_str());
        return status;
    }
    const Page& page = Graphics.Pages[Graphics.VisualPage];
    // A large picture takes seconds to make: a signal meanwhile ends the renderer at once.
    const bool raw = request.Shape == RenderRequest::Form::Raw;
    std::vector<std::uint8_t> png;
    StopAtOnceWhile(true);
    const bool encoded = raw || EncodePng(PictureOfPage(page, request.Width, request.Height), png,
                                          ShownPictureTexts(page));
    StopAtOnceWhile(false);
    if (const int stopped = RunStopped(error); stopped != 0) {
        std::fprintf(stderr, "plot3d-render: %s\n", error.c_str());
        return stopped;
    }
    const int written = !encoded ? EINVAL
                        : raw    ? WriteOutputFile(request.Out, page)
                                 : WriteOutputFile(request.Out, png);
    if (written != 0) {
        std::fprintf(stderr, "plot3d-render: cannot write %s: %s\n", request.Out.c_str(),
                     std::strerror(written));
        return 1;
    }
    return 0;
}

// Draws what the program shows for a formula and a sequence of keys and mouse actions, and
// writes it as a PNG: the program logic itself, run on the scripted host.
//
//   plot3d-render [BOUNDS] [--1:1 | --width W | --size WxH | --raw] OUT FORMULA [ACTION ...]
//
// BOUNDS (tools/render_bounds.h) come first, before any form of the command line.
// Every form of the command line in tools/render_command.h; actions as in tools/actions.h. Without
// --1:1 the picture has the 4:3 shape of the window (each pixel 2.4 times as tall as wide), 1280
// pixels wide unless --width says otherwise;
// --size stretches the page to any width and height (a square for an icon).
// --raw writes the page itself instead of a PNG: 640 x 200 colour numbers, a byte each.
#include <string>

#include "host/scripted/run_guard.h"
#include "texts/texts.h"
#include "tools/render_args.h"
#include "tools/render_bounds.h"
#include "tools/render_command.h"

int main(int argc, char** argv) {
    SelectTextsFromEnvironment(); // PLOT3D_LANG=en: the English texts
    // SIGINT and SIGTERM end a run in order, with nothing written; SIGPIPE is a failed write.
    CatchStopSignals();
    std::string error;
    if (!TakeBoundOptions(argc, argv, error)) return RenderUsageError(error);
    return RenderCommand(argc, argv);
}

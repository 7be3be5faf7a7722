// The renderer's command line, every form, each sent where it is done.
#include "tools/render_command.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/output_file.h"
#include "host/scripted/run_guard.h"
#include "picture/picture.h"
#include "recipe/png_recipe.h"
#include "shell/graphics.h"
#include "tools/render_args.h"
#include "tools/render_bounds.h"
#include "tools/render_recipe.h"
#include "tools/render_run.h"

// Sorts a command line into help, a recipe option or a plain run. A plain run goes through
// parsing, the guarded run, its judgement, encoding and writing, and the first step that fails
// sets the exit status. The run leaves its picture in the global Graphics pages, from which the
// output is made, so nothing may redraw them in between.
int RenderCommand(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (args.size() == 1 && args[0] == "--help")
        return std::fputs(RenderUsage, stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    if (args.empty()) return RenderUsageError("an output file and a formula are needed", true);
    RenderRequest request;
    std::string error;
    std::size_t arg = 0;
    if (!ParseSizeOptions(args, arg, request, error)) return RenderUsageError(error);
    if (arg < args.size() && IsRecipeMode(args[arg])) {
        // A size may precede only --replay, and not when that replay ends in --gif.
        if (arg > 0 && (args[arg] != "--replay" || args.back() == "--gif"))
            return RenderUsageError("a size is for a PNG: --recipe and --gif take none");
        // Shifts argv so that the option lands at argv[1], where RenderRecipeOption looks for it;
        // argv[0] is then the last size word.
        const int skipped = static_cast<int>(arg);
        return RenderRecipeOption(argc - skipped, argv + skipped, request);
    }
    if (!ParseRenderArguments(args, request, error)) return RenderUsageError(error);
    StartRunGuard(RenderBounds.MostPoints);
    const RenderRun run = RunRender(request);
    // A stopped run keeps its own status and reason: JudgeRun clears the reason, so it is called
    // only when nothing stopped the run.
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
    // Asked again after encoding, so that a stop noted since the first check leaves the output
    // unwritten.
    if (const int stopped = RunStopped(error); stopped != 0) {
        std::fprintf(stderr, "plot3d-render: %s\n", error.c_str());
        return stopped;
    }
    // A failed encoding gives no errno, so EINVAL stands in and takes the same path as a failed
    // write.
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

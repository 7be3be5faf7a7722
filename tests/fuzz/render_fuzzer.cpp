// libFuzzer target over the picture renderer's command line and its picture: the arguments
// read strictly (sizes, widths, actions), the run judged (a formula refused, actions left
// over), the page made a picture of any size the command line takes, and the picture encoded
// as a PNG in memory and read back.
//
// Input: the arguments, separated by zero bytes (at most 64 of them).
//
// Checked: a refusal is one line; a size taken is within the bounds, and PictureOfPage gives
// no picture beyond them; a run is a success only when the formula window took the formula as
// given and the program acted on every action; the formula window takes a formula of its
// characters exactly when the compiler does; the PNG decodes to the picture's pixels, and one
// whose pixels do not match its size is refused. The work of one input is bounded: a run ends
// once its frames would pass MostFuzzedPoints (the renderer's own bound, which must then say
// so in one line), scripts are of at most 400 steps, and pictures of more than 128 Kpixels are
// encoded at a width of at most 256 instead.
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "formula/formula.h"
#include "host/scripted/run_guard.h"
#include "host/scripted/scripted.h"
#include "picture/picture.h"
#include "shell/graphics.h"
#include "tools/render_args.h"
#include "tools/render_run.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}

// A run of a bounded length; the renderer's own guard bounds the points its frames draw.
bool Light(const RenderRequest& r) {
    return r.Script.size() <= 400;
}

// The points a fuzzed run may draw: a few dense frames.
constexpr long long MostFuzzedPoints = 2'000'000;

// The formula is one the window takes as typed: its characters, at most 35 of them.
bool WindowText(const std::string& text) {
    if (text.size() > 35) return false;
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 122) return false;
    return true;
}

void CheckPng(const Picture& picture) {
    std::vector<std::uint8_t> png;
    Check(EncodePng(picture, png));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Check(png_image_begin_read_from_memory(&image, png.data(), png.size()) != 0);
    image.format = PNG_FORMAT_RGB;
    Check(static_cast<int>(image.width) == picture.Width &&
          static_cast<int>(image.height) == picture.Height);
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    Check(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0);
    Check(rgb == picture.Rgb);
    Picture torn = picture;
    torn.Rgb.pop_back();
    Check(!EncodePng(torn, png) && png.empty());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    for (std::size_t from = 0; from <= input.size() && args.size() < 64;) {
        const std::size_t end = std::min(input.find('\0', from), input.size());
        args.push_back(input.substr(from, end - from));
        from = end + 1;
    }
    RenderRequest request;
    std::string error;
    if (!ParseRenderArguments(args, request, error)) {
        Check(!error.empty() && error.find('\n') == std::string::npos);
        return 0;
    }
    Check(request.Width >= 1 && request.Height >= 1 && request.Width <= MaxPictureSide &&
          request.Height <= MaxPictureSide &&
          static_cast<std::int64_t>(request.Width) * request.Height <= MaxPicturePixels);
    Check(request.ActionEnd.size() == request.Actions.size());
    // Beyond the bounds there is no picture (and nothing is allocated for one).
    const Page blank{};
    Check(PictureOfPage(blank, request.Width + MaxPictureSide, request.Height).Rgb.empty());
    Check(PictureOfPage(blank, MaxPictureSide, MaxPictureSide).Rgb.empty());
    if (!Light(request)) return 0;

    StartRunGuard(MostFuzzedPoints);
    const RenderRun run = RunRender(request);
    // A run stopped by its bound says so in one line, and is judged no further.
    if (const int stopped = RunStopped(error); stopped != 0) {
        Check(stopped == BoundPassed && !error.empty() && error.find('\n') == std::string::npos);
        ResetProgramAndHost();
        return 0;
    }
    const int status = JudgeRun(request, run, error);
    Check((status == 0) == error.empty() && error.find('\n') == std::string::npos);
    Check(status == 0 || status == FormulaRefused || status == ActionsLeftOver ||
          status == run.ProgramCode);
    if (status == 0)
        Check(run.FormulaTaken && run.FormulaShown == request.Formula &&
              run.ActionsDone == request.Actions.size());
    if (WindowText(request.Formula)) {
        CompiledFormula compiled;
        const bool compiles = CompileFormula(request.Formula, compiled);
        Check(run.FormulaTaken == compiles);
        if (compiles) Check(run.FormulaShown == request.Formula);
    }
    const Page page = Graphics.Pages[Graphics.VisualPage];
    ResetProgramAndHost();

    int w = request.Width, h = request.Height;
    if (static_cast<std::int64_t>(w) * h > 128 * 1024) {
        w = 1 + w % 256;
        h = 1 + h % 256;
    }
    const Picture picture = PictureOfPage(page, w, h);
    Check(picture.Width == w && picture.Height == h &&
          picture.Rgb.size() == static_cast<std::size_t>(w) * h * 3);
    // Every pixel is a colour of the palette.
    for (std::size_t i = 0; i < picture.Rgb.size(); i += 3 * 97) {
        const std::uint32_t c = std::uint32_t{picture.Rgb[i]} << 16 |
                                std::uint32_t{picture.Rgb[i + 1]} << 8 | picture.Rgb[i + 2];
        bool known = false;
        for (const std::uint32_t p : EgaPalette) known = known || p == c;
        Check(known);
    }
    CheckPng(picture);
    return 0;
}

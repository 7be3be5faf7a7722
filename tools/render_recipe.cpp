#include "tools/render_recipe.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/output_file.h"
#include "host/scripted/replay.h"
#include "host/scripted/run_guard.h"
#include "host/scripted/scripted.h"
#include "picture/animation.h"
#include "picture/picture.h"
#include "recipe/format.h"
#include "recipe/page_check.h"
#include "recipe/png_recipe.h"
#include "recipe/recorder.h"
#include "recipe/replay_feed.h"
#include "tools/render_bounds.h"

namespace {

int Fail(int code, const std::string& what) {
    std::fprintf(stderr, "plot3d-render: %s\n", what.c_str());
    return code;
}

int Usage() {
    return Fail(2,
                "usage: plot3d-render --replay IN OUT [--gif] | --recipe OUT FORMULA [ACTION ...] "
                "| --gif OUT FORMULA [ACTION ...]");
}

constexpr int GifWidth = 640;

// From the first frame on: the formula typed first in the first window is no part of the
// animation.
// A GIF that cannot go on stops the run.
void LookForFrames(PollKind) {
    if (!Recorder.Running) return;
    std::string why;
    if (const AnimationTrouble trouble = AnimationLook(why); trouble != AnimationTrouble::None)
        StopRun(trouble == AnimationTrouble::Bound ? BoundPassed : 1, why);
}

// Starts the run's guard (and the GIF, when there is one); false with the reason when the GIF
// cannot be written.
bool StartRun(const char* gif, std::string& why) {
    if (gif) {
        if (!StartAnimation(gif, GifWidth, why, RenderBounds.Gif)) return false;
        Scripted.Watch = LookForFrames;
    }
    StartRunGuard(RenderBounds.MostPoints);
    return true;
}

// The end of a run: the exit code of a run that was stopped (its GIF given up), or 0 with the
// GIF complete; `why` says what went wrong.
int EndRun(bool gif, std::string& why) {
    if (const int code = RunStopped(why); code != 0) {
        if (gif) AbandonAnimation();
        return code;
    }
    if (gif && !FinishAnimation(why)) return 1;
    return 0;
}

// A whole file, or standard input for "-": 0, or the exit code with the reason (1: it cannot
// be read; 2: it is longer than any input the renderer reads).
int ReadInput(const char* path, std::string& bytes, std::string& why) {
    const bool stdinput = std::strcmp(path, "-") == 0;
    FILE* f = stdinput ? stdin : std::fopen(path, "rb");
    if (!f) {
        why = std::string("cannot read ") + path + ": " + std::strerror(errno);
        return 1;
    }
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() <= MaxRecipeFileBytes)
        bytes.append(buf, n);
    const int error = std::ferror(f) != 0 ? errno : 0;
    if (!stdinput) std::fclose(f);
    if (bytes.size() > MaxRecipeFileBytes) {
        why = std::string(path) + ": longer than 32 MiB";
        return 2;
    }
    if (error != 0) {
        why = std::string("cannot read ") + path + ": " + std::strerror(error);
        return 1;
    }
    return 0;
}

// The actions of a command line, each as a line of a recipe: the renderer's words with an
// optional repeat count (PgDn*12), and key:SS,CC.
bool ScriptOf(int argc, char** argv, int from, std::vector<ScriptStep>& script) {
    std::vector<RecipeStep> steps;
    std::size_t actions = 0;
    std::string why;
    for (int i = from; i < argc; ++i)
        if (!ParseActionLine(argv[i], steps, actions, why)) {
            Fail(2, std::string(argv[i]) + ": " + why);
            return false;
        }
    Add(script, ScriptSteps(steps));
    return true;
}

// The recipe of what the run shows at its end, with its check.
bool RecipeOfRun(Recipe& recipe) {
    const std::optional<Recipe> r = CurrentRecipe();
    if (!r) return false;
    recipe = *r;
    recipe.Check = PageCheck(VisualPageData());
    return true;
}

// 0, or the errno value.
int WritePicture(const char* out, const Recipe& recipe) {
    return WritePng(out, PictureOfPage(VisualPageData()), OnExisting::Replace,
                    RecipePngTexts(recipe));
}

std::string CannotWrite(const std::string& path, int error) {
    return "cannot write " + path + ": " + std::strerror(error);
}

int Replay(int argc, char** argv) {
    const bool gif = argc == 5 && std::strcmp(argv[4], "--gif") == 0;
    if (argc != 4 && !gif) return Usage();
    const char *in = argv[2], *out = argv[3];
    std::string bytes, why, text;
    if (const int code = ReadInput(in, bytes, why); code != 0) return Fail(code, why);
    if (LooksLikePng(bytes)) {
        if (!PngRecipeText(bytes, text, why)) return Fail(2, std::string(in) + ": " + why);
    } else {
        text = std::move(bytes);
    }
    Recipe recipe;
    if (!ParseRecipe(text, recipe, why)) return Fail(2, std::string(in) + ": " + why);
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    if (!StartRun(gif ? out : nullptr, why)) return Fail(1, why);
    const bool matches = ReplayRecipe(recipe);
    if (const int code = EndRun(gif, why); code != 0) return Fail(code, why);
    Recipe shown;
    if (!RecipeOfRun(shown)) shown = recipe; // a replay always draws its formula's frame
    if (!gif)
        if (const int error = WritePicture(out, shown); error != 0)
            return Fail(1, CannotWrite(out, error));
    if (!matches) return Fail(3, "diverged");
    return 0;
}

int Animate(int argc, char** argv) {
    if (argc < 4) return Usage();
    std::vector<ScriptStep> script = Type(std::string(argv[3]) + "\r");
    if (!ScriptOf(argc, argv, 4, script)) return 2;
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    std::string why;
    if (!StartRun(argv[2], why)) return Fail(1, why);
    RunScript(script);
    if (const int code = EndRun(true, why); code != 0) return Fail(code, why);
    if (Scripted.Next < script.size()) return Fail(5, "actions left over after the program ended");
    if (!CurrentRecipe()) return Fail(4, "the formula was refused: no picture was drawn");
    return 0;
}

int RecordRecipe(int argc, char** argv) {
    if (argc < 4) return Usage();
    const char* out = argv[2];
    std::vector<ScriptStep> script = Type(std::string(argv[3]) + "\r");
    if (!ScriptOf(argc, argv, 4, script)) return 2;
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    std::string why;
    StartRun(nullptr, why);
    RunScript(script);
    if (const int code = EndRun(false, why); code != 0) return Fail(code, why);
    if (Scripted.Next < script.size()) return Fail(5, "actions left over after the program ended");
    Recipe recipe;
    if (!RecipeOfRun(recipe))
        return Recorder.Running ? Fail(2, "the run's recipe is longer than a recipe may be")
                                : Fail(4, "the formula was refused: no picture was drawn");
    const std::string text = WriteRecipe(recipe);
    if (std::strcmp(out, "-") == 0) {
        const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                        std::fflush(stdout) == 0;
        return ok ? 0 : Fail(1, CannotWrite("the standard output", errno));
    }
    const int error = WriteOutputFile(
        out, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (error != 0) return Fail(1, CannotWrite(out, error));
    return 0;
}
} // namespace

bool IsRecipeOption(const char* arg) {
    return std::strcmp(arg, "--replay") == 0 || std::strcmp(arg, "--recipe") == 0 ||
           std::strcmp(arg, "--gif") == 0;
}

int RenderRecipeOption(int argc, char** argv) {
    if (std::strcmp(argv[1], "--replay") == 0) return Replay(argc, argv);
    if (std::strcmp(argv[1], "--gif") == 0) return Animate(argc, argv);
    return RecordRecipe(argc, argv);
}

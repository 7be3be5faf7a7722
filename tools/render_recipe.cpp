#include "tools/render_recipe.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/output_file.h"
#include "host/scripted/replay.h"
#include "host/scripted/scripted.h"
#include "picture/animation.h"
#include "picture/picture.h"
#include "recipe/format.h"
#include "recipe/page_check.h"
#include "recipe/png_recipe.h"
#include "recipe/recorder.h"
#include "recipe/replay_feed.h"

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
void LookForFrames(PollKind) {
    if (Recorder.Running) AnimationLook();
}

// A whole file, or standard input for "-"; false when it cannot be read or is too long.
bool ReadInput(const char* path, std::string& bytes, std::string& why) {
    const bool stdinput = std::strcmp(path, "-") == 0;
    FILE* f = stdinput ? stdin : std::fopen(path, "rb");
    if (!f) {
        why = std::string("cannot read ") + path;
        return false;
    }
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() <= MaxRecipeFileBytes)
        bytes.append(buf, n);
    const bool bad = std::ferror(f) != 0;
    if (!stdinput) std::fclose(f);
    if (bad) why = std::string("cannot read ") + path;
    if (bytes.size() > MaxRecipeFileBytes) why = std::string(path) + ": longer than 32 MiB";
    return why.empty();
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

bool WritePicture(const char* out, const Recipe& recipe) {
    return WritePng(out, PictureOfPage(VisualPageData()), OnExisting::Replace,
                    RecipePngTexts(recipe)) == 0;
}

int Replay(int argc, char** argv) {
    const bool gif = argc == 5 && std::strcmp(argv[4], "--gif") == 0;
    if (argc != 4 && !gif) return Usage();
    const char *in = argv[2], *out = argv[3];
    std::string bytes, why, text;
    if (!ReadInput(in, bytes, why)) return Fail(1, why);
    if (LooksLikePng(bytes)) {
        if (!PngRecipeText(bytes, text, why)) return Fail(2, std::string(in) + ": " + why);
    } else {
        text = std::move(bytes);
    }
    Recipe recipe;
    if (!ParseRecipe(text, recipe, why)) return Fail(2, std::string(in) + ": " + why);
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    if (gif) {
        if (!StartAnimation(out, GifWidth, why)) return Fail(1, why);
        Scripted.Watch = LookForFrames;
    }
    const bool matches = ReplayRecipe(recipe);
    if (gif && !FinishAnimation(why)) return Fail(1, why);
    Recipe shown;
    if (!RecipeOfRun(shown)) shown = recipe; // a replay always draws its formula's frame
    if (!gif && !WritePicture(out, shown)) return Fail(1, std::string("cannot write ") + out);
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
    if (!StartAnimation(argv[2], GifWidth, why)) return Fail(1, why);
    Scripted.Watch = LookForFrames;
    RunScript(script);
    if (!FinishAnimation(why)) return Fail(1, why);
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
    RunScript(script);
    if (Scripted.Next < script.size()) return Fail(5, "actions left over after the program ended");
    Recipe recipe;
    if (!RecipeOfRun(recipe))
        return Recorder.Running ? Fail(2, "the run's recipe is longer than a recipe may be")
                                : Fail(4, "the formula was refused: no picture was drawn");
    const std::string text = WriteRecipe(recipe);
    if (std::strcmp(out, "-") == 0) {
        const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                        std::fflush(stdout) == 0;
        return ok ? 0 : Fail(1, "cannot write the standard output");
    }
    const int error = WriteOutputFile(
        out, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (error != 0)
        return Fail(1, std::string("cannot write ") + out + ": " + std::strerror(error));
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

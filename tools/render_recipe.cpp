// The renderer's recipe options: --replay, --recipe and --gif.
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
#include "recipe/given.h"
#include "recipe/page_check.h"
#include "recipe/png_recipe.h"
#include "recipe/recorder.h"
#include "recipe/replay_feed.h"
#include "tools/actions.h"
#include "tools/render_args.h"
#include "tools/render_run.h"

namespace {

int Fail(int code, const std::string& what) {
    std::fprintf(stderr, "plot3d-render: %s\n", what.c_str());
    return code;
}

const char* CurrentOption = ""; // the option run: --replay, --recipe or --gif

int Usage() {
    return RenderUsageError("the arguments of " + std::string(CurrentOption) + " are wrong");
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
    std::string why;
    for (int i = from; i < argc; ++i) {
        const auto steps = ParseAction(argv[i], &why);
        if (!steps) {
            Fail(2, std::string(argv[i]) + ": " + why);
            return false;
        }
        Add(script, *steps);
    }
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

// The picture of the page on show, in the size asked for, with its recipe; 0 or the errno.
int WritePicture(const char* out, const Recipe& recipe, const RenderRequest& size) {
    if (size.Shape == RenderRequest::Form::Raw) return WriteOutputFile(out, VisualPageData());
    return WritePng(out, PictureOfPage(VisualPageData(), size.Width, size.Height),
                    OnExisting::Replace, RecipePngTexts(recipe));
}

int Replay(int argc, char** argv, const RenderRequest& size) {
    const bool gif = argc == 5 && std::strcmp(argv[4], "--gif") == 0;
    if (argc != 4 && !gif) return Usage();
    const char *in = argv[2], *out = argv[3];
    std::string bytes, why;
    if (!ReadInput(in, bytes, why)) return Fail(1, why);
    const GivenReading given = ReadGiven(bytes, GivenFrom::FileArgument, in);
    if (given.What != GivenReading::Kind::Recipe) return Fail(2, given.Reason);
    const Recipe& recipe = given.Replay;
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    if (gif) {
        if (!StartAnimation(out, GifWidth, why)) return Fail(1, why);
        Scripted.Watch = LookForFrames;
    }
    const ReplayFeed replayed = ReplayFeedOf(recipe);
    if (gif && !FinishAnimation(why)) return Fail(1, why);
    Recipe shown;
    if (!RecipeOfRun(shown)) shown = recipe; // a replay always draws its formula's frame
    if (!gif)
        if (const int error = WritePicture(out, shown, size); error != 0)
            return Fail(1, std::string("cannot write ") + out + ": " + std::strerror(error));
    if (FeedStopped(replayed)) return Fail(ActionsLeftOver, FeedOutcome(replayed));
    if (!FeedMatches(replayed)) return Fail(3, "diverged");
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
    if (Scripted.Feed.Next < script.size())
        return Fail(5, "actions left over after the program ended");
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
    if (Scripted.Feed.Next < script.size())
        return Fail(5, "actions left over after the program ended");
    if (Recorder.Ended && Recorder.Running)
        return Fail(ActionsLeftOver, "the last action ends the program, which leaves no view: no "
                                     "recipe is written");
    Recipe recipe;
    if (!RecipeOfRun(recipe))
        return Recorder.Running ? Fail(2, "the run's recipe is longer than a recipe may be")
                                : Fail(4, "the formula was refused: no picture was drawn");
    const std::string text = WriteRecipe(recipe);
    const int error = WriteOutputFile(
        out, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (error != 0)
        return Fail(1, std::string("cannot write ") + out + ": " + std::strerror(error));
    return 0;
}
} // namespace

int RenderRecipeOption(int argc, char** argv, const RenderRequest& size) {
    CurrentOption = argv[1];
    if (std::strcmp(argv[1], "--replay") == 0) return Replay(argc, argv, size);
    if (std::strcmp(argv[1], "--gif") == 0) return Animate(argc, argv);
    return RecordRecipe(argc, argv);
}

// The renderer's recipe options: --replay, --recipe and --gif.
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
#include "recipe/given.h"
#include "recipe/page_check.h"
#include "recipe/png_recipe.h"
#include "recipe/recorder.h"
#include "recipe/replay_feed.h"
#include "tools/actions.h"
#include "tools/render_args.h"
#include "tools/render_bounds.h"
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
    // The check is taken from the visible page, so this must follow the run and precede any
    // further drawing.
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
    if (const int code = ReadInput(in, bytes, why); code != 0) return Fail(code, why);
    const GivenReading given = ReadGiven(bytes, GivenFrom::FileArgument, in);
    if (given.What != GivenReading::Kind::Recipe) return Fail(2, given.Reason);
    const Recipe& recipe = given.Replay;
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    if (!StartRun(gif ? out : nullptr, why)) return Fail(1, why);
    const ReplayFeed replayed = ReplayFeedOf(recipe);
    if (const int code = EndRun(gif, why); code != 0) return Fail(code, why);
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
    if (!StartRun(argv[2], why)) return Fail(1, why);
    RunScript(script);
    if (const int code = EndRun(true, why); code != 0) return Fail(code, why);
    if (Scripted.Session.Feed.Next < script.size())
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
    std::string why;
    StartRun(nullptr, why);
    RunScript(script);
    if (const int code = EndRun(false, why); code != 0) return Fail(code, why);
    if (Scripted.Session.Feed.Next < script.size())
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

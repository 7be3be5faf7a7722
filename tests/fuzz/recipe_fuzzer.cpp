// libFuzzer target over the recipe reader and the replay: any bytes as a recipe's text. What
// the reader takes must write back to the same steps, and its replay must run through the
// program with the promises the monkey test watches (tests/promises.h) kept.
//
// The work of one input is bounded: recipes of more than 300 actions are read but not
// replayed, and a replay ends (as if the window were closed) at the first poll from which the
// next frame would have more than 60,000 mesh points, or once 400,000 points have been drawn.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "recipe/format.h"
#include "recipe/recorder.h"
#include "host/scripted/replay.h"
#include "tests/promises.h"

namespace {
constexpr std::size_t MaxReplayed = 300;
constexpr double MaxFramePoints = 60000;
constexpr long long MaxRunPoints = 400000;

double NextFramePoints() {
    const ViewStateRecord& v = ViewState;
    const double xs = (v.XMax - v.XMin), zs = (v.ZMax - v.ZMin);
    const double line = Settings.LineStep, grid = Settings.GridStep;
    return (xs / line + 1) * (zs / grid + 1) + (zs / line + 1) * (xs / grid + 1);
}

long long DrawnPoints = 0;

void Watch(PollKind kind) {
    CheckPromises(kind);
    DrawnPoints += SurfacePoints;
    SurfacePoints = 0;
    if (!Promises.Failure.empty()) std::abort();
    if (ViewState.MaxX != 0 &&
        (!(NextFramePoints() <= MaxFramePoints) || DrawnPoints > MaxRunPoints))
        throw HostQuit{};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Recipe recipe;
    std::string why;
    if (!ParseRecipe(text, recipe, why)) {
        if (why.empty() || why.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    Recipe again;
    if (!ParseRecipe(WriteRecipe(recipe), again, why) || again.Steps != recipe.Steps ||
        again.Formula != recipe.Formula || again.Check != recipe.Check)
        std::abort();
    if (ActionCount(recipe) > MaxReplayed) return 0;
    ResetProgramAndHost();
    Promises = PromiseWatcher{};
    StartWatchingRun(Watch);
    DrawnPoints = 0;
    SurfacePoints = 0;
    ReplayRecipe(recipe);
    // The replay's own recipe is a recipe too.
    if (const std::optional<Recipe> shown = CurrentRecipe()) {
        if (!ParseRecipe(WriteRecipe(*shown), again, why)) std::abort();
    }
    CheckEndOfRun(0);
    if (!Promises.Failure.empty()) std::abort();
    return 0;
}

// A recipe replayed on the scripted host, through the replay feed.
#include "host/scripted/replay.h"

#include "formula/history.h"
#include "host/scripted/scripted.h"
#include "recipe/recorder.h"
#include "shell/shell.h"

ReplayFeed ReplayFeedOf(const Recipe& recipe) {
    SelectTexts(recipe.Texts);
    Scripted.Feed = FeedOf(recipe);
    FormulaHistory.Kept = false; // what the replay types is not the user's
    RunProgram("");
    if (Recorder.Ended && FeedStopBeforeEnd(Scripted.Feed)) {
        // Started again as the real hosts start it, the host's settings and watches kept.
        ResetProgramState();
        FormulaHistory.Kept = false;
        Scripted.Flips.clear();
        Scripted.FlipPages.clear();
        Scripted.ScriptUsedUp = false;
        RunProgram("");
    }
    FormulaHistory.Kept = true;
    FeedFinished(Scripted.Feed);
    return Scripted.Feed;
}

bool ReplayRecipe(const Recipe& recipe) {
    const ReplayFeed feed = ReplayFeedOf(recipe);
    return !FeedStopped(feed) && FeedMatches(feed);
}

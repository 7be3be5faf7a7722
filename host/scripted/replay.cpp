// A recipe replayed on the scripted host, through the replay feed.
#include "host/scripted/replay.h"

#include "host/scripted/scripted.h"
#include "shell/shell.h"

ReplayFeed ReplayFeedOf(const Recipe& recipe) {
    // As the real hosts run a replay: given, the program starts afresh; an action that ends it
    // starts it again, to stop before that action. The host's settings and watches are kept.
    ReplayGiven(Scripted.Session, recipe);
    while (ReplaySessionRestart(Scripted.Session)) {
        Scripted.Flips.clear();
        Scripted.FlipPages.clear();
        Scripted.ScriptUsedUp = false;
        RunProgram("");
    }
    return Scripted.Session.Feed;
}

bool ReplayRecipe(const Recipe& recipe) {
    const ReplayFeed feed = ReplayFeedOf(recipe);
    return !FeedStopped(feed) && FeedMatches(feed);
}

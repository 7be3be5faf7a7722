// The replay feed: a recipe's actions handed to the program at its polls.
#include "recipe/replay_feed.h"

#include "formula/history.h"
#include "input/keycodes.h"
#include "input/mouse.h"
#include "input/reports.h"
#include "input/us_layout.h"
#include "recipe/format.h"
#include "recipe/page_check.h"
#include "recipe/recorder.h"
#include "shell/graphics.h"
#include "shell/shell.h"
#include "texts/texts.h"

namespace {
void ApplyStep(const RecipeStep& s) {
    switch (s.What) {
    case RecipeStep::Kind::Key: BiosStoreKey(s.Key); break;
    case RecipeStep::Kind::Mouse:
        if (MouseDriverInstalled()) {
            // The program reads the position as the driver's 16-bit words, in which -5 is
            // 65531, beyond the right edge. Past an edge every position acts as the edge does,
            // so the word, clamped to the screen, acts as a step's numbers always have.
            ReportPointer(static_cast<std::uint16_t>(s.X), static_cast<std::uint16_t>(s.Y));
            ReportButtons(s.Buttons);
        }
        break;
    case RecipeStep::Kind::ScrollLock: BiosToggleScrollLock(); break;
    }
}
} // namespace

ReplayFeed FeedOf(const Recipe& recipe) {
    ReplayFeed feed;
    for (const char c : recipe.Formula) feed.Steps.push_back(KeyStep(TypedKeystroke(c)));
    feed.Steps.push_back(KeyStep({Scan::Enter, Char::Enter}));
    feed.FormulaSteps = feed.Steps.size();
    feed.Steps.insert(feed.Steps.end(), recipe.Steps.begin(), recipe.Steps.end());
    feed.Replayed = recipe;
    feed.FromRecipe = true;
    return feed;
}

bool FeedMatches(const ReplayFeed& feed) {
    return PageCheck(VisualPageData()) == feed.Replayed.Check;
}

bool FeedPoll(ReplayFeed& feed, PollKind kind) {
    if (kind == PollKind::Flush || kind == PollKind::Mouse) return true;
    if (BiosKeyWaiting()) return true;
    if (feed.Next >= feed.Steps.size() || feed.Given >= feed.Limit) {
        // One more look for the program, then the replay is over.
        if (kind == PollKind::KeyCheck && !feed.UsedUp) {
            feed.UsedUp = true;
            return true;
        }
        return false;
    }
    ApplyStep(feed.Steps[feed.Next]);
    ++feed.Given;
    if (++feed.Done >= feed.Steps[feed.Next].Count) {
        feed.Done = 0;
        ++feed.Next;
    }
    return true;
}

bool FeedStopBeforeEnd(ReplayFeed& feed) {
    if (feed.Given == 0) return false;
    feed.Limit = feed.Given - 1;
    feed.StoppedBefore = feed.Given > feed.FormulaSteps ? feed.Given - feed.FormulaSteps : 0;
    feed.Next = 0;
    feed.Done = 0;
    feed.Given = 0;
    feed.UsedUp = false;
    return true;
}

bool FeedStopped(const ReplayFeed& feed) {
    return feed.Limit != std::numeric_limits<std::size_t>::max();
}

std::string FeedOutcome(const ReplayFeed& feed) {
    if (FeedStopped(feed))
        return "stopped before action " + std::to_string(feed.StoppedBefore) +
               ", which ends the program";
    return FeedMatches(feed) ? "replayed" : "diverged";
}

void ReplayGiven(ReplaySession& session, const Recipe& recipe) {
    session = ReplaySession{};
    session.Feed = FeedOf(recipe);
    session.Restarting = true;
}

bool ReplaySessionRestarting(const ReplaySession& session) {
    return session.Restarting || (session.Running && Recorder.Ended);
}

bool ReplaySessionRestart(ReplaySession& session) {
    if (!session.Restarting &&
        !(session.Running && Recorder.Ended && FeedStopBeforeEnd(session.Feed)))
        return false;
    session.Restarting = false;
    session.Running = true;
    ResetProgramState();
    SelectTexts(session.Feed.Replayed.Texts); // the recipe's, from now on
    FormulaHistory.Kept = false;              // what the replay types is not the user's
    return true;
}

bool ReplaySessionPoll(ReplaySession& session, PollKind kind, std::string& outcome) {
    if (!session.Running) return false;
    if (FeedPoll(session.Feed, kind)) return true;
    ReplaySessionStop(session);
    if (session.Feed.FromRecipe && !FeedStopped(session.Feed) && FeedMatches(session.Feed))
        RecordReplayed(session.Feed.Replayed);
    outcome = FeedOutcome(session.Feed);
    return false;
}

bool ReplaySessionStop(ReplaySession& session) {
    if (!session.Running) return false;
    session.Running = false;
    FormulaHistory.Kept = true;
    return true;
}

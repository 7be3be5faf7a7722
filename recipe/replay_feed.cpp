#include "recipe/replay_feed.h"

#include "input/keycodes.h"
#include "input/mouse.h"
#include "input/reports.h"
#include "recipe/format.h"
#include "recipe/page_check.h"
#include "shell/graphics.h"

namespace {
void ApplyStep(const RecipeStep& s) {
    switch (s.What) {
    case RecipeStep::Kind::Key: BiosStoreKey(s.Key); break;
    case RecipeStep::Kind::Mouse:
        if (MouseDriverInstalled()) {
            ReportPointer(s.X, s.Y);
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
    feed.Steps.insert(feed.Steps.end(), recipe.Steps.begin(), recipe.Steps.end());
    feed.Check = recipe.Check;
    feed.Texts = recipe.Texts;
    return feed;
}

bool FeedMatches(const ReplayFeed& feed) {
    return PageCheck(VisualPageData()) == feed.Check;
}

bool FeedPoll(ReplayFeed& feed, PollKind kind) {
    if (kind == PollKind::Flush || kind == PollKind::Mouse) return true;
    if (BiosKeyWaiting()) return true;
    if (feed.Next >= feed.Steps.size()) {
        // As the scripted host: one more look for the program, then the replay is over.
        if (kind == PollKind::KeyCheck && !feed.UsedUp) {
            feed.UsedUp = true;
            return true;
        }
        return false;
    }
    ApplyStep(feed.Steps[feed.Next]);
    if (++feed.Done >= feed.Steps[feed.Next].Count) {
        feed.Done = 0;
        ++feed.Next;
    }
    return true;
}

// Replays a recipe on the scripted host: the program started afresh, the formula typed with
// Enter, then the recipe's actions, one at each poll for a keystroke. A recipe whose action
// ends the program is replayed again up to that action, as the real hosts do.
#pragma once

#include "recipe/recipe.h"
#include "recipe/replay_feed.h"

// Runs the program on the recipe with the recipe's texts, which stay in place (after
// ResetProgramAndHost, leaving the host's settings and watches as the caller set them). The
// feed as it ended: FeedOutcome says how, FeedMatches whether the page on show matches.
ReplayFeed ReplayFeedOf(const Recipe& recipe);

// True when the replay ran to its end and the page on show matches the check.
bool ReplayRecipe(const Recipe& recipe);

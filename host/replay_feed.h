// A recipe fed to the program through the input services as the scripted host hands out its
// script: the formula typed and Enter, then the recipe's actions, one at each poll for a
// keystroke, and one more look for the program at the end. The desktop window and the web page
// replay through it.
#pragma once

#include <cstdint>
#include <vector>

#include "recipe/recipe.h"
#include "shell/host.h"

struct ReplayFeed {
    std::vector<RecipeStep> Steps; // the formula's keys and Enter, then the recipe's actions
    std::size_t Next = 0;
    std::uint32_t Done = 0; // of Steps[Next]'s count
    bool UsedUp = false;    // the program has had its last look
};

ReplayFeed FeedOf(const Recipe& recipe);

// The feed's part of a poll of `kind`: true when the poll is answered (an action given, or
// none due at such a poll), false once every action was taken and the program had its last
// look.
bool FeedPoll(ReplayFeed& feed, PollKind kind);

// A recipe fed to the program through the input services as the scripted host hands out its
// script: the formula typed and Enter, then the recipe's actions, one at each poll for a
// keystroke, and one more look for the program at the end. The desktop window and the web page
// replay through it.
#pragma once

#include <cstdint>
#include <vector>

#include "recipe/recipe.h"
#include "shell/host.h"
#include "texts/texts.h"

// The longest file a replay reads: a recipe, or a PNG that carries one.
inline constexpr std::size_t MaxRecipeFileBytes = 32u << 20;

struct ReplayFeed {
    std::vector<RecipeStep> Steps; // the formula's keys and Enter, then the recipe's actions
    std::size_t Next = 0;
    std::uint32_t Done = 0;                     // of Steps[Next]'s count
    bool UsedUp = false;                        // the program has had its last look
    std::uint32_t Check = 0;                    // the recipe's check of the page it ends on
    TextLanguage Texts = TextLanguage::Russian; // the texts it names
};

ReplayFeed FeedOf(const Recipe& recipe);

// Whether the page on show is the one the recipe's check names.
bool FeedMatches(const ReplayFeed& feed);

// The feed's part of a poll of `kind`: true when the poll is answered (an action given, or
// none due at such a poll), false once every action was taken and the program had its last
// look.
bool FeedPoll(ReplayFeed& feed, PollKind kind);

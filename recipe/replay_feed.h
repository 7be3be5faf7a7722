// A recipe fed to the program through the input services at its polls: the formula typed and
// Enter, then the recipe's actions, one at each poll for a keystroke, and one more look for the
// program at the end. The scripted host hands out its script through it, and the desktop window
// and the web page replay through it. A recipe never ends the program that replays it: when an
// action does, the host starts the program again and the feed stops before that action.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "recipe/recipe.h"
#include "shell/host.h"
#include "texts/texts.h"

// The longest file a replay reads: a recipe, or a PNG that carries one.
inline constexpr std::size_t MaxRecipeFileBytes = 32u << 20;

struct ReplayFeed {
    std::vector<RecipeStep> Steps; // the formula's keys and Enter, then the recipe's actions
    std::size_t Next = 0;
    std::uint32_t Done = 0; // of Steps[Next]'s count
    bool UsedUp = false;    // the program has had its last look
    std::size_t Given = 0;  // the actions handed out so far, the formula's keys counted
    std::size_t Limit = std::numeric_limits<std::size_t>::max(); // the most it hands out
    std::size_t FormulaSteps = 0;                                // the formula's keys and Enter
    std::size_t StoppedBefore = 0; // the recipe's action (from 1) that ends the program
    std::uint32_t Check = 0;       // the recipe's check of the page it ends on
    TextLanguage Texts = TextLanguage::Russian; // the texts it names
    Recipe Replayed;                            // the recipe fed
};

ReplayFeed FeedOf(const Recipe& recipe);

// Whether the page on show is the one the recipe's check names.
bool FeedMatches(const ReplayFeed& feed);

// The feed's part of a poll of `kind`: true when the poll is answered (an action given, or
// none due at such a poll), false once every action was taken and the program had its last
// look.
bool FeedPoll(ReplayFeed& feed, PollKind kind);

// After the program ended on the feed's last action given (Recorder.Ended): the feed made
// again from its start, to stop before that action. False when no action was given.
bool FeedStopBeforeEnd(ReplayFeed& feed);

// Whether the feed stops before an action that ends the program.
bool FeedStopped(const ReplayFeed& feed);

// What a replay ended with, as a host tells it: "replayed", "diverged", or the action it
// stopped before.
std::string FeedOutcome(const ReplayFeed& feed);

// At the end of a replay: its outcome (FeedOutcome); a replay that matched its check has the
// recipe replayed as the recipe of what it shows (RecordReplayed).
std::string FeedFinished(const ReplayFeed& feed);

// The web page's recipes: the link in the page's address that follows the view, the chunk
// "Save picture" splices into its PNG, and what the page was given (a pasted text, a dropped
// file, the address's fragment) replayed as the desktop window replays: the program started
// afresh, the actions handed out at its polls without waiting.
#pragma once

#include <string>

#include "shell/host.h"
#include "texts/texts.h"

// At a poll while a replay runs: true when the replay answered it (the host does nothing more).
bool WebReplayPoll(PollKind kind);
bool WebReplayRunning();
void WebStopReplay(); // Esc

// Takes what the page was given (recipe/given reads it). A recipe or a link starts a replay:
// the program ends (HostQuit) to start again. Returns the line a paste types, when the program
// waits for text (`textWanted`: the formula window, an Options field).
std::string WebTakeGiven(bool textWanted);

// Tells the page the link and the chunk of the view on show, when they changed. False when it
// cannot yet: a frame is being drawn, or a replay runs.
bool WebFollowView();

// For main(): true when the program ended to start again for a replay, which then runs.
bool WebRestartForReplay();

// The texts a starting replay selects; false when none is starting.
bool WebReplayTexts(TextLanguage& texts);

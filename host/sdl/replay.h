// Recipes in the desktop window: Ctrl+C copies the recipe of what the window shows, Ctrl+V
// replays the recipe or link in the clipboard (other text types its first line where the
// program waits for text: the formula window, an Options field), and a recipe file or a PNG
// that carries one dropped on the window replays it (recipe/given reads what was given). A
// replay starts the program afresh in the same window and feeds the actions through the
// program's own polls without waiting between them, one at each poll for a keystroke, as the
// scripted host does; the title then says "replayed", "diverged", or the action it stopped
// before because that action ends the program, for two seconds. Esc stops a replay, and
// closing the window ends the program as ever. Neither key reaches the emulated keyboard.
#pragma once

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "shell/host.h"

// Ctrl+C and Ctrl+V: true when the key was one of them (and taken here).
bool RecipeKey(const SDL_KeyboardEvent& e);
// A file dropped on the window.
void DropRecipeFile(const char* path);

// While a replay runs, its part of the program's polls and drawing ticks: true when the poll
// was answered here.
bool ReplayPoll(PollKind kind);
bool ReplayDrawingTick();

// After the program has ended: whether it is to start again for a replay (its state then
// reset). While it restarts the window stays.
bool RestartForReplay();
bool ReplayRestarting();

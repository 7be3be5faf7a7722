// Replays a recipe on the scripted host: the program started afresh, the formula typed with
// Enter, then the recipe's actions, one at each poll for a keystroke.
#pragma once

#include <vector>

#include "host/scripted/scripted.h"
#include "recipe/recipe.h"

// The script steps of recipe steps, every repeat one step.
std::vector<ScriptStep> ScriptSteps(const std::vector<RecipeStep>& steps);

// The script of a recipe: the formula and Enter, then every action.
std::vector<ScriptStep> ReplayScript(const Recipe& recipe);

// Runs the program on the recipe's script with the recipe's texts, which stay in place (after
// ResetProgramAndHost, leaving the host's settings and watches as the caller set them); true when
// the page on show at the end matches the check.
bool ReplayRecipe(const Recipe& recipe);

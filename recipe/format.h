// The text of a recipe (docs/recipe.md): a strict reader for text from anywhere, and the
// writer of what the reader reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "recipe/recipe.h"

inline constexpr int RecipeVersion = 1;
inline constexpr std::size_t MaxRecipeBytes = 64 * 1024;
inline constexpr std::uint32_t MaxRepeat = 9999;        // of one action line
inline constexpr std::size_t MaxRecipeActions = 100000; // of a whole recipe, repeats counted

// Reads a recipe. False with a one-line reason in `why` when the text is not a recipe this
// program reads; `out` is then left as it was.
bool ParseRecipe(std::string_view text, Recipe& out, std::string& why);

// One action line (without its line feed), appended to `steps` and counted in `actions`;
// false with the reason (without the line's number) when it is no action, or when the actions
// would be more than MaxRecipeActions.
bool ParseActionLine(std::string_view line, std::vector<RecipeStep>& steps, std::size_t& actions,
                     std::string& why);

// The text of a recipe, ending in a line feed. Runs longer than MaxRepeat are split.
std::string WriteRecipe(const Recipe& recipe);

// The recipe word of one action (without its repeat count), as WriteRecipe names it: a key's
// name, text:C, key:SS,CC, mouse:X,Y[,B] or ScrollLock.
std::string ActionWord(const RecipeStep& step);

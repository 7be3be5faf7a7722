// A recipe in a link: the fragment (after '#') "r1." and the recipe's text in base64url (RFC
// 4648, section 5, without padding), so a link holds only letters, digits, '-', '_' and '.',
// which chats and mail leave whole. "r1" is the link's own version; the recipe inside has its.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "recipe/format.h"

// The longest fragment a reader takes: a recipe of MaxRecipeBytes, and the prefix.
inline constexpr std::size_t MaxLinkFragment = 3 + (MaxRecipeBytes + 2) / 3 * 4;

// The fragment of a recipe's text (without the '#').
std::string RecipeFragment(std::string_view recipeText);

// The recipe's text in a link: a whole address (what follows its last '#'), "#r1.…" or
// "r1.…". False with a one-line reason when it holds none, or more than a recipe may be; the
// text still goes to ParseRecipe.
bool RecipeTextOfLink(std::string_view link, std::string& text, std::string& why);

// A recipe inside a PNG: the iTXt chunk `plot3d-recipe` beside the standard Title (the
// formula), Software and Creation Time chunks; and reading it back from a PNG's bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "picture/picture.h"
#include "recipe/recipe.h"

inline constexpr const char* RecipeKeyword = "plot3d-recipe";

// The text chunks of a picture of a recipe's page. The creation time is now, or
// SOURCE_DATE_EPOCH when it is set (for reproducible builds).
std::vector<PngText> RecipePngTexts(const Recipe& recipe);

// The text chunks of a picture of `shown`, the page on show: with the program's recipe of it
// (none before the first formula, or while a frame is drawn on the page on show).
std::vector<PngText> ShownPictureTexts(const Page& shown);

// The program's recipe of `shown` as text; empty when it has none.
std::string ShownRecipeText(const Page& shown);

// Whether the bytes begin as a PNG file does.
bool LooksLikePng(std::string_view bytes);

// The text of the recipe chunk of a PNG held in memory. False with a one-line reason when the
// bytes are no PNG libpng can read, or it holds no recipe.
bool PngRecipeText(std::string_view bytes, std::string& text, std::string& why);

// What a user gives the program (a pasted text, a dropped file, a link's fragment, a file named
// on a command line), read strictly and bounded: a recipe to replay, a line to type where the
// program waits for text, or a one-line reason. The desktop window, the web page and the
// renderer all read what they are given here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "recipe/recipe.h"

enum class GivenFrom { Clipboard, Drop, Fragment, FileArgument };

// The most of a pasted line that is typed.
inline constexpr std::size_t MaxTypedLine = 256;

struct GivenReading {
    enum class Kind { Recipe, Line, Reason } What = Kind::Reason;
    Recipe Replay;      // Kind::Recipe
    std::string Line;   // Kind::Line: the text's first line, its printable ASCII characters
    std::string Reason; // Kind::Reason: why nothing is done, on one line
};

// Reads `bytes`, given from `from`; `name` names them in a reason (a file's name, "the
// clipboard", "the link"). A recipe text, a link to one, or a PNG that carries one is a
// recipe; any other pasted text is a line; anything else, or a recipe that does not read, a
// reason.
GivenReading ReadGiven(std::string_view bytes, GivenFrom from, std::string_view name);

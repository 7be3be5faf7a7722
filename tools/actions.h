// Script steps named in words, for the picture renderer, the icon tool and the tests: one line
// of a recipe (docs/recipe.md), read by the recipe's own reader, each repeat one step.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/scripted/scripted.h"

// The steps of one action line; none, with the reason in `why` when given, for a line that is
// no action.
std::optional<std::vector<ScriptStep>> ParseAction(std::string_view action,
                                                   std::string* why = nullptr);

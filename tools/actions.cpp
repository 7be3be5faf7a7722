// The action words of a command line, as the recipe reader reads a recipe's action lines.
#include "tools/actions.h"

#include "recipe/format.h"

std::optional<std::vector<ScriptStep>> ParseAction(std::string_view action, std::string* why) {
    std::vector<RecipeStep> steps;
    std::size_t actions = 0;
    std::string reason;
    if (!ParseActionLine(action, steps, actions, reason)) {
        if (why) *why = reason;
        return std::nullopt;
    }
    std::vector<ScriptStep> script;
    for (RecipeStep s : steps) {
        const std::uint32_t count = s.Count;
        s.Count = 1;
        script.insert(script.end(), count, s);
    }
    return script;
}

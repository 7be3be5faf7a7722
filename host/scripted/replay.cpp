#include "host/scripted/replay.h"

#include "recipe/format.h"
#include "recipe/page_check.h"

std::vector<ScriptStep> ReplayScript(const Recipe& recipe) {
    std::vector<ScriptStep> script;
    script.reserve(recipe.Formula.size() + 1 + ActionCount(recipe));
    for (const char c : recipe.Formula) {
        const Keystroke k = TypedKeystroke(c);
        Add(script, Key(k.Scan, k.Char));
    }
    Add(script, Key(Scan::Enter, Char::Enter));
    Add(script, ScriptSteps(recipe.Steps));
    return script;
}

std::vector<ScriptStep> ScriptSteps(const std::vector<RecipeStep>& steps) {
    std::vector<ScriptStep> script;
    for (const RecipeStep& s : steps) {
        ScriptStep step{};
        switch (s.What) {
        case RecipeStep::Kind::Key: step = Key(s.Key.Scan, s.Key.Char); break;
        case RecipeStep::Kind::Mouse: step = MouseAt(s.X, s.Y, s.Buttons); break;
        case RecipeStep::Kind::ScrollLock: step = ScrollLockPress(); break;
        }
        script.insert(script.end(), s.Count, step);
    }
    return script;
}

bool ReplayRecipe(const Recipe& recipe) {
    SelectTexts(recipe.Texts);
    RunScript(ReplayScript(recipe));
    return PageCheck(VisualPageData()) == recipe.Check;
}

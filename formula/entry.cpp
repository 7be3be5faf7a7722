// The formula window: the typed line, its history keys, and the compile on Enter.
#include "formula/entry.h"

#include <string>

#include "formula/formula.h"
#include "formula/history.h"
#include "input/mouse.h"
#include "recipe/recorder.h"
#include "shell/graphics.h"
#include "shell/window.h"
#include "texts/texts.h"

namespace {
// Runs the entry field again and again until a typed text compiles or the user leaves, and puts an
// accepted formula in force together with its text.
constexpr int EntryX = 180, EntryY = 68;
} // namespace

bool InputFormula() {
    LoadFormulaHistory();
    const FormulaWindowMark open;
    for (;;) {
        MouseHide();
        DrawWindow(170, 50, 470, 80, 280, FormulaTitle);
        MouseShow();
        std::string text;
        if (!EditField(EntryX, EntryY, FormulaChars, FormulaMaxLength, text,
                       FormulaHistory.Lines)) {
            GraphSetColour(15);
            // Leaving keeps the earlier formula, if there is one.
            return Formula.TokenCount != 0;
        }
        // Remembered before the compile, so a refused text can be recalled with Up and corrected
        // in the field, which opens empty again.
        RememberFormula(text);
        CompiledFormula compiled;
        if (CompileFormula(text, compiled)) {
            InstallFormula(compiled);
            FormulaText = text;
            GraphSetColour(15);
            return true;
        }
    }
}

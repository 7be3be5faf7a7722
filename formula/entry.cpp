#include "formula/entry.h"

#include <string>

#include "formula/formula.h"
#include "input/mouse.h"
#include "recipe/recorder.h"
#include "shell/graphics.h"
#include "shell/window.h"
#include "texts/texts.h"

namespace {
constexpr int MaxLength = 35;
constexpr CharSet FormulaChars = CharRange(32, 122);
constexpr int EntryX = 180, EntryY = 68;
} // namespace

bool InputFormula() {
    const FormulaWindowMark open;
    for (;;) {
        MouseHide();
        DrawWindow(170, 50, 470, 80, 280, FormulaTitle);
        MouseShow();
        std::string text;
        if (!EditField(EntryX, EntryY, FormulaChars, MaxLength, text)) {
            GraphSetColour(15);
            return Formula.TokenCount != 0;
        }
        CompiledFormula compiled;
        if (CompileFormula(text, compiled)) {
            InstallFormula(compiled);
            FormulaText = text;
            GraphSetColour(15);
            return true;
        }
    }
}

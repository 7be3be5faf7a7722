#include "formula/entry.h"

#include <string>

#include "formula/formula.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "shell/graphics.h"
#include "texts/texts.h"

namespace {
constexpr int MaxLength = 35;
constexpr char FullBlock = static_cast<char>(219);

int EntryX(int index) {
    return 180 + 8 * index;
}
constexpr int EntryY = 68;
} // namespace

bool InputFormula() {
    for (;;) {
        MouseHide();
        GraphBar(170, 50, 470, 80);
        GraphSetColour(0);
        GraphRectangle(173, 53, 467, 77);
        GraphText(280, 58, FormulaTitle);
        std::string text;
        MouseShow();
        std::uint8_t code;
        for (;;) {
            code = ReadKeyChar();
            if (code >= 32 && code <= 122) {
                if (text.size() < MaxLength) {
                    const char c = static_cast<char>(code);
                    GraphText(EntryX(static_cast<int>(text.size())), EntryY,
                              std::string_view(&c, 1));
                    text += c;
                }
            } else if (code == 8) {
                if (!text.empty()) {
                    text.pop_back();
                    GraphSetColour(15);
                    GraphText(EntryX(static_cast<int>(text.size())), EntryY,
                              std::string_view(&FullBlock, 1));
                    GraphSetColour(0);
                }
            } else if (code == 13 || code == 27) {
                break;
            }
        }
        if (code == 27) {
            GraphSetColour(15);
            return Formula.TokenCount != 0;
        }
        CompiledFormula compiled;
        if (CompileFormula(text, compiled)) {
            InstallFormula(compiled);
            GraphSetColour(15);
            return true;
        }
    }
}

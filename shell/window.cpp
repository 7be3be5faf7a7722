#include "shell/window.h"

#include "input/keyboard.h"
#include "input/keycodes.h"
#include "shell/graphics.h"

void DrawWindow(int left, int top, int right, int bottom, int titleX, std::string_view title) {
    GraphBar(left, top, right, bottom);
    GraphSetColour(0);
    GraphRectangle(left + 3, top + 3, right - 3, bottom - 3);
    GraphText(titleX, top + 8, title);
}

void DrawCharacter(int x, int y, char c) {
    GraphText(x, y, std::string_view(&c, 1));
}

void BlankCells(int x, int y, int cells) {
    GraphSetColour(15);
    GraphText(x, y, std::string(static_cast<std::size_t>(cells), FullBlock));
    GraphSetColour(0);
}

bool EditField(int x, int y, const CharSet& accepted, std::size_t maxLength, std::string& text) {
    text.clear();
    for (;;) {
        const std::uint8_t code = ReadKeyChar();
        if (code == Char::Enter || code == Char::Esc) return code == Char::Enter;
        if (code == Char::Backspace) {
            if (text.empty()) continue;
            text.pop_back();
            BlankCells(x + 8 * static_cast<int>(text.size()), y);
        } else if (accepted.Contains(code) && text.size() < maxLength) {
            DrawCharacter(x + 8 * static_cast<int>(text.size()), y, static_cast<char>(code));
            text += static_cast<char>(code);
        }
    }
}

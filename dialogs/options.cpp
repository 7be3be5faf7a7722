#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogs/dialogs.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "shell/graphics.h"
#include "shell/runtime.h"
#include "texts/texts.h"

namespace {
constexpr int Left = 170, Top = 50, Right = 470, Bottom = 130;
constexpr int ValueX = 326;
constexpr int MaxTyped = 6;
constexpr char FullBlock = static_cast<char>(219);
constexpr char CheckMark = static_cast<char>(251);
constexpr double HalfPi = 1.5707963267948966;

int RowY(int item) {
    return 58 + 8 * item;
}

void Cell(int x, int y, char c) {
    GraphText(x, y, std::string_view(&c, 1));
}

double& Field(SettingsRecord& s, int item) {
    switch (item) {
    case 1: return s.GridStep;
    case 2: return s.LineStep;
    case 3: return s.RotationStep;
    default: return s.ShiftStep;
    }
}

bool Accepted(int item, double v) {
    switch (item) {
    case 1:
    case 2: return 0 < v && v < 5;
    case 3: return -HalfPi < v && v < HalfPi;
    default: return 0 < v && v < 10;
    }
}

void DrawWindow(SettingsRecord& s, int selected) {
    GraphBar(Left, Top, Right, Bottom);
    GraphSetColour(0);
    GraphRectangle(173, 53, 467, 127);
    GraphText(280, 58, OptionsTitle);
    for (int k = 1; k <= 5; ++k) {
        std::string row(OptionLabels[k - 1]);
        if (k <= 4) {
            char value[32];
            FormatOptionValue(Field(s, k), value);
            row += value;
        } else {
            row += s.ShowAxisNames ? "[X]" : "[ ]";
        }
        GraphText(190, RowY(k), row);
    }
    GraphText(210, 112, OptionsFooter);
    MouseShow();
    MouseMoveTo(330, 120);
    Cell(178, RowY(selected), CheckMark);
}

// Converts what was typed in an entry field (digits and points only); false when it is not a
// number.
bool ParseOptionValue(std::string_view text, double& value) {
    if (text.empty()) return false;
    int points = 0;
    for (const char c : text) points += c == '.';
    if (points > 1) return false;
    if (text == ".") {
        value = 0;
        return true;
    }
    const std::string s(text);
    value = std::strtod(s.c_str(), nullptr);
    return true;
}
} // namespace

void FormatOptionValue(double value, char (&out)[32]) {
    std::snprintf(out, sizeof out, "%.4f", value);
}

void EditOptionValue(SettingsRecord& settings, int item) {
    const int y = RowY(item);
    GraphSetColour(15);
    GraphText(ValueX, y, std::string(7, FullBlock));
    GraphSetColour(0);
    std::string typed;
    std::uint8_t code;
    for (;;) {
        code = ReadKeyChar();
        if (code == 13 || code == 27) break;
        if ((code >= '0' && code <= '9') || code == '.') {
            if (typed.size() < MaxTyped) {
                Cell(ValueX + 8 * static_cast<int>(typed.size()), y, static_cast<char>(code));
                typed += static_cast<char>(code);
            }
        } else if (code == 8 && !typed.empty()) {
            typed.pop_back();
            GraphSetColour(15);
            Cell(ValueX + 8 * static_cast<int>(typed.size()), y, FullBlock);
            GraphSetColour(0);
        }
    }
    if (code == 27) return;
    double v;
    if (!ParseOptionValue(typed, v)) return;
    if (Accepted(item, v)) Field(settings, item) = v;
}

void OptionsDialog(SettingsRecord& settings) {
    MouseHide();
    HeapBlock saved(GraphImageSize(Left, Top, Right, Bottom));
    GraphGetImage(Left, Top, Right, Bottom, saved.Get());
    int selected = 1;
    DrawWindow(settings, selected);
    for (;;) {
        while (!KeyPressed()) {}
        const std::uint8_t sc = ReadScanCode();
        if (sc == 72 || sc == 75 || sc == 80 || sc == 77) {
            selected = (sc == 72 || sc == 75) ? (selected == 1 ? 5 : selected - 1)
                                              : (selected == 5 ? 1 : selected + 1);
            GraphSetColour(15);
            for (int j = 1; j <= 5; ++j) Cell(178, RowY(j), FullBlock);
            GraphSetColour(0);
            Cell(178, RowY(selected), CheckMark);
        } else if (sc == 1) {
            break;
        } else {
            if (selected <= 4)
                EditOptionValue(settings, selected);
            else
                settings.ShowAxisNames = !settings.ShowAxisNames;
            DrawWindow(settings, selected);
        }
    }
    MouseHide();
    GraphPutImage(Left, Top, saved.Get(), PutMode::Copy);
    saved.Free(GraphImageSize(Left, Top, Right, Bottom));
    MouseShow();
    GraphSetColour(15);
}

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogs/dialogs.h"
#include "input/keyboard.h"
#include "input/keycodes.h"
#include "input/mouse.h"
#include "shell/graphics.h"
#include "shell/runtime.h"
#include "shell/window.h"
#include "texts/texts.h"

namespace {
constexpr int Left = 170, Top = 50, Right = 470, Bottom = 130;
constexpr int ValueX = 326;
constexpr int MaxTyped = 6;
constexpr CharSet NumberChars = CharsOf("0123456789.");
constexpr double HalfPi = 1.5707963267948966;

int RowY(int item) {
    return 58 + 8 * item;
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

void DrawOptionsWindow(SettingsRecord& s, int selected) {
    DrawWindow(Left, Top, Right, Bottom, 280, OptionsTitle);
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
    DrawCharacter(178, RowY(selected), CheckMark);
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
    BlankCells(ValueX, y, 7);
    std::string typed;
    if (!EditField(ValueX, y, NumberChars, MaxTyped, typed)) return;
    double v;
    if (!ParseOptionValue(typed, v)) return;
    if (Accepted(item, v)) Field(settings, item) = v;
}

void OptionsDialog(SettingsRecord& settings) {
    MouseHide();
    HeapBlock saved(GraphImageSize(Left, Top, Right, Bottom));
    GraphGetImage(Left, Top, Right, Bottom, saved.Get());
    int selected = 1;
    DrawOptionsWindow(settings, selected);
    for (;;) {
        while (!KeyPressed()) {}
        const std::uint8_t sc = ReadScanCode();
        const bool back = sc == Scan::Up || sc == Scan::Left;
        if (back || sc == Scan::Down || sc == Scan::Right) {
            selected =
                back ? (selected == 1 ? 5 : selected - 1) : (selected == 5 ? 1 : selected + 1);
            GraphSetColour(15);
            for (int j = 1; j <= 5; ++j) DrawCharacter(178, RowY(j), FullBlock);
            GraphSetColour(0);
            DrawCharacter(178, RowY(selected), CheckMark);
        } else if (sc == Scan::Esc) {
            break;
        } else {
            if (selected <= 4)
                EditOptionValue(settings, selected);
            else
                settings.ShowAxisNames = !settings.ShowAxisNames;
            DrawOptionsWindow(settings, selected);
        }
    }
    MouseHide();
    GraphPutImage(Left, Top, saved.Get(), PutMode::Copy);
    saved.Free(GraphImageSize(Left, Top, Right, Bottom));
    MouseShow();
    GraphSetColour(15);
}

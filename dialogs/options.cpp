// The Options window: its rows, one table of labels, settings and the values each accepts.
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dialogs/dialogs.h"
#include "input/keyboard.h"
#include "input/keycodes.h"
#include "input/mouse.h"
#include "shell/graphics.h"
#include "shell/runtime.h"
#include "shell/window.h"
#include "texts/texts.h"
#include "view/view.h"

namespace {
constexpr int Left = 170, Top = 50, Right = 470, Bottom = 130;
constexpr int ValueX = 326;
constexpr int MaxTyped = 6;
constexpr CharSet NumberChars = CharsOf("0123456789.");
constexpr double HalfPi = 1.5707963267948966;

// One row of the window: its label, and the setting it shows and changes, either a number
// with the values it accepts (both bounds left out) or a switch, which any key but the
// arrows and Esc turns.
struct OptionRow {
    const std::string_view* Label;
    double SettingsRecord::*Number = nullptr;
    double Low = 0, High = 0;
    bool SettingsRecord::*Switch = nullptr;
};

// The rows from the top; the check mark starts on the first.
constexpr std::array<OptionRow, 5> Rows{{
    {&OptionLabels[0], &SettingsRecord::GridStep, 0, 5},
    {&OptionLabels[1], &SettingsRecord::LineStep, 0, 5},
    {&OptionLabels[2], &SettingsRecord::RotationStep, -HalfPi, HalfPi},
    {&OptionLabels[3], &SettingsRecord::ShiftStep, 0, 10},
    {&OptionLabels[4], nullptr, 0, 0, &SettingsRecord::ShowAxisNames},
}};
constexpr int RowCount = static_cast<int>(Rows.size());

int RowY(int item) {
    return 58 + 8 * item;
}

const OptionRow& RowOf(int item) {
    return Rows[static_cast<std::size_t>(item - 1)];
}

void DrawOptionsWindow(int selected) {
    DrawWindow(Left, Top, Right, Bottom, 280, OptionsTitle);
    for (int k = 1; k <= RowCount; ++k) {
        const OptionRow& r = RowOf(k);
        std::string row(*r.Label);
        if (r.Number) {
            char value[32];
            FormatOptionValue(Settings.*r.Number, value);
            row += value;
        } else {
            row += Settings.*r.Switch ? "[X]" : "[ ]";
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

// The entry field of a number row, over its value: a number typed and accepted takes the
// setting's place; Esc, a text that is no number and a value outside the row's range leave
// it as it was.
void EditOptionValue(const OptionRow& row, int y) {
    BlankCells(ValueX, y, 7);
    std::string typed;
    if (!EditField(ValueX, y, NumberChars, MaxTyped, typed)) return;
    double v;
    if (!ParseOptionValue(typed, v)) return;
    if (row.Low < v && v < row.High) Settings.*row.Number = v;
}
} // namespace

void FormatOptionValue(double value, char (&out)[32]) {
    std::snprintf(out, sizeof out, "%.4f", value);
}

void OptionsDialog() {
    MouseHide();
    HeapBlock saved(GraphImageSize(Left, Top, Right, Bottom));
    GraphGetImage(Left, Top, Right, Bottom, saved.Get());
    int selected = 1;
    DrawOptionsWindow(selected);
    for (;;) {
        while (!KeyPressed()) {}
        const std::uint8_t sc = ReadScanCode();
        const bool back = sc == Scan::Up || sc == Scan::Left;
        if (back || sc == Scan::Down || sc == Scan::Right) {
            selected = back ? (selected == 1 ? RowCount : selected - 1)
                            : (selected == RowCount ? 1 : selected + 1);
            GraphSetColour(15);
            for (int j = 1; j <= RowCount; ++j) DrawCharacter(178, RowY(j), FullBlock);
            GraphSetColour(0);
            DrawCharacter(178, RowY(selected), CheckMark);
        } else if (sc == Scan::Esc) {
            break;
        } else {
            const OptionRow& row = RowOf(selected);
            if (row.Number)
                EditOptionValue(row, RowY(selected));
            else
                Settings.*row.Switch = !(Settings.*row.Switch);
            DrawOptionsWindow(selected);
        }
    }
    MouseHide();
    GraphPutImage(Left, Top, saved.Get(), PutMode::Copy);
    saved.Free(GraphImageSize(Left, Top, Right, Bottom));
    MouseShow();
    GraphSetColour(15);
}

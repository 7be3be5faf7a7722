// The "Функция" window in which the formula is typed.
#pragma once

#include <cstddef>
#include <string_view>

#include "shell/window.h"

// What the formula field takes: at most 35 codes from the blank to 'z'.
inline constexpr std::size_t FormulaMaxLength = 35;
inline constexpr CharSet FormulaChars = CharRange(32, 122);

// Whether the field takes the whole line as it stands: 1 to 35 of those codes.
constexpr bool FormulaFieldTakes(std::string_view line) {
    if (line.empty() || line.size() > FormulaMaxLength) return false;
    for (const char c : line)
        if (!FormulaChars.Contains(static_cast<unsigned char>(c))) return false;
    return true;
}

// False only when the user leaves with Esc before any formula has been accepted. Up and Down
// recall the formulas typed before (formula/history.h); the field opens empty.
bool InputFormula();

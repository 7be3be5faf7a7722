// The "Функция" window in which the formula is typed.
#pragma once

#include <cstddef>

#include "shell/window.h"

// What the formula field takes: at most 35 codes from the blank to 'z'.
inline constexpr std::size_t FormulaMaxLength = 35;
inline constexpr CharSet FormulaChars = CharRange(32, 122);

// False only when the user leaves with Esc before any formula has been accepted. Up and Down
// recall the formulas typed before (formula/history.h); the field opens empty.
bool InputFormula();

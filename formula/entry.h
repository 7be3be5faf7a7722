// The "Функция" window in which the formula is typed.
#pragma once

// False only when the user leaves with Esc before any formula has been accepted.
bool InputFormula();

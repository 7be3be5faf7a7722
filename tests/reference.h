// Slow, direct forms of the program's hot paths, kept as the reference the fast forms must
// equal bit for bit.
#pragma once

#include <cstdint>

#include "formula/formula.h"

// The reduction exactly as the evaluator is defined: working copies of the token string and
// the value table, the classes c s ^ / * - + reduced leftmost first, tokens shifted down.
double ReferenceEvaluate(const CompiledFormula& f, double x, double z);

// The surface drawn point by point: evaluate, ScreenX, ScreenY, bounds test, put pixel.
void ReferenceDrawSurface();

// The axes drawn dot by dot with ScreenX, ScreenY and put pixel, and their letters.
void ReferenceDrawAxes();

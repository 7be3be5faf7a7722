// The yardstick of the frames: a frame drawn as anyone would write it, with the formulas of the
// benchmarks as C++.
#pragma once

#include <cmath>
#include <cstdint>

#include "view/view.h"

// The formulas as C++, inlined into the loops.
struct NativeSinCos {
    static double F(double x, double z) { return std::sin(x) * std::cos(z); }
};
struct NativePoly {
    static double F(double x, double z) { return x * x - z / 2; }
};
struct NativeMixed {
    static double F(double x, double z) { return -std::sin(x) * std::cos(z) + x * x; }
};
struct NativePow {
    static double F(double x, double z) { return std::pow(2.0, x) / z; }
};

// The surface of `view` with the given steps as a plain loop draws it: a point at a time in
// doubles, the projection's sums, nearbyint, a byte stored into the 640 x 200 `screen`. Lines
// of constant x first, then lines of constant z, as the program draws them, so that the dots
// are the program's. Compiled at -O2 on its own (bench/plain_frame.cpp).
template <class Native>
void PlainFrame(const ViewStateRecord& view, double lineStep, double gridStep,
                std::uint8_t* screen);

// The evaluation plan of a compiled formula. The order in which the evaluator reduces a token
// string depends on the tokens alone, never on the values, so it is worked out once, when the
// formula is put in force, into a straight-line program over value slots. Every instruction
// computes exactly the operation the reduction would, on the same values, in the same order of
// dependence; only how often a value is computed changes.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "formula/formula.h"

// The operations of the plan: each instruction computes slot Dst from slots A and B, as the
// reduction computes one token from its operands (ApplyOp below).
enum class Op : std::uint8_t {
    Sin, // "s": sine of A (a function with nothing to take takes a constant 0)
    Cos, // "c": cosine of A
    Pow, // "^": A raised to the power B, by Power below
    Div, // "/": A divided by B; a division by zero makes the whole value Fallback
    Mul, // "*": A times B
    Sub, // "-": A minus B (the leading minus is 0 minus what follows)
    Add, // "+": A plus B
};

// What a slot's value depends on.
enum class Depends : std::uint8_t { None = 0, X = 1, Z = 2, XZ = 3 };

inline constexpr int SlotX = 0;
inline constexpr int SlotZ = 1;
inline constexpr int MaxSlots = 2 * MaxTokens + 4;

struct Instruction {
    Op Code;
    std::uint16_t Dst, A, B; // Sin and Cos: B is A
};

struct FormulaPlan {
    std::array<double, MaxSlots> Constants{}; // values of the slots that depend on nothing
    std::array<Depends, MaxSlots> Kind{};
    std::array<Instruction, MaxTokens> Code{}; // only those that depend on x or z
    int Length = 0;
    int Slots = 0;
    std::uint16_t Result = 0;
    bool ConstantDivisionByZero = false; // the formula is 100 everywhere
};

extern FormulaPlan Plan; // the plan of the formula in force; reset with ResetFormulaState

// Builds the plan of a compiled formula (TokenCount >= 1).
void MakePlan(const CompiledFormula& f, FormulaPlan& plan);

// "^" for a left operand that is not above 0, where ln A does not exist. A real power exists
// only for A = 0 (0, 1 or +infinity by the sign of B) and for A < 0 with a finite integral B,
// where it is the power of |A| by the same rule as for A > 0, negative for an odd B. Every other
// case, a NaN operand among them, is not a number, and the point is not drawn.
inline double PowerOfNonPositive(double a, double b) {
    if (a == 0) {
        if (b > 0) return 0.0;
        if (b == 0) return 1.0;
        if (b < 0) return INFINITY;
        return b; // not a number
    }
    if (a < 0 && std::isfinite(b) && std::trunc(b) == b) {
        const double m = std::exp(b * std::log(-a));
        return std::fmod(b, 2.0) != 0 ? -m : m;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

inline double Power(double a, double b) {
    return a > 0 ? std::exp(b * std::log(a)) : PowerOfNonPositive(a, b);
}

// One operation of the plan on one pair of values; a division by zero sets `zeroDiv`.
inline double ApplyOp(Op op, double a, double b, bool& zeroDiv) {
    switch (op) {
    case Op::Sin: return std::sin(a);
    case Op::Cos: return std::cos(a);
    case Op::Pow: return Power(a, b);
    case Op::Div:
        if (b == 0) zeroDiv = true;
        return a / b;
    case Op::Mul: return a * b;
    case Op::Sub: return a - b;
    case Op::Add: return a + b;
    }
    return 0;
}

inline constexpr double Fallback = 100.0;
inline constexpr double Largest = 65535.0;

// The result of an evaluation. A value that is not a number is given as the one quiet NaN:
// which of two NaN operands an operation passes on is the compiler's choice, and the drawing
// drops every NaN alike.
inline double FinalValue(double v) {
    if (v != v) return std::numeric_limits<double>::quiet_NaN();
    return v > Largest ? Fallback : v;
}

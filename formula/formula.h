// The formula language: the compiled formula in force, the compiler and the evaluator.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Token characters of the compiled formula.
inline constexpr char TokenX = 'x';
inline constexpr char TokenZ = 'z';
inline constexpr char TokenNumber = ' ';
inline constexpr char TokenSin = 's';
inline constexpr char TokenCos = 'c';

inline constexpr int MaxTokens = 255;

// A compiled formula: the token string (positions 1..TokenCount, FormulaCode[0] unused), the
// value table indexed by token position, the token count and the two axis letters.
struct CompiledFormula {
    std::array<char, MaxTokens + 1> FormulaCode{};
    std::array<double, MaxTokens + 1> ConstTable{};
    std::uint16_t TokenCount = 0; // 0: no formula
    std::array<char, 2> AxisNames{};
};

// The compiled formula in force. TokenCount 0 means no formula has been accepted yet.
extern CompiledFormula Formula;

// Whether a formula has been accepted (the program plots nothing before).
inline bool FormulaInForce() {
    return Formula.TokenCount != 0;
}

// No formula in force and no plan, as when the program loads.
void ResetFormulaState();
// The formula in force as the user typed it (the window's title shows it).
extern std::string FormulaText;

// Translates a formula text. True: `out` holds the new compiled formula. False: the text is
// rejected and `out` is left as it was.
bool CompileFormula(std::string_view text, CompiledFormula& out);

// Puts a compiled formula in force: the four values together, and the evaluation plan made
// from them.
void InstallFormula(const CompiledFormula& formula);

// The value of the formula in force at (x, z).
double EvaluateFormula(double x, double z);

// libFuzzer target over the formula compiler and evaluator.
//
// Input: one byte n, then n bytes of formula text (any values), then up to 16 bytes giving x
// and z (missing bytes are zero). An accepted text must evaluate, the fast evaluators must
// equal the reference reduction bit for bit, and a rejected text must leave the formula in
// force untouched.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "formula/formula.h"
#include "formula/rows.h"
#include "tests/reference.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}

bool Same(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t n = std::min<std::size_t>(data[0], size - 1);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), n);
    std::uint8_t tail[16] = {};
    std::memcpy(tail, data + 1 + n, std::min<std::size_t>(16, size - 1 - n));
    double x, z;
    std::memcpy(&x, tail, 8);
    std::memcpy(&z, tail + 8, 8);

    // A formula in force that a rejected text must not touch.
    static CompiledFormula inForce = [] {
        CompiledFormula f{};
        CompileFormula("-sin x * cos z + x^2", f);
        return f;
    }();
    CompiledFormula out = inForce;
    if (!CompileFormula(text, out)) {
        // Member by member: the record's padding holds nothing.
        Check(out.FormulaCode == inForce.FormulaCode && out.TokenCount == inForce.TokenCount &&
              out.AxisNames == inForce.AxisNames &&
              std::memcmp(out.ConstTable.data(), inForce.ConstTable.data(),
                          sizeof out.ConstTable) == 0);
        return 0;
    }
    Check(out.TokenCount >= 1 && out.TokenCount <= MaxTokens);
    InstallFormula(out);
    const double xs[] = {x, z, 0.0, -1.5, 10.0, std::nan(""), INFINITY};
    RowEvaluator rows;
    rows.Prepare(Plan, xs, 7);
    std::vector<double> row(7);
    RowEvaluator columns;
    columns.Prepare(Plan, xs, 7, RowEvaluator::Along::Z);
    std::vector<double> column(7);
    for (const double fixed : {z, x, -0.0}) {
        rows.Evaluate(fixed, row.data());
        columns.Evaluate(fixed, column.data());
        for (int i = 0; i < 7; ++i) {
            const double ref = ReferenceEvaluate(out, xs[i], fixed);
            Check(Same(ref, EvaluateFormula(xs[i], fixed)));
            Check(Same(ref, row[i]));
            Check(Same(ReferenceEvaluate(out, fixed, xs[i]), column[i]));
        }
    }
    return 0;
}

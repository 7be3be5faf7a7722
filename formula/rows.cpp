// The row evaluator: the formula at every point of a mesh row, the running variable's part once.
#include <algorithm>
#include <cmath>

#include "formula/rows.h"

namespace {
constexpr int Block = RowEvaluator::BlockPoints;
// The running part is kept for the whole sequence only when the sequence has at most 2^16
// points (512 KiB of values a slot) and all its slots together hold at most 2^23 values
// (64 MiB of doubles), so that the memory stays bounded whatever the formula and LineStep (a
// row can have 2,000,000 points). Longer sequences compute it block by block.
constexpr int MaxKeptPoints = 1 << 16;
constexpr std::size_t MaxKeptValues = std::size_t{1} << 23;

// The loops over a block of points, compiled for the baseline and again for AVX2 and AVX-512
// machines; the program picks one at start-up. All do the same operations in the same order (no
// FMA).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PLOT3D_WIDE_LOOPS [[gnu::target_clones("avx512f", "avx2", "default")]]
#else
#define PLOT3D_WIDE_LOOPS
#endif

// Rough nanoseconds of one operation at one point.
double OpCost(Op op) {
    switch (op) {
    case Op::Pow: return 25;
    case Op::Sin:
    case Op::Cos: return 15;
    case Op::Div: return 1;
    default: return 0.5;
    }
}

// An operand of a row instruction: one value for every point, or one value for all.
struct Operand {
    const double* P;
    bool Array;
};

template <class F> inline void Apply2(int n, Operand a, Operand b, double* __restrict d, F f) {
    if (a.Array && b.Array) {
        const double* __restrict pa = a.P;
        const double* __restrict pb = b.P;
        for (int i = 0; i < n; ++i) d[i] = f(pa[i], pb[i]);
    } else if (a.Array) {
        const double* __restrict pa = a.P;
        const double bv = *b.P;
        for (int i = 0; i < n; ++i) d[i] = f(pa[i], bv);
    } else if (b.Array) {
        const double* __restrict pb = b.P;
        const double av = *a.P;
        for (int i = 0; i < n; ++i) d[i] = f(av, pb[i]);
    } else {
        const double r = f(*a.P, *b.P);
        for (int i = 0; i < n; ++i) d[i] = r;
    }
}

template <class F> inline void Apply1(int n, Operand a, double* __restrict d, F f) {
    if (a.Array) {
        const double* __restrict pa = a.P;
        for (int i = 0; i < n; ++i) d[i] = f(pa[i]);
    } else {
        const double r = f(*a.P);
        for (int i = 0; i < n; ++i) d[i] = r;
    }
}

// Marks the points whose divisor is zero; false when there is none (the usual case).
bool MarkZeroDivisors(int n, Operand b, std::uint8_t* zeroDiv) {
    if (!b.Array) {
        if (*b.P != 0) return false;
        std::fill_n(zeroDiv, n, 1);
        return true;
    }
    bool any = false;
    for (int i = 0; i < n; ++i) any |= b.P[i] == 0;
    if (!any) return false;
    for (int i = 0; i < n; ++i) zeroDiv[i] |= b.P[i] == 0;
    return true;
}

// f, or, when Final, the final value of f.
template <bool Final, class F> inline auto Finished(F f) {
    return [f](auto... v) {
        if constexpr (Final)
            return FinalValue(f(v...));
        else
            return f(v...);
    };
}

// One instruction over n points; true when it divided by zero somewhere. When Final, what it
// writes is the final value of its result.
template <bool Final = false>
[[gnu::always_inline]] inline bool Run(const Instruction& in, int n, Operand a, Operand b,
                                       double* d, std::uint8_t* zeroDiv) {
    auto apply1 = [&](auto f) { Apply1(n, a, d, Finished<Final>(f)); };
    auto apply2 = [&](auto f) { Apply2(n, a, b, d, Finished<Final>(f)); };
    switch (in.Code) {
    case Op::Sin: apply1([](double v) { return std::sin(v); }); return false;
    case Op::Cos: apply1([](double v) { return std::cos(v); }); return false;
    case Op::Pow: apply2([](double u, double v) { return Power(u, v); }); return false;
    case Op::Div: {
        const bool zero = MarkZeroDivisors(n, b, zeroDiv);
        apply2([](double u, double v) { return u / v; });
        return zero;
    }
    case Op::Mul: apply2([](double u, double v) { return u * v; }); return false;
    case Op::Sub: apply2([](double u, double v) { return u - v; }); return false;
    case Op::Add: apply2([](double u, double v) { return u + v; }); return false;
    }
    return false;
}

} // namespace

void RowEvaluator::Prepare(const double* running, int n, Along along) {
    Sequence = running;
    N = n;
    const bool x = along == Along::X;
    RunningSlot = x ? SlotX : SlotZ;
    FixedSlot = x ? SlotZ : SlotX;
    RunningKind = x ? Depends::X : Depends::Z;
    FixedKind = x ? Depends::Z : Depends::X;
    RunningRow.assign(Plan.Slots, -1);
    int runningSlots = 0;
    double runningCost = 0, bothCost = 0;
    RunningDivides = BothDivide = false;
    for (int i = 0; i < Plan.Length; ++i) {
        const Instruction& in = Plan.Code[i];
        const Depends kind = Plan.Kind[in.Dst];
        if (kind == RunningKind) {
            RunningRow[in.Dst] = runningSlots++;
            runningCost += OpCost(in.Code);
            if (in.Code == Op::Div) RunningDivides = true;
        }
        if (kind == Depends::XZ) {
            bothCost += OpCost(in.Code);
            if (in.Code == Op::Div) BothDivide = true;
        }
    }
    // The last instruction that depends on both gives the result: it writes the final values
    // straight out, one pass over the block fewer (none after it reads what it writes).
    FinalBoth = -1;
    for (int i = Plan.Length - 1; i >= 0; --i)
        if (Plan.Kind[Plan.Code[i].Dst] == Depends::XZ) {
            if (Plan.Code[i].Dst == Plan.Result) FinalBoth = i;
            break;
        }
    Kept = n <= MaxKeptPoints && static_cast<std::size_t>(runningSlots) * n <= MaxKeptValues;
    Cost = 1 + bothCost + (Kept ? 0 : runningCost);
    RunCost = runningCost;
    static std::uint64_t preparations = 0;
    Prepared = ++preparations;
    if (Kept) {
        RunningValues.resize(static_cast<std::size_t>(runningSlots) * n);
        RunningZeroDiv.assign(n, 0);
        ComputeRunning(0, n, RunningValues.data(), RunningZeroDiv.data(),
                       static_cast<std::size_t>(n));
        // Whether a divisor of the sequence is zero is known now, once for all rows.
        RunningDivides = std::any_of(RunningZeroDiv.begin(), RunningZeroDiv.end(),
                                     [](std::uint8_t f) { return f != 0; });
    } else {
        RunningValues.clear();
        RunningZeroDiv.clear();
    }
}

// The instructions of the running part for the points first .. first + n - 1; slot k of them
// is kept at values + k * stride.
PLOT3D_WIDE_LOOPS void RowEvaluator::ComputeRunning(int first, int n, double* values,
                                                    std::uint8_t* zeroDiv,
                                                    std::size_t stride) const {
    std::fill_n(zeroDiv, n, 0);
    auto operand = [&](std::uint16_t s) -> Operand {
        if (s == RunningSlot) return {Sequence + first, true};
        if (Plan.Kind[s] == Depends::None) return {&Plan.Constants[s], false};
        return {values + static_cast<std::size_t>(RunningRow[s]) * stride, true};
    };
    for (int i = 0; i < Plan.Length; ++i) {
        const Instruction& in = Plan.Code[i];
        if (Plan.Kind[in.Dst] != RunningKind) continue;
        Run(in, n, operand(in.A), operand(in.B),
            values + static_cast<std::size_t>(RunningRow[in.Dst]) * stride, zeroDiv);
    }
}

void RowEvaluator::StartRow(RowScratch& s, double fixed) const {
    s.Both.resize(static_cast<std::size_t>(Plan.Slots) * Block);
    s.BothZeroDiv.resize(Block);
    if (!Kept) {
        s.Running.resize(static_cast<std::size_t>(Plan.Slots) * Block);
        s.RunningZeroDiv.resize(Block);
    }
    std::copy_n(Plan.Constants.begin(), Plan.Slots, s.Scalars.begin());
    s.RowFallback = Plan.ConstantDivisionByZero;
    if (s.RowFallback) return;
    // What depends on the fixed variable alone: once a row.
    s.Scalars[FixedSlot] = fixed;
    bool zeroDiv = false;
    for (int i = 0; i < Plan.Length; ++i) {
        const Instruction& in = Plan.Code[i];
        if (Plan.Kind[in.Dst] == FixedKind)
            s.Scalars[in.Dst] = ApplyOp(in.Code, s.Scalars[in.A], s.Scalars[in.B], zeroDiv);
    }
    s.RowFallback = zeroDiv;
}

void RowEvaluator::EvaluatePart(RowScratch& s, int first, int n, double* out) const {
    if (s.RowFallback) {
        std::fill_n(out, n, Fallback);
        return;
    }
    for (int done = 0; done < n; done += Block)
        EvaluateBlock(s, first + done, std::min(Block, n - done), out + done);
}

void RowEvaluator::Evaluate(double fixed, double* out) {
    StartRow(Own, fixed);
    EvaluatePart(Own, 0, N, out);
}

PLOT3D_WIDE_LOOPS void RowEvaluator::EvaluateBlock(RowScratch& s, int first, int n,
                                                   double* out) const {
    // The running part of this block: slot row k starts at running + k * stride + offset
    // (no pointer is formed where there are no values).
    const double* running;
    const std::uint8_t* runningZeroDiv;
    std::size_t stride, offset;
    if (Kept) {
        running = RunningValues.data();
        runningZeroDiv = RunningZeroDiv.data() + first;
        stride = static_cast<std::size_t>(N);
        offset = static_cast<std::size_t>(first);
    } else {
        if (s.RunningOf != Prepared || s.RunningFirst != first || s.RunningCount != n) {
            ComputeRunning(first, n, s.Running.data(), s.RunningZeroDiv.data(), Block);
            s.RunningOf = Prepared;
            s.RunningFirst = first;
            s.RunningCount = n;
        }
        running = s.Running.data();
        runningZeroDiv = s.RunningZeroDiv.data();
        stride = Block;
        offset = 0;
    }
    if (BothDivide) std::fill_n(s.BothZeroDiv.data(), n, 0);
    auto operand = [&](std::uint16_t slot) -> Operand {
        if (slot == RunningSlot) return {Sequence + first, true};
        const Depends kind = Plan.Kind[slot];
        if (kind == Depends::None || kind == FixedKind) return {&s.Scalars[slot], false};
        if (kind == RunningKind)
            return {running + static_cast<std::size_t>(RunningRow[slot]) * stride + offset, true};
        return {s.Both.data() + static_cast<std::size_t>(slot) * Block, true};
    };
    bool bothZeroDiv = false;
    for (int i = 0; i < Plan.Length; ++i) {
        const Instruction& in = Plan.Code[i];
        if (Plan.Kind[in.Dst] != Depends::XZ) continue;
        if (i == FinalBoth) {
            bothZeroDiv |=
                Run<true>(in, n, operand(in.A), operand(in.B), out, s.BothZeroDiv.data());
            continue;
        }
        bothZeroDiv |=
            Run(in, n, operand(in.A), operand(in.B),
                s.Both.data() + static_cast<std::size_t>(in.Dst) * Block, s.BothZeroDiv.data());
    }
    const Operand result = operand(Plan.Result);
    if (FinalBoth >= 0) {
        // The last instruction wrote the final values.
    } else if (!result.Array) {
        std::fill_n(out, n, FinalValue(*result.P));
    } else {
        const double* __restrict v = result.P;
        for (int i = 0; i < n; ++i) out[i] = FinalValue(v[i]);
    }
    if (RunningDivides || bothZeroDiv) {
        const std::uint8_t* both = s.BothZeroDiv.data();
        for (int i = 0; i < n; ++i)
            if ((bothZeroDiv && both[i]) || (RunningDivides && runningZeroDiv[i]))
                out[i] = Fallback;
    }
}

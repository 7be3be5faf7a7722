#include <algorithm>
#include <cmath>

#include "formula/plan.h"

namespace {
constexpr int Chunk = 512;
constexpr int MaxHoistedPoints = 1 << 16;
constexpr std::size_t MaxHoistedValues = std::size_t{1} << 23;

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

// One instruction over n points; true when it divided by zero somewhere.
bool Run(const Instruction& in, int n, Operand a, Operand b, double* d, std::uint8_t* zeroDiv) {
    switch (in.Code) {
    case Op::Sin: Apply1(n, a, d, [](double v) { return std::sin(v); }); return false;
    case Op::Cos: Apply1(n, a, d, [](double v) { return std::cos(v); }); return false;
    case Op::Pow: Apply2(n, a, b, d, [](double u, double v) { return Power(u, v); }); return false;
    case Op::Div: {
        const bool zero = MarkZeroDivisors(n, b, zeroDiv);
        Apply2(n, a, b, d, [](double u, double v) { return u / v; });
        return zero;
    }
    case Op::Mul: Apply2(n, a, b, d, [](double u, double v) { return u * v; }); return false;
    case Op::Sub: Apply2(n, a, b, d, [](double u, double v) { return u - v; }); return false;
    case Op::Add: Apply2(n, a, b, d, [](double u, double v) { return u + v; }); return false;
    }
    return false;
}

} // namespace

void RowEvaluator::Prepare(const double* xs, int n, Along along) {
    Sequence = xs;
    N = n;
    const bool x = along == Along::X;
    InnerSlot = x ? SlotX : SlotZ;
    OuterSlot = x ? SlotZ : SlotX;
    Inner = x ? Depends::X : Depends::Z;
    Outer = x ? Depends::Z : Depends::X;
    RunSlotIndex.assign(Plan.Slots, -1);
    int xSlots = 0;
    RunDivides = BothDivide = false;
    for (int i = 0; i < Plan.Length; ++i) {
        const Instruction& in = Plan.Code[i];
        const Depends kind = Plan.Kind[in.Dst];
        if (kind == Inner) RunSlotIndex[in.Dst] = xSlots++;
        if (in.Code == Op::Div && kind == Depends::XZ) BothDivide = true;
        if (in.Code == Op::Div && kind == Inner) RunDivides = true;
    }
    std::copy_n(Plan.Constants.begin(), Plan.Slots, Scalars.begin());
    Hoisted = n <= MaxHoistedPoints && static_cast<std::size_t>(xSlots) * n <= MaxHoistedValues;
    Work.resize(static_cast<std::size_t>(Plan.Slots) * Chunk);
    ZeroDiv.resize(Chunk);
    if (Hoisted) {
        RunValues.resize(static_cast<std::size_t>(xSlots) * n);
        RunZeroDiv.assign(n, 0);
        ComputeRunOnly(0, n, RunValues.data(), RunZeroDiv.data(), n);
        // Whether a divisor of the sequence is zero is known now, once for all rows.
        RunDivides = std::any_of(RunZeroDiv.begin(), RunZeroDiv.end(),
                                 [](std::uint8_t f) { return f != 0; });
    } else {
        ChunkRun.resize(static_cast<std::size_t>(xSlots) * Chunk);
        ChunkRunZeroDiv.resize(Chunk);
    }
}

// The instructions that depend on the running variable alone, for the points start .. start + n -
// 1; slot k of them is kept at values + k * stride.
void RowEvaluator::ComputeRunOnly(int start, int n, double* values, std::uint8_t* zeroDiv,
                                  int stride) {
    std::fill_n(zeroDiv, n, 0);
    auto operand = [&](std::uint16_t s) -> Operand {
        if (s == InnerSlot) return {Sequence + start, true};
        if (Plan.Kind[s] == Depends::None) return {&Plan.Constants[s], false};
        return {values + static_cast<std::size_t>(RunSlotIndex[s]) * stride, true};
    };
    for (int i = 0; i < Plan.Length; ++i) {
        const Instruction& in = Plan.Code[i];
        if (Plan.Kind[in.Dst] != Inner) continue;
        Run(in, n, operand(in.A), operand(in.B),
            values + static_cast<std::size_t>(RunSlotIndex[in.Dst]) * stride, zeroDiv);
    }
}

void RowEvaluator::Evaluate(double fixed, double* out) {
    if (Plan.ConstantDivisionByZero) {
        std::fill_n(out, N, Fallback);
        return;
    }
    // What depends on the fixed variable alone: once a row.
    Scalars[OuterSlot] = fixed;
    bool fixedZeroDiv = false;
    for (int i = 0; i < Plan.Length; ++i) {
        const Instruction& in = Plan.Code[i];
        if (Plan.Kind[in.Dst] == Outer)
            Scalars[in.Dst] = ApplyOp(in.Code, Scalars[in.A], Scalars[in.B], fixedZeroDiv);
    }
    if (fixedZeroDiv) {
        std::fill_n(out, N, Fallback);
        return;
    }
    for (int start = 0; start < N; start += Chunk)
        EvaluateChunk(start, std::min(Chunk, N - start), out + start);
}

void RowEvaluator::EvaluateChunk(int start, int n, double* out) {
    const double* xv;
    const std::uint8_t* xz;
    int xStride;
    if (Hoisted) {
        xv = RunValues.data() + start;
        xz = RunZeroDiv.data() + start;
        xStride = N;
    } else {
        ComputeRunOnly(start, n, ChunkRun.data(), ChunkRunZeroDiv.data(), Chunk);
        xv = ChunkRun.data();
        xz = ChunkRunZeroDiv.data();
        xStride = Chunk;
    }
    const bool zeroDiv = RunDivides;
    if (BothDivide) std::fill_n(ZeroDiv.data(), n, 0);
    auto operand = [&](std::uint16_t slot) -> Operand {
        if (slot == InnerSlot) return {Sequence + start, true};
        const Depends kind = Plan.Kind[slot];
        if (kind == Depends::None || kind == Outer) return {&Scalars[slot], false};
        if (kind == Inner)
            return {xv + static_cast<std::size_t>(RunSlotIndex[slot]) * xStride, true};
        return {Work.data() + static_cast<std::size_t>(slot) * Chunk, true};
    };
    bool pointZeroDiv = false;
    for (int i = 0; i < Plan.Length; ++i) {
        const Instruction& in = Plan.Code[i];
        if (Plan.Kind[in.Dst] != Depends::XZ) continue;
        pointZeroDiv |= Run(in, n, operand(in.A), operand(in.B),
                            Work.data() + static_cast<std::size_t>(in.Dst) * Chunk, ZeroDiv.data());
    }
    const Operand result = operand(Plan.Result);
    if (!result.Array) {
        std::fill_n(out, n, FinalValue(*result.P));
    } else {
        const double* __restrict v = result.P;
        for (int i = 0; i < n; ++i) out[i] = FinalValue(v[i]);
    }
    if (zeroDiv || pointZeroDiv) {
        for (int i = 0; i < n; ++i)
            if ((pointZeroDiv && ZeroDiv[i]) || (zeroDiv && xz[i])) out[i] = Fallback;
    }
}

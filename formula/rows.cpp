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

template <class F> inline void Apply2(int n, Operand a, Operand b, double* d, F f) {
    if (a.Array && b.Array) {
        for (int i = 0; i < n; ++i) d[i] = f(a.P[i], b.P[i]);
    } else if (a.Array) {
        const double bv = *b.P;
        for (int i = 0; i < n; ++i) d[i] = f(a.P[i], bv);
    } else if (b.Array) {
        const double av = *a.P;
        for (int i = 0; i < n; ++i) d[i] = f(av, b.P[i]);
    } else {
        const double r = f(*a.P, *b.P);
        for (int i = 0; i < n; ++i) d[i] = r;
    }
}

template <class F> inline void Apply1(int n, Operand a, double* d, F f) {
    if (a.Array) {
        for (int i = 0; i < n; ++i) d[i] = f(a.P[i]);
    } else {
        const double r = f(*a.P);
        for (int i = 0; i < n; ++i) d[i] = r;
    }
}

void Run(const Instruction& in, int n, Operand a, Operand b, double* d, std::uint8_t* zeroDiv) {
    switch (in.Code) {
    case Op::Sin: Apply1(n, a, d, [](double v) { return std::sin(v); }); break;
    case Op::Cos: Apply1(n, a, d, [](double v) { return std::cos(v); }); break;
    case Op::Pow: Apply2(n, a, b, d, [](double u, double v) { return Power(u, v); }); break;
    case Op::Div:
        if (b.Array) {
            for (int i = 0; i < n; ++i) zeroDiv[i] |= b.P[i] == 0;
        } else if (*b.P == 0) {
            for (int i = 0; i < n; ++i) zeroDiv[i] = 1;
        }
        Apply2(n, a, b, d, [](double u, double v) { return u / v; });
        break;
    case Op::Mul: Apply2(n, a, b, d, [](double u, double v) { return u * v; }); break;
    case Op::Sub: Apply2(n, a, b, d, [](double u, double v) { return u - v; }); break;
    case Op::Add: Apply2(n, a, b, d, [](double u, double v) { return u + v; }); break;
    }
}

double Scalar(Op op, double a, double b, bool& zeroDiv) {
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
} // namespace

void RowEvaluator::Prepare(const double* xs, int n) {
    Xs = xs;
    N = n;
    XSlotIndex.assign(Plan.Slots, -1);
    int xSlots = 0;
    for (int i = 0; i < Plan.Length; ++i)
        if (Plan.Kind[Plan.Code[i].Dst] == Depends::X) XSlotIndex[Plan.Code[i].Dst] = xSlots++;
    Hoisted = n <= MaxHoistedPoints && static_cast<std::size_t>(xSlots) * n <= MaxHoistedValues;
    Work.resize(static_cast<std::size_t>(Plan.Slots) * Chunk);
    ZeroDiv.resize(Chunk);
    if (Hoisted) {
        XValues.resize(static_cast<std::size_t>(xSlots) * n);
        XZeroDiv.assign(n, 0);
        ComputeXOnly(0, n, XValues.data(), XZeroDiv.data(), n);
    } else {
        ChunkX.resize(static_cast<std::size_t>(xSlots) * Chunk);
        ChunkXZeroDiv.resize(Chunk);
    }
}

// The instructions that depend on x alone, for the points start .. start + n - 1; slot k of
// them is kept at values + k * stride.
void RowEvaluator::ComputeXOnly(int start, int n, double* values, std::uint8_t* zeroDiv,
                                int stride) {
    std::fill_n(zeroDiv, n, 0);
    auto operand = [&](std::uint16_t s) -> Operand {
        if (s == SlotX) return {Xs + start, true};
        if (Plan.Kind[s] == Depends::None) return {&Plan.Constants[s], false};
        return {values + static_cast<std::size_t>(XSlotIndex[s]) * stride, true};
    };
    for (int i = 0; i < Plan.Length; ++i) {
        const Instruction& in = Plan.Code[i];
        if (Plan.Kind[in.Dst] != Depends::X) continue;
        Run(in, n, operand(in.A), operand(in.B),
            values + static_cast<std::size_t>(XSlotIndex[in.Dst]) * stride, zeroDiv);
    }
}

void RowEvaluator::Evaluate(double z, double* out) {
    for (int start = 0; start < N; start += Chunk)
        EvaluateChunk(z, start, std::min(Chunk, N - start), out + start, Hoisted);
}

void RowEvaluator::EvaluateChunk(double z, int start, int n, double* out, bool hoisted) {
    if (Plan.ConstantDivisionByZero) {
        std::fill_n(out, n, Fallback);
        return;
    }
    // Slots that depend on z alone: once a row (recomputed for each chunk; chunks are long).
    std::array<double, MaxSlots> s;
    std::copy_n(Plan.Constants.begin(), Plan.Slots, s.begin());
    s[SlotZ] = z;
    bool zZeroDiv = false;
    for (int i = 0; i < Plan.Length; ++i) {
        const Instruction& in = Plan.Code[i];
        if (Plan.Kind[in.Dst] == Depends::Z)
            s[in.Dst] = Scalar(in.Code, s[in.A], s[in.B], zZeroDiv);
    }

    const double* xv;
    const std::uint8_t* xz;
    int xStride;
    if (hoisted) {
        xv = XValues.data() + start;
        xz = XZeroDiv.data() + start;
        xStride = N;
    } else {
        ComputeXOnly(start, n, ChunkX.data(), ChunkXZeroDiv.data(), Chunk);
        xv = ChunkX.data();
        xz = ChunkXZeroDiv.data();
        xStride = Chunk;
    }
    std::fill_n(ZeroDiv.data(), n, 0);
    auto operand = [&](std::uint16_t slot) -> Operand {
        if (slot == SlotX) return {Xs + start, true};
        switch (Plan.Kind[slot]) {
        case Depends::None:
        case Depends::Z: return {&s[slot], false};
        case Depends::X: return {xv + static_cast<std::size_t>(XSlotIndex[slot]) * xStride, true};
        default: return {Work.data() + static_cast<std::size_t>(slot) * Chunk, true};
        }
    };
    for (int i = 0; i < Plan.Length; ++i) {
        const Instruction& in = Plan.Code[i];
        if (Plan.Kind[in.Dst] != Depends::XZ) continue;
        Run(in, n, operand(in.A), operand(in.B),
            Work.data() + static_cast<std::size_t>(in.Dst) * Chunk, ZeroDiv.data());
    }
    const Operand result = operand(Plan.Result);
    if (zZeroDiv) {
        std::fill_n(out, n, Fallback);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const double v = result.Array ? result.P[i] : *result.P;
        out[i] = (ZeroDiv[i] | xz[i]) ? Fallback : FinalValue(v);
    }
}

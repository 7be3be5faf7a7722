// The formula in force and its evaluation: the plan that reduces its tokens, one point at a time.
#include <algorithm>
#include <cmath>

#include "formula/formula.h"
#include "formula/plan.h"

// Holds the formula in force and turns its tokens into a plan, a list of instructions over
// numbered value slots, which gives the value at a point. InstallFormula stores the formula and
// has MakePlan work out the plan; EvaluateFormula then reads only the plan, so the two globals
// must change together. MakePlan rewrites a working copy of the tokens, each step replacing an
// operation and its operands by one number token whose slot stands for the result.
CompiledFormula Formula;
std::string FormulaText;
FormulaPlan Plan;

void ResetFormulaState() {
    Formula = CompiledFormula{};
    FormulaText.clear();
    Plan = FormulaPlan{};
}

namespace {
bool IsOperand(char t) {
    return t == TokenX || t == TokenZ || t == TokenNumber;
}
bool IsFunction(char t) {
    return t == TokenSin || t == TokenCos;
}

// The working token string of the reduction, with a slot for every operand token.
struct Reduction {
    std::array<char, MaxTokens + 2> Tokens;
    std::array<std::uint16_t, MaxTokens + 2> Slot;
    int N;
    FormulaPlan* P;

    // A token costs at most two slots, as a function with nothing to take does, so with x and z
    // the count reaches 2 + 2 * 255 = 512 at most, within MaxSlots, 514.
    std::uint16_t NewSlot(Depends kind) {
        const int s = P->Slots++;
        P->Kind[s] = kind;
        P->Constants[s] = 0.0;
        return static_cast<std::uint16_t>(s);
    }

    // Removes `count` tokens starting at position `at` (1-based).
    void Remove(int at, int count) {
        for (int k = at; k + count <= N; ++k) {
            Tokens[k] = Tokens[k + count];
            Slot[k] = Slot[k + count];
        }
        N -= count;
    }

    std::uint16_t Emit(Op op, std::uint16_t a, std::uint16_t b) {
        const auto ka = static_cast<std::uint8_t>(P->Kind[a]);
        // A function passes 0 as b, which is the number of SlotX; counting its kind would make the
        // sine of a constant depend on x.
        const auto kb = op == Op::Sin || op == Op::Cos ? 0 : static_cast<std::uint8_t>(P->Kind[b]);
        const auto kind = static_cast<Depends>(ka | kb);
        const std::uint16_t dst = NewSlot(kind);
        // Constants are worked out here, once: 2*3 leaves 6 in a new slot and adds no instruction.
        if (kind == Depends::None) {
            bool zeroDiv = false;
            const double r = ApplyOp(op, P->Constants[a], P->Constants[b], zeroDiv);
            if (zeroDiv) P->ConstantDivisionByZero = true;
            P->Constants[dst] = r;
        } else {
            // A function has one operand; it stands in B as well, so B always names a slot the
            // function's own value depends on.
            P->Code[P->Length++] = {op, dst, a, op == Op::Sin || op == Op::Cos ? a : b};
        }
        return dst;
    }

    void ReduceFunction(int p) {
        // In SINSINX the inner function is reduced first, so that the outer one finds a number
        // token to take.
        if (p + 1 <= N && IsFunction(Tokens[p + 1])) ReduceFunction(p + 1);
        const Op op = Tokens[p] == TokenSin ? Op::Sin : Op::Cos;
        if (p + 1 <= N && IsOperand(Tokens[p + 1])) {
            const std::uint16_t r = Emit(op, Slot[p + 1], 0);
            Remove(p + 1, 1);
            Tokens[p] = TokenNumber;
            Slot[p] = r;
        } else {
            // Nothing to take: the function takes 0.
            const std::uint16_t zero = NewSlot(Depends::None);
            Tokens[p] = TokenNumber;
            Slot[p] = Emit(op, zero, 0);
        }
    }
};
} // namespace

void MakePlan(const CompiledFormula& f, FormulaPlan& plan) {
    plan.Length = 0;
    plan.Slots = 2;
    plan.Kind[SlotX] = Depends::X;
    plan.Kind[SlotZ] = Depends::Z;
    plan.ConstantDivisionByZero = false;
    Reduction r{};
    r.P = &plan;
    r.N = f.TokenCount;
    for (int k = 1; k <= r.N; ++k) {
        r.Tokens[k] = f.FormulaCode[k];
        if (f.FormulaCode[k] == TokenX) {
            r.Slot[k] = SlotX;
        } else if (f.FormulaCode[k] == TokenZ) {
            r.Slot[k] = SlotZ;
        } else if (f.FormulaCode[k] == TokenNumber) {
            r.Slot[k] = r.NewSlot(Depends::None);
            plan.Constants[r.Slot[k]] = f.ConstTable[k];
        }
    }
    // Each operator is reduced from the left, everywhere in the string, before the next one
    // begins: 2^3^2 is (2^3)^2 = 64, and 8-3+2 is 5+2 = 7.
    for (const char cls : {TokenCos, TokenSin, '^', '/', '*', '-', '+'}) {
        for (;;) {
            int p = 0;
            for (int k = 1; k <= r.N; ++k)
                if (r.Tokens[k] == cls) {
                    p = k;
                    break;
                }
            if (p == 0) break;
            if (IsFunction(cls)) {
                r.ReduceFunction(p);
                continue;
            }
            const Op op = cls == '^'   ? Op::Pow
                          : cls == '/' ? Op::Div
                          : cls == '*' ? Op::Mul
                          : cls == '-' ? Op::Sub
                                       : Op::Add;
            // Both neighbours are operands in a formula from CompileFormula: TokensJoinProperly
            // refuses operators at the ends or side by side, and the functions have become number
            // tokens by now.
            const std::uint16_t res = r.Emit(op, r.Slot[p - 1], r.Slot[p + 1]);
            r.Remove(p, 2);
            r.Tokens[p - 1] = TokenNumber;
            r.Slot[p - 1] = res;
        }
    }
    plan.Result = r.Slot[1];
}

void InstallFormula(const CompiledFormula& f) {
    Formula = f;
    MakePlan(Formula, Plan);
}

double EvaluateFormula(double x, double z) {
    if (Plan.ConstantDivisionByZero) return Fallback;
    std::array<double, MaxSlots> v;
    std::copy_n(Plan.Constants.begin(), Plan.Slots, v.begin());
    // Written after the copy, which also covers slots 0 and 1.
    v[SlotX] = x;
    v[SlotZ] = z;
    for (int i = 0; i < Plan.Length; ++i) {
        const Instruction& in = Plan.Code[i];
        bool zeroDiv = false;
        const double r = ApplyOp(in.Code, v[in.A], v[in.B], zeroDiv);
        if (zeroDiv) return Fallback; // the whole evaluation ends at a division by zero
        v[in.Dst] = r;
    }
    // A result of 65536 comes out as 100, while 65535 stays as it is.
    return FinalValue(v[Plan.Result]);
}

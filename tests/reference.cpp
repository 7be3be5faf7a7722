// The slow direct forms: the reduction as defined, and the surface and axes point by point.
#include "tests/reference.h"

#include <array>
#include <cmath>
#include <limits>

#include "shell/graphics.h"
#include "view/view.h"

namespace {
struct Work {
    std::array<char, MaxTokens + 2> T;
    std::array<double, MaxTokens + 2> V;
    int N;
    double X, Z;

    double Value(int q) const { return T[q] == TokenX ? X : T[q] == TokenZ ? Z : V[q]; }
    bool IsOperand(int q) const {
        return q <= N && (T[q] == TokenX || T[q] == TokenZ || T[q] == TokenNumber);
    }
    bool IsFunction(int q) const { return q <= N && (T[q] == TokenSin || T[q] == TokenCos); }
    void Remove(int at, int count) {
        for (int k = at; k + count <= N; ++k) {
            T[k] = T[k + count];
            V[k] = V[k + count];
        }
        N -= count;
    }
    void Function(int p) {
        if (IsFunction(p + 1)) Function(p + 1);
        const bool sine = T[p] == TokenSin;
        double a = 0;
        const bool operand = IsOperand(p + 1);
        if (operand) a = Value(p + 1);
        const double r = sine ? std::sin(a) : std::cos(a);
        if (operand) Remove(p + 1, 1);
        T[p] = TokenNumber;
        V[p] = r;
    }
};
// A raised to B: e^(B ln A) for A above 0. Below it a real power exists only for a whole
// number B, told by B having no fraction left (which no infinity or NaN passes); it is the
// power of -A, with the sign of A for an odd B. At 0: 0, 1 or infinity by the sign of B.
// Anything else, NaN operands included, is not a number.
double ReferencePower(double a, double b) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (a > 0) return std::exp(b * std::log(a));
    if (a == 0) return b > 0 ? 0.0 : b == 0 ? 1.0 : b < 0 ? INFINITY : nan;
    if (!(a < 0)) return nan;                         // A is NaN
    if (b - b != 0 || std::floor(b) != b) return nan; // B infinite, NaN or fractional
    const double m = std::exp(b * std::log(-a));
    const double half = b / 2; // exact: halving only moves the exponent
    return std::floor(half) == half ? m : -m;
}
} // namespace

double ReferenceEvaluate(const CompiledFormula& f, double x, double z) {
    Work w;
    w.N = f.TokenCount;
    w.X = x;
    w.Z = z;
    for (int k = 1; k <= w.N; ++k) {
        w.T[k] = f.FormulaCode[k];
        w.V[k] = f.ConstTable[k];
    }
    for (const char cls : {TokenCos, TokenSin, '^', '/', '*', '-', '+'}) {
        for (;;) {
            int p = 0;
            for (int k = 1; k <= w.N && !p; ++k)
                if (w.T[k] == cls) p = k;
            if (!p) break;
            if (cls == TokenCos || cls == TokenSin) {
                w.Function(p);
                continue;
            }
            const double a = w.Value(p - 1), b = w.Value(p + 1);
            double r;
            if (cls == '^') {
                r = ReferencePower(a, b);
            } else if (cls == '/') {
                if (b == 0) return 100;
                r = a / b;
            } else if (cls == '*') {
                r = a * b;
            } else if (cls == '-') {
                r = a - b;
            } else {
                r = a + b;
            }
            w.Remove(p, 2);
            w.T[p - 1] = TokenNumber;
            w.V[p - 1] = r;
        }
    }
    const double v = w.Value(1);
    if (std::isnan(v)) return std::numeric_limits<double>::quiet_NaN(); // one NaN for all
    return v > 65535 ? 100 : v;
}

void ReferenceDrawSurface() {
    const ViewStateRecord& v = ViewState;
    auto family = [&](double outer, double inner) {
        for (double z = v.ZMin; z < v.ZMax; z = z + outer)
            for (double x = v.XMin; x < v.XMax; x = x + inner) {
                const double y = EvaluateFormula(x, z);
                const std::int32_t sx = ScreenX(x, y, z), sy = ScreenY(x, y, z);
                if (0 < sx && sx < v.MaxX && 0 < sy && sy < v.MaxY) GraphPutPixel(sx, sy, 15);
            }
    };
    family(Settings.LineStep, Settings.GridStep);
    family(Settings.GridStep, Settings.LineStep);
}

void ReferenceDrawAxes() {
    const ViewStateRecord& v = ViewState;
    const char x = Formula.AxisNames[0], z = Formula.AxisNames[1];
    double c;
    for (c = v.XMin; c < v.XMax; c = c + 0.01) GraphPutPixel(ScreenX(c, 0, 0), ScreenY(c, 0, 0), 2);
    if (Settings.ShowAxisNames)
        GraphText(Sub32(ScreenX(c, 0, 0), 8), Sub32(ScreenY(c, 0, 0), 8), std::string_view(&x, 1));
    for (c = v.YMin; c < v.YMax; c = c + 0.01) GraphPutPixel(ScreenX(0, c, 0), ScreenY(0, c, 0), 2);
    if (Settings.ShowAxisNames)
        GraphText(Sub32(ScreenX(0, c, 0), 8), Sub32(ScreenY(0, c, 0), 8), "Y");
    for (c = v.ZMin; c < v.ZMax; c = c + 0.01) GraphPutPixel(ScreenX(0, 0, c), ScreenY(0, 0, c), 2);
    if (Settings.ShowAxisNames)
        GraphText(Sub32(ScreenX(0, 0, c), 8), Add32(ScreenY(0, 0, c), 8), std::string_view(&z, 1));
}

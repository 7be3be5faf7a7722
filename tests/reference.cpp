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
} // namespace

double ReferenceEvaluate(const CompiledFormula& f, double x, double z) {
    Work w;
    w.N = f.Count;
    w.X = x;
    w.Z = z;
    for (int k = 1; k <= w.N; ++k) {
        w.T[k] = f.Code[k];
        w.V[k] = f.Table[k];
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
                if (a > 0) {
                    r = std::exp(b * std::log(a));
                } else if (a == 0) {
                    r = b > 0 ? 0.0 : b == 0 ? 1.0 : b < 0 ? INFINITY : b;
                } else {
                    r = std::pow(a, b);
                }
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

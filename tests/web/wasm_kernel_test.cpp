// The row kernel of the web build against the plain form, page for page: rows of every length
// around the kernel's steps, sums at the rounding's ties and limits, sums that are not numbers
// or that fit no 32 bits, dots on and next to the screen's edges, and rows of a real view.
// Built by the web build, run by node (`make web-test`); exits 1 on the first difference.
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "view/row_projection.h"

namespace {
int Failures = 0;

// The row's points through the kernel and through the plain form, on two clean pages.
template <bool AlongX>
void Compare(const char* what, const RowProjection& p, const std::vector<double>& y,
             const std::vector<double>& h, const std::vector<double>& v) {
    std::vector<std::uint8_t> fast(ScreenWidth * ScreenHeight), plain(fast.size());
    const int n = static_cast<int>(y.size());
    WasmKernel(AlongX)(p, n, y.data(), h.data(), v.data(), fast.data());
    ProjectPoints<AlongX>(p, 0, n, y.data(), h.data(), v.data(), plain.data());
    for (std::size_t i = 0; i < fast.size(); ++i) {
        if (fast[i] == plain[i]) continue;
        std::printf(
            "not ok - %s (along %s, %d points): pixel %zu, %zu is %d, the plain form has %d\n",
            what, AlongX ? "x" : "z", n, i % ScreenWidth, i / ScreenWidth, fast[i], plain[i]);
        ++Failures;
        return;
    }
    std::printf("ok - %s (along %s, %d points)\n", what, AlongX ? "x" : "z", n);
}

void CompareBoth(const char* what, const RowProjection& p, const std::vector<double>& y,
                 const std::vector<double>& h, const std::vector<double>& v) {
    Compare<true>(what, p, y, h, v);
    Compare<false>(what, p, y, h, v);
}

// A projection whose sums are the running terms themselves (y is 0, its terms vanish, the
// fixed terms are 0): the rows say each point's horizontal and vertical sum.
RowProjection Identity() {
    return {1, 0, 0, 0, 0, 0, 0, 199, 1, 638, 198, 15};
}
} // namespace

int main() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Sums that test the rounding and its range: ties to even, the 32-bit limits, values past
    // them whose low bits would fall on the screen, and values that are not numbers.
    const double sums[] = {0.5,
                           1.5,
                           2.5,
                           637.5,
                           638.5,
                           197.5,
                           -0.5,
                           1,
                           638,
                           639,
                           0,
                           197,
                           198,
                           199,
                           100.49999999999999,
                           2147483647.0,
                           -2147483647.0,
                           2147483648.0,
                           -2147483648.0,
                           4294967296.0 + 5,
                           -4294967296.0 + 5,
                           1e300,
                           -1e300,
                           inf,
                           -inf,
                           nan,
                           0x1p51 + 5,
                           0x1p52 + 5,
                           2147483647.5,
                           -2147483648.5,
                           -2147483647.5,
                           2147483646.5};
    {
        // Every pair of the sums, horizontal and vertical, laid out one point after another.
        std::vector<double> h, v;
        for (double sh : sums)
            for (double sv : sums) {
                h.push_back(sh);
                v.push_back(sv);
                // and the same point moved onto the screen in the other sum
                h.push_back(sh);
                v.push_back(100);
                h.push_back(300);
                v.push_back(sv);
            }
        const std::vector<double> y(h.size(), 0);
        CompareBoth("sums at the ties and limits", Identity(), y, h, v);
        // Offsets that wrap: the sums at the 32-bit limits land on the screen.
        RowProjection wrapped = Identity();
        wrapped.OffX = 0x80000000u + 100;
        wrapped.BaseY = 0x80000000u + 50;
        CompareBoth("sums at the limits, offsets that wrap", wrapped, y, h, v);
    }
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> anywhere(-200, 800), wild(-1e10, 1e10);
    // Rows of every length around the kernel's steps of 4 points and its blocks of 256.
    for (int n : {0, 1, 2, 3, 4, 5, 7, 8, 255, 256, 257, 259, 512, 1031, 2001}) {
        std::vector<double> y(static_cast<std::size_t>(n), 0), h(y.size()), v(y.size());
        for (int i = 0; i < n; ++i) {
            h[i] = std::round(anywhere(random) * 2) / 2;
            v[i] = std::round(anywhere(random) * 2) / 2 / 3;
        }
        CompareBoth("a row of a length", Identity(), y, h, v);
    }
    // Rows of a real view: y of every size, now and then not a number or very large.
    RowProjection real{1.25, -3.5, 9.95, -7.25, 12.5, 99.5, 3, 204, 1, 638, 198, 15};
    for (int round = 0; round < 20; ++round) {
        const int n = 1000 + round;
        std::vector<double> y(static_cast<std::size_t>(n)), h(y.size()), v(y.size());
        for (int i = 0; i < n; ++i) {
            y[i] = (i % 97 == 0) ? wild(random) : anywhere(random) / 20;
            if (i % 131 == 0) y[i] = nan;
            if (i % 173 == 0) y[i] = (i & 1) ? inf : -inf;
            h[i] = anywhere(random) * 0.8;
            v[i] = anywhere(random) * 0.25;
        }
        real.HFixed = anywhere(random) / 4;
        real.VFixed = anywhere(random) / 8;
        CompareBoth("a row of a real view", real, y, h, v);
    }
    std::printf("%s\n", Failures ? "FAILED" : "all rows alike");
    return Failures ? 1 : 0;
}

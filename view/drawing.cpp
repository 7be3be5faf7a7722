#include <cmath>
#include <vector>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include "formula/formula.h"
#include "formula/plan.h"
#include "host/host.h"
#include "shell/graphics.h"
#include "shell/shell.h"
#include "view/view.h"

long long SurfacePoints;

namespace {
constexpr double AxisStep = 0.01;
constexpr int AxisColour = 2;
constexpr std::uint8_t SurfaceColour = 15;

void Letter(std::int32_t x, std::int32_t y, char letter) {
    GraphText(x, y, std::string_view(&letter, 1));
}

// Buffers of the surface loop, kept from frame to frame so that drawing allocates nothing
// once they have grown to the mesh.
struct SurfaceBuffers {
    std::vector<double> Run, Fixed, HRun, VRun, Y;
    RowEvaluator Rows;
};
SurfaceBuffers Buffers;

void Cursor(std::vector<double>& out, double from, double to, double step) {
    out.clear();
    for (double c = from; c < to; c = c + step) out.push_back(c);
}

// Projects one row of points and puts the dots. Each sum keeps the order of ScreenX and
// ScreenY: the x term, plus the y term, plus the z term (and y, x, z for the row). Terms that
// do not change along the row or the sequence come precomputed; `AlongX` tells which of them
// runs along the row.
// Kept out of line: it waits for nothing, so in the web build the row loop stays free of the
// instrumentation that lets the drawing loop around it give control back to the browser.
template <bool AlongX>
[[gnu::noinline]] void ProjectRow(int n, const double* y, const double* hRun, const double* vRun,
                                  double hFixed, double vFixed, Page& page) {
    const ViewStateRecord& v = ViewState;
    const double zoom = v.Zoom, yMin = v.YMin, hy = v.Hy, vy = v.Vy;
    const std::uint32_t offX = static_cast<std::uint32_t>(v.OffsetX);
    const std::uint32_t baseY =
        static_cast<std::uint32_t>(v.MaxY) + static_cast<std::uint32_t>(v.OffsetY);
    const std::uint32_t innerX = static_cast<std::uint32_t>(v.MaxX) - 1u,
                        innerY = static_cast<std::uint32_t>(v.MaxY) - 1u;
    constexpr double Limit = 2147483647.0, Magic = 6755399441055744.0;
    int i = 0;
#if defined(__wasm_simd128__)
    // Four points at a time in the browser, lane for lane the same operations as below.
    const v128_t vZoom = wasm_f64x2_splat(zoom), vYMin = wasm_f64x2_splat(yMin),
                 vHy = wasm_f64x2_splat(hy), vVy = wasm_f64x2_splat(vy),
                 vHFixed = wasm_f64x2_splat(hFixed), vVFixed = wasm_f64x2_splat(vFixed),
                 vLimit = wasm_f64x2_splat(Limit), vMagic = wasm_f64x2_splat(Magic);
    const v128_t vOffX = wasm_i32x4_splat(static_cast<std::int32_t>(offX)),
                 vBaseY = wasm_i32x4_splat(static_cast<std::int32_t>(baseY)),
                 vOne = wasm_i32x4_splat(1),
                 vInnerX = wasm_i32x4_splat(static_cast<std::int32_t>(innerX)),
                 vInnerY = wasm_i32x4_splat(static_cast<std::int32_t>(innerY)),
                 vWidth = wasm_i32x4_splat(ScreenWidth);
    // Rounded sums of two points, and whether both sums of each point were in range.
    auto pair = [&](int at, v128_t& rx, v128_t& ry, v128_t& valid) {
        const v128_t ys = wasm_f64x2_sub(wasm_f64x2_mul(vZoom, wasm_v128_load(y + at)), vYMin);
        const v128_t hr = wasm_v128_load(hRun + at), vr = wasm_v128_load(vRun + at);
        const v128_t th =
            AlongX ? wasm_f64x2_add(wasm_f64x2_add(hr, wasm_f64x2_mul(ys, vHy)), vHFixed)
                   : wasm_f64x2_add(wasm_f64x2_add(vHFixed, wasm_f64x2_mul(ys, vHy)), hr);
        const v128_t tv =
            AlongX ? wasm_f64x2_add(wasm_f64x2_add(wasm_f64x2_mul(ys, vVy), vr), vVFixed)
                   : wasm_f64x2_add(wasm_f64x2_add(wasm_f64x2_mul(ys, vVy), vVFixed), vr);
        valid = wasm_v128_and(wasm_f64x2_le(wasm_f64x2_abs(th), vLimit),
                              wasm_f64x2_le(wasm_f64x2_abs(tv), vLimit));
        rx = wasm_i32x4_trunc_sat_f64x2_zero(wasm_f64x2_sub(wasm_f64x2_add(th, vMagic), vMagic));
        ry = wasm_i32x4_trunc_sat_f64x2_zero(wasm_f64x2_sub(wasm_f64x2_add(tv, vMagic), vMagic));
    };
    for (; i + 4 <= n; i += 4) {
        v128_t rx0, ry0, valid0, rx1, ry1, valid1;
        pair(i, rx0, ry0, valid0);
        pair(i + 2, rx1, ry1, valid1);
        // Lanes 0, 1 of the first pair and 0, 1 of the second, as four 32-bit lanes.
        const v128_t rx = wasm_i32x4_shuffle(rx0, rx1, 0, 1, 4, 5);
        const v128_t ry = wasm_i32x4_shuffle(ry0, ry1, 0, 1, 4, 5);
        const v128_t valid = wasm_i32x4_shuffle(valid0, valid1, 0, 2, 4, 6);
        const v128_t sx = wasm_i32x4_add(rx, vOffX), sy = wasm_i32x4_sub(vBaseY, ry);
        const v128_t inside =
            wasm_v128_and(valid, wasm_v128_and(wasm_u32x4_lt(wasm_i32x4_sub(sx, vOne), vInnerX),
                                               wasm_u32x4_lt(wasm_i32x4_sub(sy, vOne), vInnerY)));
        if (!wasm_v128_any_true(inside)) continue;
        const v128_t index = wasm_i32x4_add(wasm_i32x4_mul(sy, vWidth), sx);
        if (wasm_i32x4_extract_lane(inside, 0))
            page[static_cast<std::uint32_t>(wasm_i32x4_extract_lane(index, 0))] = SurfaceColour;
        if (wasm_i32x4_extract_lane(inside, 1))
            page[static_cast<std::uint32_t>(wasm_i32x4_extract_lane(index, 1))] = SurfaceColour;
        if (wasm_i32x4_extract_lane(inside, 2))
            page[static_cast<std::uint32_t>(wasm_i32x4_extract_lane(index, 2))] = SurfaceColour;
        if (wasm_i32x4_extract_lane(inside, 3))
            page[static_cast<std::uint32_t>(wasm_i32x4_extract_lane(index, 3))] = SurfaceColour;
    }
#endif
    for (; i < n; ++i) {
        const double ys = zoom * y[i] - yMin;
        const double th = AlongX ? (hRun[i] + ys * hy) + hFixed : (hFixed + ys * hy) + hRun[i];
        const double tv = AlongX ? (ys * vy + vRun[i]) + vFixed : (ys * vy + vFixed) + vRun[i];
        if (!(std::fabs(th) <= Limit && std::fabs(tv) <= Limit)) continue; // as RoundToInt32
        const std::int32_t rx = static_cast<std::int32_t>((th + Magic) - Magic);
        const std::int32_t ry = static_cast<std::int32_t>((tv + Magic) - Magic);
        const auto sx = static_cast<std::int32_t>(static_cast<std::uint32_t>(rx) + offX);
        const auto sy = static_cast<std::int32_t>(baseY - static_cast<std::uint32_t>(ry));
        // 0 < sx < MaxX and 0 < sy < MaxY, each as one unsigned comparison.
        if (static_cast<std::uint32_t>(sx) - 1u < innerX &&
            static_cast<std::uint32_t>(sy) - 1u < innerY)
            page[static_cast<std::size_t>(sy) * ScreenWidth + static_cast<std::size_t>(sx)] =
                SurfaceColour;
    }
}

// One family of mesh points, evaluated in rows along the variable that steps by runStep, the
// other stepping by fixedStep from row to row. Every dot is white, so the order in which the
// points are put does not change the page.
template <bool AlongX> void DrawFamily(double runStep, double fixedStep) {
    const ViewStateRecord& v = ViewState;
    SurfaceBuffers& b = Buffers;
    if (AlongX) {
        Cursor(b.Run, v.XMin, v.XMax, runStep);
        Cursor(b.Fixed, v.ZMin, v.ZMax, fixedStep);
    } else {
        Cursor(b.Run, v.ZMin, v.ZMax, runStep);
        Cursor(b.Fixed, v.XMin, v.XMax, fixedStep);
    }
    const int n = static_cast<int>(b.Run.size());
    if (n == 0 || b.Fixed.empty()) return;
    b.HRun.resize(n);
    b.VRun.resize(n);
    b.Y.resize(n);
    for (int i = 0; i < n; ++i) {
        if (AlongX) {
            const double xs = v.Zoom * b.Run[i];
            b.HRun[i] = (xs - v.XMin) * v.Hx;
            b.VRun[i] = (xs - v.XMin) * v.Vx;
        } else {
            const double zs = v.Zoom * b.Run[i];
            b.HRun[i] = zs * v.Hz;
            b.VRun[i] = zs * v.Vz;
        }
    }
    b.Rows.Prepare(b.Run.data(), n, AlongX ? RowEvaluator::Along::X : RowEvaluator::Along::Z);
    Page& page = ActivePageData();
    for (const double fixed : b.Fixed) {
        b.Rows.Evaluate(fixed, b.Y.data());
        double hFixed, vFixed;
        if (AlongX) {
            const double zs = v.Zoom * fixed;
            hFixed = zs * v.Hz;
            vFixed = zs * v.Vz;
        } else {
            const double xs = v.Zoom * fixed;
            hFixed = (xs - v.XMin) * v.Hx;
            vFixed = (xs - v.XMin) * v.Vx;
        }
        ProjectRow<AlongX>(n, b.Y.data(), b.HRun.data(), b.VRun.data(), hFixed, vFixed, page);
        SurfacePoints += n;
        HostDrawingTick();
    }
}
} // namespace

void DrawAxes() {
    const ViewStateRecord& v = ViewState;
    double c = v.XMin;
    while (c < v.XMax) {
        GraphPutPixel(ScreenX(c, 0, 0), ScreenY(c, 0, 0), AxisColour);
        c = c + AxisStep;
    }
    if (Settings.ShowAxisNames)
        Letter(Sub32(ScreenX(c, 0, 0), 8), Sub32(ScreenY(c, 0, 0), 8), Formula.AxisNames[0]);
    c = v.YMin;
    while (c < v.YMax) {
        GraphPutPixel(ScreenX(0, c, 0), ScreenY(0, c, 0), AxisColour);
        c = c + AxisStep;
    }
    if (Settings.ShowAxisNames) Letter(Sub32(ScreenX(0, c, 0), 8), Sub32(ScreenY(0, c, 0), 8), 'Y');
    c = v.ZMin;
    while (c < v.ZMax) {
        GraphPutPixel(ScreenX(0, 0, c), ScreenY(0, 0, c), AxisColour);
        c = c + AxisStep;
    }
    if (Settings.ShowAxisNames)
        Letter(Sub32(ScreenX(0, 0, c), 8), Add32(ScreenY(0, 0, c), 8), Formula.AxisNames[1]);
    // The freshly cleared page carries no menu bar: the command wait must XOR it on again when
    // the pointer is on the top line, or a menu command that redraws would lose the bar.
    ShellState.MenuShown = false;
}

void DrawSurface() {
    GraphRequireOpen();
    SurfacePoints = 0;
    // Lines of constant x, dotted along z; then lines of constant z, dotted along x.
    DrawFamily<false>(Settings.LineStep, Settings.GridStep);
    DrawFamily<true>(Settings.LineStep, Settings.GridStep);
    MarkActivePageChanged();
}

#include <vector>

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
    std::vector<std::int32_t> Index;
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
template <bool AlongX>
void ProjectRow(int n, const double* y, const double* hRun, const double* vRun, double hFixed,
                double vFixed, std::int32_t* index, Page& page) {
    const ViewStateRecord& v = ViewState;
    const double zoom = v.Zoom, yMin = v.YMin, hy = v.Hy, vy = v.Vy;
    const std::uint32_t offX = static_cast<std::uint32_t>(v.OffsetX);
    const std::uint32_t baseY =
        static_cast<std::uint32_t>(v.MaxY) + static_cast<std::uint32_t>(v.OffsetY);
    const std::int32_t maxX = v.MaxX, maxY = v.MaxY;
    constexpr double Lo = -2147483648.0, Hi = 2147483647.0, Magic = 6755399441055744.0;
    for (int i = 0; i < n; ++i) {
        const double ys = zoom * y[i] - yMin;
        const double th = AlongX ? (hRun[i] + ys * hy) + hFixed : (hFixed + ys * hy) + hRun[i];
        const double tv = AlongX ? (ys * vy + vRun[i]) + vFixed : (ys * vy + vFixed) + vRun[i];
        const bool valid = (th >= Lo) & (th <= Hi) & (tv >= Lo) & (tv <= Hi);
        // Rounded as RoundToInt32 does; a sum out of range is not converted at all.
        const std::int32_t rx = static_cast<std::int32_t>(((valid ? th : 0.0) + Magic) - Magic);
        const std::int32_t ry = static_cast<std::int32_t>(((valid ? tv : 0.0) + Magic) - Magic);
        const auto sx = static_cast<std::int32_t>(static_cast<std::uint32_t>(rx) + offX);
        const auto sy = static_cast<std::int32_t>(baseY - static_cast<std::uint32_t>(ry));
        const bool inside = valid & (0 < sx) & (sx < maxX) & (0 < sy) & (sy < maxY);
        index[i] = inside ? sy * ScreenWidth + sx : -1;
    }
    for (int i = 0; i < n; ++i)
        if (index[i] >= 0) page[static_cast<std::size_t>(index[i])] = SurfaceColour;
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
    b.Index.resize(n);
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
        ProjectRow<AlongX>(n, b.Y.data(), b.HRun.data(), b.VRun.data(), hFixed, vFixed,
                           b.Index.data(), page);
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
        Letter(Sub32(ScreenX(c, 0, 0), 8), Sub32(ScreenY(c, 0, 0), 8), AxisNames[0]);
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
        Letter(Sub32(ScreenX(0, 0, c), 8), Add32(ScreenY(0, 0, c), 8), AxisNames[1]);
    MenuShown = false;
}

void DrawSurface() {
    GraphRequireOpen();
    SurfacePoints = 0;
    // Lines of constant x, dotted along z; then lines of constant z, dotted along x.
    DrawFamily<false>(Settings.LineStep, Settings.GridStep);
    DrawFamily<true>(Settings.LineStep, Settings.GridStep);
    MarkActivePageChanged();
}

#include <vector>

#include "formula/formula.h"
#include "formula/plan.h"
#include "host/host.h"
#include "shell/graphics.h"
#include "shell/shell.h"
#include "view/view.h"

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
    std::vector<double> Xs, Hx, Vx, Y;
    RowEvaluator Rows;
};
SurfaceBuffers Buffers;

// One family of mesh lines: z from ZMin by outerStep, and along each row x from XMin by
// innerStep. Every point is projected exactly as ScreenX and ScreenY do: the products that do
// not change along a row or a column are taken once, and each sum keeps its order.
void DrawFamily(double outerStep, double innerStep) {
    const ViewStateRecord& v = ViewState;
    SurfaceBuffers& b = Buffers;
    b.Xs.clear();
    for (double x = v.XMin; x < v.XMax; x = x + innerStep) b.Xs.push_back(x);
    const int n = static_cast<int>(b.Xs.size());
    if (n == 0) return;
    b.Hx.resize(n);
    b.Vx.resize(n);
    b.Y.resize(n);
    for (int i = 0; i < n; ++i) {
        const double xs = v.Zoom * b.Xs[i];
        b.Hx[i] = (xs - v.XMin) * v.Hx;
        b.Vx[i] = (xs - v.XMin) * v.Vx;
    }
    b.Rows.Prepare(b.Xs.data(), n);
    Page& page = ActivePageData();
    const double zoom = v.Zoom, yMin = v.YMin, hy = v.Hy, vy = v.Vy;
    const std::int32_t maxX = v.MaxX, maxY = v.MaxY, offX = v.OffsetX, offY = v.OffsetY;
    for (double z = v.ZMin; z < v.ZMax; z = z + outerStep) {
        b.Rows.Evaluate(z, b.Y.data());
        const double zs = zoom * z;
        const double hz = zs * v.Hz, vz = zs * v.Vz;
        const double* hx = b.Hx.data();
        const double* vx = b.Vx.data();
        const double* y = b.Y.data();
        for (int i = 0; i < n; ++i) {
            const double ys = zoom * y[i] - yMin;
            std::int32_t rx, ry;
            if (!RoundToInt32(hx[i] + ys * hy + hz, rx)) continue;
            if (!RoundToInt32(ys * vy + vx[i] + vz, ry)) continue;
            const std::int32_t sx = Add32(rx, offX);
            const std::int32_t sy = Add32(Sub32(maxY, ry), offY);
            if (0 < sx && sx < maxX && 0 < sy && sy < maxY)
                page[sy * ScreenWidth + sx] = SurfaceColour;
        }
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
    DrawFamily(Settings.LineStep, Settings.GridStep);
    DrawFamily(Settings.GridStep, Settings.LineStep);
    MarkActivePageChanged();
}

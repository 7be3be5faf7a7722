// The three axes, drawn as rows of the surface are: each is a row of points along one variable
// with the other two at 0, through the same kernels and the same sums.
#include <vector>

#include "formula/formula.h"
#include "shell/graphics.h"
#include "shell/shell_state.h"
#include "view/projection.h"
#include "view/row_projection.h"
#include "view/view.h"

namespace {
constexpr double AxisStep = 0.01;
constexpr std::uint8_t AxisColour = 2;

// The cursor values of the axis in hand, and its points' y and running terms; kept from frame
// to frame.
std::vector<double> AxisCursor;
std::vector<double> AxisY, AxisH, AxisV;

void Letter(std::int32_t x, std::int32_t y, char letter) {
    GraphText(x, y, std::string_view(&letter, 1));
}

// An axis: green dots wherever a put pixel would put them, anywhere on the page.
RowProjection AxisProjection(ProjectionTerms fixed) {
    RowProjection p = MakeRowProjection(fixed, AxisColour);
    p.Low = 0;
    p.InnerX = ScreenWidth;
    p.InnerY = ScreenHeight;
    return p;
}

// Steps the cursor from `from` below `to` and fills the points: y and the running terms of
// each from its cursor value. Gives the number of points.
template <class Fill> int AxisPoints(double from, double to, Fill fill) {
    SteppedSequence(AxisCursor, from, to, AxisStep);
    const std::size_t n = AxisCursor.size();
    AxisY.resize(n);
    AxisH.resize(n);
    AxisV.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double c = AxisCursor[i];
        const ProjectionTerms t = fill(c, AxisY[i]);
        AxisH[i] = t.H;
        AxisV[i] = t.V;
    }
    return static_cast<int>(n);
}

// The cursor value that ended an axis loop (the first not below its end).
double AxisEnd(double from) {
    return AxisCursor.empty() ? from : AxisCursor.back() + AxisStep;
}
} // namespace

void DrawAxes() {
    const ViewStateRecord& v = ViewState;
    GraphRequireOpen();
    std::uint8_t* page = ActivePageData().data();
    const ProjectionTerms xZero = XTerms(v, 0.0), zZero = ZTerms(v, 0.0);
    // x axis: x runs, y and z are 0.
    int n = AxisPoints(v.XMin, v.XMax, [&](double c, double& y) {
        y = 0;
        return XTerms(v, c);
    });
    RowKernel(true, SurfacePaths.Projection)(AxisProjection(zZero), n, AxisY.data(), AxisH.data(),
                                             AxisV.data(), page);
    const double xEnd = AxisEnd(v.XMin);
    if (Settings.ShowAxisNames)
        Letter(Sub32(ScreenX(xEnd, 0, 0), 8), Sub32(ScreenY(xEnd, 0, 0), 8), Formula.AxisNames[0]);
    // y axis: y runs; x and z are 0, and z stands in the place of the running variable.
    n = AxisPoints(v.YMin, v.YMax, [&](double c, double& y) {
        y = c;
        return zZero;
    });
    RowKernel(false, SurfacePaths.Projection)(AxisProjection(xZero), n, AxisY.data(), AxisH.data(),
                                              AxisV.data(), page);
    const double yEnd = AxisEnd(v.YMin);
    if (Settings.ShowAxisNames)
        Letter(Sub32(ScreenX(0, yEnd, 0), 8), Sub32(ScreenY(0, yEnd, 0), 8), 'Y');
    // z axis: z runs, x and y are 0.
    n = AxisPoints(v.ZMin, v.ZMax, [&](double c, double& y) {
        y = 0;
        return ZTerms(v, c);
    });
    RowKernel(false, SurfacePaths.Projection)(AxisProjection(xZero), n, AxisY.data(), AxisH.data(),
                                              AxisV.data(), page);
    const double zEnd = AxisEnd(v.ZMin);
    if (Settings.ShowAxisNames)
        Letter(Sub32(ScreenX(0, 0, zEnd), 8), Add32(ScreenY(0, 0, zEnd), 8), Formula.AxisNames[1]);
    MarkActivePageChanged();
    // The freshly cleared page carries no menu bar: the command wait must XOR it on again when
    // the pointer is on the top line, or a menu command that redraws would lose the bar.
    ShellState.MenuShown = false;
}

// The view state, ScreenX and ScreenY, and the operations that turn, shift and zoom the view.
#include <cmath>

#include "input/mouse.h"
#include "shell/graphics.h"
#include "shell/shell_state.h"
#include "view/projection.h"
#include "view/view.h"

// The functions below share this record: ResetView fills it, the transformations change it in
// place, and ScreenX and ScreenY read it afresh for each point.
ViewStateRecord ViewState;
SettingsRecord Settings;

// SurfacePaths goes back to its member defaults, which are not all zero. Zoom is left at 0, so
// SizePlus and SizeMinus return false until ResetView runs.
void ResetViewState() {
    ViewState = ViewStateRecord{};
    Settings = SettingsRecord{};
    SurfacePoints = 0;
    SurfacePaths = SurfacePathsRecord{};
}

namespace {
constexpr double ZoomStep = 0.1;
// Nine steps of 0.1 down from 1.0 end a hair above 0.1 in double precision; the zoom limit
// must still hold there.
constexpr double ZoomLimit = 0.1 + 1e-9;
} // namespace

void ResetView() {
    ViewStateRecord& v = ViewState;
    Settings.ShowAxisNames = true;
    Settings.RotationStep = DefaultRotationStep;
    Settings.ShiftStep = DefaultShiftStep;
    GraphSetVisualPage(0);
    GraphClear();
    MouseShow();
    Settings.GridStep = DefaultGridStep;
    Settings.LineStep = DefaultLineStep;
    v.XMin = -10;
    v.XMax = 10;
    v.YMin = -10;
    v.YMax = 10;
    v.ZMin = -10;
    v.ZMax = 10;
    // The size must be read before the centre and the scales derived from it: a MaxX of 640 over
    // 20 units gives a CentreX of 320 and an Hx of 32.
    v.MaxX = GraphMaxX();
    v.CentreX = v.MaxX / 2;
    v.MaxY = GraphMaxY();
    v.CentreY = v.MaxY / 2;
    v.Hx = v.MaxX / (v.XMax - v.XMin);
    v.Vy = v.MaxY / (v.YMax - v.YMin);
    v.Hz = v.Hx;
    v.Vz = v.Vy;
    v.Hy = 0;
    v.Vx = 0;
    v.OffsetX = 0;
    v.OffsetY = 0;
    ShellState.ActivePage = 0; // page 0 is on show (and drawn on)
    v.Zoom = 1.0;
    v.ZAngle = 0;
    // The unrotated scales, kept because RotateAboutZ rebuilds Hx and Vy from them.
    v.ScaleX = v.Hx;
    v.ScaleY = v.Vy;
}

std::int32_t ScreenX(double x, double y, double z) {
    const ViewStateRecord& v = ViewState;
    double ys, t;
    ScaleY(ys, y, v.Zoom, v.YMin);
    SumAcross(t, XTerms(v, x).H, ys, v.Hy, ZTerms(v, z).H);
    std::int32_t r;
    // Returned before the offset is added, which would turn FarOff into another value.
    if (!RoundToInt32(t, r)) return FarOff;
    return Add32(r, v.OffsetX);
}

std::int32_t ScreenY(double x, double y, double z) {
    const ViewStateRecord& v = ViewState;
    double ys, t;
    ScaleY(ys, y, v.Zoom, v.YMin);
    SumDown(t, XTerms(v, x).V, ys, v.Vy, ZTerms(v, z).V);
    std::int32_t r;
    if (!RoundToInt32(t, r)) return FarOff;
    // Screen rows count downwards, so the rounded height is taken from MaxY.
    return Add32(Sub32(v.MaxY, r), v.OffsetY);
}

void CentreOrigin() {
    ViewStateRecord& v = ViewState;
    std::int32_t r;
    // With Hx 32, Hy 0 and CentreX 320, an XMin of -10 gives offset 0; after ShiftX(1) XMin is -9,
    // r is 288 and the offset 32. A sum that does not round leaves offset 0.
    v.OffsetX = RoundToInt32((-v.XMin) * v.Hx + (-v.YMin) * v.Hy, r) ? Sub32(v.CentreX, r) : 0;
    v.OffsetY = RoundToInt32((-v.YMin) * v.Vy + (-v.XMin) * v.Vx, r)
                    ? Add32(Sub32(v.CentreY, v.MaxY), r)
                    : 0;
}

void RotateAboutZ(double a) {
    ViewStateRecord& v = ViewState;
    v.ZAngle = v.ZAngle + a;
    // Hy and Vx need the Hx and Vy of the old angle, so they are turned before those two are
    // replaced.
    v.Hy = v.Hx * std::sin(a) + v.Hy * std::cos(a);
    v.Vx = v.Vx * std::cos(a) - v.Vy * std::sin(a);
    v.Hx = v.ScaleX * std::cos(v.ZAngle);
    v.Vy = v.ScaleY * std::cos(v.ZAngle);
    CentreOrigin();
}

void SwingZAxis(double a) {
    // CentreOrigin reads neither Hz nor Vz, so the offsets still hold.
    ViewState.Hz = ViewState.Hz * std::cos(a) - ViewState.Vz * std::sin(a);
}

void TiltZAxis(double a) {
    ViewState.Vz = ViewState.Hz * std::sin(a) + ViewState.Vz * std::cos(a);
}

void ShiftX(double d) {
    // Both bounds move together, so the width stays the same and Hx remains valid.
    ViewState.XMax = ViewState.XMax + d;
    ViewState.XMin = ViewState.XMin + d;
    CentreOrigin();
}

void ShiftZ(double d) {
    ViewState.ZMin = ViewState.ZMin + d;
    ViewState.ZMax = ViewState.ZMax + d;
    CentreOrigin();
}

bool SizePlus() {
    double& zoom = ViewState.Zoom;
    if (std::fabs(zoom) <= ZoomLimit) return false;
    // The quotient is the sign of zoom, so an inverted view grows too: -0.5 becomes -0.6. The test
    // above also keeps a zero from being divided.
    zoom = zoom + ZoomStep * (std::fabs(zoom) / zoom);
    return true;
}

bool SizeMinus() {
    double& zoom = ViewState.Zoom;
    // From 1.0 nine calls succeed and the tenth returns false, so zoom never steps through zero
    // and changes sign.
    if (std::fabs(zoom) <= ZoomLimit) return false;
    zoom = zoom - ZoomStep * (std::fabs(zoom) / zoom);
    return true;
}

void Invert() {
    ViewState.Zoom = -ViewState.Zoom;
}

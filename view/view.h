// The three-dimensional view: view state, projection, drawing and view transformations.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Both records start at zero when the program loads; ResetView puts the initial view and the
// default settings in place.
struct ViewStateRecord {
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0, ZMin = 0, ZMax = 0;
    double Zoom = 0;
    std::int32_t MaxX = 0, MaxY = 0, CentreX = 0, CentreY = 0;
    std::int32_t OffsetX = 0, OffsetY = 0;
    double ScaleX = 0, ScaleY = 0;
    double ZAngle = 0;
    double Hx = 0, Hy = 0, Hz = 0;
    double Vx = 0, Vy = 0, Vz = 0;
};

struct SettingsRecord {
    double LineStep = 0;
    double GridStep = 0;
    double RotationStep = 0;
    double ShiftStep = 0;
    bool ShowAxisNames = false;
};

extern ViewStateRecord ViewState;
extern SettingsRecord Settings;

// ViewState, Settings and SurfacePoints back to zero, as when the program loads (not the
// initial view: that is ResetView).
void ResetViewState();

inline constexpr double DefaultLineStep = 0.05;
inline constexpr double DefaultGridStep = 0.8;
inline constexpr double DefaultRotationStep = 3.14159265358979323846 / 12;
inline constexpr double DefaultShiftStep = 1.0;

// What ScreenX and ScreenY give for a sum that is not a number or does not fit in 32 bits:
// a position far off the screen.
inline constexpr std::int32_t FarOff = std::numeric_limits<std::int32_t>::min();

void ResetView();
std::int32_t ScreenX(double x, double y, double z);
std::int32_t ScreenY(double x, double y, double z);
void CentreOrigin();

void DrawAxes();
void DrawSurface();
extern long long SurfacePoints; // mesh points the last DrawSurface evaluated

void RotateAboutZ(double a);
void SwingZAxis(double a);
void TiltZAxis(double a);
void ShiftX(double d);
void ShiftZ(double d);
bool SizePlus();
bool SizeMinus();
void Invert();

// Rounds to the nearest integer, an exact half to the even neighbour; false when the result
// would not fit in 32 bits (or t is not a number).
inline bool RoundToInt32(double t, std::int32_t& out) {
    if (!(std::fabs(t) <= 2147483647.0)) return false;
    // Adding and taking away 1.5 * 2^52 leaves t rounded in the default rounding mode
    // (to nearest, ties to even), for every |t| below 2^51.
    constexpr double Magic = 6755399441055744.0;
    // (Without fast-math no compiler may fold the two steps into one.)
    const double sum = t + Magic;
    out = static_cast<std::int32_t>(sum - Magic);
    return true;
}

// 32-bit integer arithmetic that wraps, as the screen arithmetic does.
inline std::int32_t Add32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t Sub32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The three-dimensional view: view state, projection, drawing and view transformations.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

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
inline constexpr double DefaultRotationStep = std::numbers::pi / 12;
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
// About how many mesh points the next frame has, in all and in its longest row, from the view
// and the settings alone: nothing is made, so that a bound on a run's work can weigh a frame
// too big to make.
double SurfaceFramePointsAbout();
double SurfaceRowPointsAbout();

// The ways DrawSurface can go, which all put the same pixels: how a row is projected, and how
// many threads share the rows. The program leaves the choice to the machine; the tests and the
// benchmark force each way.
enum class SurfaceProjection : std::uint8_t {
    Best,   // the widest the machine has
    Scalar, // one point at a time: the plain form
    Sse2,   // two points at a time (x86-64)
    Avx2,   // eight points at a time (x86-64 with AVX2)
    Avx512, // eight points at a time in AVX-512 (x86-64 with AVX-512 F and VL)
    Wasm,   // four points at a time (the web build's SIMD)
};
struct SurfacePathsRecord {
    SurfaceProjection Projection = SurfaceProjection::Best;
    int Threads = 0; // threads that draw, the calling one included; 0: from the frame's cost
    long long ThreadedFrom = 100000; // meshes of fewer points stay on the calling thread
    int PartPoints = 0;              // most points drawn between two drawing ticks; 0: by cost
};
extern SurfacePathsRecord SurfacePaths;
bool SurfaceProjectionAvailable(SurfaceProjection p);
int SurfaceThreadsOffered(); // threads the machine offers a frame (1 in the web build)

void RotateAboutZ(double a);
void SwingZAxis(double a);
void TiltZAxis(double a);
void ShiftX(double d);
void ShiftZ(double d);
bool SizePlus();
bool SizeMinus();
void Invert();

// The rounding of the projection. Adding and taking away 1.5 * 2^52 leaves t rounded in the
// default rounding mode (to nearest, ties to even), for every |t| below 2^51; only sums up to
// RoundingLimit in magnitude give a 32-bit result. (Without fast-math no compiler may fold the
// two steps into one.)
inline constexpr double RoundingMagic = 6755399441055744.0;
inline constexpr double RoundingLimit = 2147483647.0;

// Rounds to the nearest integer, an exact half to the even neighbour; false when the result
// would not fit in 32 bits (or t is not a number).
inline bool RoundToInt32(double t, std::int32_t& out) {
    if (!(std::fabs(t) <= RoundingLimit)) return false;
    const double sum = t + RoundingMagic;
    out = static_cast<std::int32_t>(sum - RoundingMagic);
    return true;
}

// 32-bit integer arithmetic that wraps, as the screen arithmetic does.
inline std::int32_t Add32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t Sub32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

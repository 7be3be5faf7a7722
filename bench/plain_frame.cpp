// The plain frame, compiled at -O2 as a plain program would be (CMakeLists.txt).
#include "bench/plain_frame.h"

// Each point goes through `dot`, which projects it and stores colour 15 in `screen`, a buffer the
// caller owns with rows 640 bytes apart. Both steps must be above zero, or the loops never reach
// their upper bound.
template <class Native>
void PlainFrame(const ViewStateRecord& v, double lineStep, double gridStep, std::uint8_t* screen) {
    auto dot = [&](double x, double z) {
        const double y = Native::F(x, z);
        const double xs = v.Zoom * x - v.XMin, ys = v.Zoom * y - v.YMin, zs = v.Zoom * z;
        const double across = (xs * v.Hx + ys * v.Hy) + zs * v.Hz;
        const double down = (ys * v.Vy + xs * v.Vx) + zs * v.Vz;
        const double sx = std::nearbyint(across) + v.OffsetX;
        const double sy = v.MaxY - std::nearbyint(down) + v.OffsetY;
        // Tested while still doubles: an infinite or NaN coordinate, as from 2^x/z at z = 0, fails
        // here and never reaches the casts to int.
        if (0 < sx && sx < v.MaxX && 0 < sy && sy < v.MaxY)
            screen[static_cast<int>(sy) * 640 + static_cast<int>(sx)] = 15;
    };
    for (double x = v.XMin; x < v.XMax; x = x + gridStep)
        for (double z = v.ZMin; z < v.ZMax; z = z + lineStep) dot(x, z);
    for (double z = v.ZMin; z < v.ZMax; z = z + gridStep)
        for (double x = v.XMin; x < v.XMax; x = x + lineStep) dot(x, z);
}

// The template's body is visible only here, so each formula called from elsewhere needs its own
// instantiation to link.
template void PlainFrame<NativeSinCos>(const ViewStateRecord&, double, double, std::uint8_t*);
template void PlainFrame<NativePoly>(const ViewStateRecord&, double, double, std::uint8_t*);
template void PlainFrame<NativeMixed>(const ViewStateRecord&, double, double, std::uint8_t*);
template void PlainFrame<NativePow>(const ViewStateRecord&, double, double, std::uint8_t*);

// The row kernels: the projection of a row of points and the putting of their dots, in one
// plain form and in the vector forms of each instruction-set family (row_projection_x86.cpp,
// row_projection_wasm.cpp), which do lane for lane the same operations and finish their rows
// with the plain form.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "shell/graphics.h"
#include "view/pool.h"
#include "view/projection.h"
#include "view/view.h"

// The values that one row's projection holds constant. The terms of the running variable come
// precomputed per point, those of the fixed one per row; the sums are those of projection.h.
struct RowProjection {
    double Zoom, YMin, Hy, Vy, HFixed, VFixed;
    std::uint32_t OffX, BaseY;
    // A dot is put where Low <= sx < Low + InnerX and Low <= sy < Low + InnerY.
    std::uint32_t Low, InnerX, InnerY;
    std::uint8_t Colour;
};

// A row whose dots go strictly inside the screen's edges (0 < sx < MaxX, 0 < sy < MaxY), the
// fixed variable's terms being `fixed`.
inline RowProjection MakeRowProjection(ProjectionTerms fixed, std::uint8_t colour) {
    const ViewStateRecord& v = ViewState;
    return {v.Zoom,
            v.YMin,
            v.Hy,
            v.Vy,
            fixed.H,
            fixed.V,
            static_cast<std::uint32_t>(v.OffsetX),
            static_cast<std::uint32_t>(v.MaxY) + static_cast<std::uint32_t>(v.OffsetY),
            1u,
            static_cast<std::uint32_t>(v.MaxX) - 1u,
            static_cast<std::uint32_t>(v.MaxY) - 1u,
            colour};
}

// Puts one dot. Threads drawing rows at the same time may put the same dot; every dot of a
// row has its colour, so a relaxed atomic store (a plain byte store on the machine) says all
// there is. WebAssembly's atomic stores are all sequentially consistent (a locked exchange on
// the machine, which made the threaded page's frame half as slow again): there the byte store
// is a volatile one, which its memory model defines for racing threads and which cannot tear.
inline void PutDot(std::uint8_t* at, std::uint8_t colour) {
#if PLOT3D_THREADS && defined(__wasm__)
    *static_cast<volatile std::uint8_t*>(at) = colour;
#elif PLOT3D_THREADS
    __atomic_store_n(at, colour, __ATOMIC_RELAXED);
#else
    *at = colour;
#endif
}

// The plain form, one point at a time, from point `from` to the end of the row. In a row
// along x the running variable's terms are the x terms; along z, the z terms.
template <bool AlongX>
inline void ProjectPoints(const RowProjection& p, int from, int n, const double* y,
                          const double* hRunning, const double* vRunning, std::uint8_t* page) {
    for (int i = from; i < n; ++i) {
        double th, tv;
        RowSums<AlongX>(th, tv, y[i], hRunning[i], vRunning[i], p.Zoom, p.YMin, p.Hy, p.Vy,
                        p.HFixed, p.VFixed);
        // As RoundToInt32: a sum out of range or not a number puts nothing.
        if (!(std::fabs(th) <= RoundingLimit && std::fabs(tv) <= RoundingLimit)) continue;
        const std::int32_t rx = static_cast<std::int32_t>((th + RoundingMagic) - RoundingMagic);
        const std::int32_t ry = static_cast<std::int32_t>((tv + RoundingMagic) - RoundingMagic);
        const std::uint32_t sx = static_cast<std::uint32_t>(rx) + p.OffX;
        const std::uint32_t sy = p.BaseY - static_cast<std::uint32_t>(ry);
        // 0 < sx < MaxX and 0 < sy < MaxY, each as one unsigned comparison.
        if (sx - p.Low < p.InnerX && sy - p.Low < p.InnerY)
            PutDot(page + static_cast<std::size_t>(sy) * ScreenWidth + sx, p.Colour);
    }
}

// Projects the n points of a row: y, and the running variable's terms of each point.
using ProjectFn = void (*)(const RowProjection&, int n, const double* y, const double* hRunning,
                           const double* vRunning, std::uint8_t* page);

// The vector kernels of each instruction-set family, for rows along x or along z. They are
// kept out of line: they wait for nothing, so in the web build they stay free of the
// instrumentation that lets the drawing loop around them give control back to the browser.
#if defined(__x86_64__)
ProjectFn Sse2Kernel(bool alongX);   // two points at a time
ProjectFn Avx2Kernel(bool alongX);   // eight points at a time
ProjectFn Avx512Kernel(bool alongX); // eight points at a time, in AVX-512
#endif
#if defined(__wasm_simd128__)
ProjectFn WasmKernel(bool alongX); // four points at a time
#endif

// The kernel of `p` (Best: the widest the machine has) for rows along x or along z.
ProjectFn RowKernel(bool alongX, SurfaceProjection p);

// A sequence of cursor values from `from` while below `to`, each the sum of the one before and
// the step (not from + k * step).
inline void SteppedSequence(std::vector<double>& out, double from, double to, double step) {
    out.clear();
    for (double c = from; c < to; c = c + step) out.push_back(c);
}

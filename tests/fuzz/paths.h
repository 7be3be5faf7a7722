// The drawing path a fuzzer's input chooses, through the drawing's test switch: how rows are
// projected, how many threads share them, and how many points are drawn between two ticks.
// Every path puts the same pixels; a projection the machine lacks is taken as the best one.
#pragma once

#include <cstdint>

#include "view/view.h"

// Bits 0-1: the projection (the best, scalar, SSE2, AVX2); bit 2: three threads from the
// smallest mesh on, else the calling thread alone; bits 3-5: the part size (0: by cost).
inline void ChooseSurfacePaths(std::uint8_t b) {
    static constexpr SurfaceProjection projections[] = {
        SurfaceProjection::Best, SurfaceProjection::Scalar, SurfaceProjection::Sse2,
        SurfaceProjection::Avx2};
    static constexpr int parts[] = {0, 1, 7, 37, 101, 400, 1000, 4096};
    SurfacePaths = {};
    const SurfaceProjection p = projections[b & 3];
    SurfacePaths.Projection = SurfaceProjectionAvailable(p) ? p : SurfaceProjection::Best;
    SurfacePaths.Threads = b & 4 ? 3 : 1;
    SurfacePaths.ThreadedFrom = b & 4 ? 0 : SurfacePaths.ThreadedFrom;
    SurfacePaths.PartPoints = parts[(b >> 3) & 7];
}

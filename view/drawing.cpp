#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#if defined(__linux__)
#include <sched.h>
#endif

#include "formula/formula.h"
#include "formula/rows.h"
#include "shell/host.h"
#include "shell/graphics.h"
#include "shell/shell_state.h"
#include "view/view.h"

long long SurfacePoints;
SurfacePathsRecord SurfacePaths;

#if defined(__EMSCRIPTEN__)
#define PLOT3D_THREADS 0 // a page on a plain static server has no shared memory for threads
#else
#define PLOT3D_THREADS 1
#endif

// The loops over many points, compiled for the baseline and again for AVX2 machines; the
// program picks one at start-up. Both do the same operations in the same order (no FMA).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PLOT3D_WIDE_LOOPS [[gnu::target_clones("avx2", "default")]]
#else
#define PLOT3D_WIDE_LOOPS
#endif

namespace {
constexpr double AxisStep = 0.01;
constexpr std::uint8_t AxisColour = 2;
constexpr std::uint8_t SurfaceColour = 15;
// A part of a row takes about this long, so that the host hears from the drawing often
// enough for the window to keep answering whatever the formula costs.
constexpr double PartNanoseconds = 10e6;
constexpr int MinPartPoints = 256;
constexpr int MaxPartPoints = 1 << 16;

void Letter(std::int32_t x, std::int32_t y, char letter) {
    GraphText(x, y, std::string_view(&letter, 1));
}

// Puts one surface dot. Threads drawing rows at the same time may put the same dot; every dot
// is white, so a relaxed atomic store (a plain byte store on the machine) says all there is.
inline void PutDot(std::uint8_t* at, std::uint8_t colour) {
#if PLOT3D_THREADS
    __atomic_store_n(at, colour, __ATOMIC_RELAXED);
#else
    *at = colour;
#endif
}

// The values that one row's projection holds constant. Each sum keeps the order of ScreenX and
// ScreenY: the x term, plus the y term, plus the z term (and y, x, z for the row). The terms of
// the running variable come precomputed per point, those of the fixed one per row.
struct RowProjection {
    double Zoom, YMin, Hy, Vy, HFixed, VFixed;
    std::uint32_t OffX, BaseY;
    // A dot is put where Low <= sx < Low + InnerX and Low <= sy < Low + InnerY.
    std::uint32_t Low, InnerX, InnerY;
    std::uint8_t Colour;
};

// A surface row: white dots strictly inside the screen's edges (0 < sx < MaxX, 0 < sy < MaxY).
RowProjection MakeRowProjection(double hFixed, double vFixed) {
    const ViewStateRecord& v = ViewState;
    return {v.Zoom,
            v.YMin,
            v.Hy,
            v.Vy,
            hFixed,
            vFixed,
            static_cast<std::uint32_t>(v.OffsetX),
            static_cast<std::uint32_t>(v.MaxY) + static_cast<std::uint32_t>(v.OffsetY),
            1u,
            static_cast<std::uint32_t>(v.MaxX) - 1u,
            static_cast<std::uint32_t>(v.MaxY) - 1u,
            SurfaceColour};
}

// An axis: green dots wherever a put pixel would put them, anywhere on the page.
RowProjection MakeAxisProjection(double hFixed, double vFixed) {
    RowProjection p = MakeRowProjection(hFixed, vFixed);
    p.Low = 0;
    p.InnerX = ScreenWidth;
    p.InnerY = ScreenHeight;
    p.Colour = AxisColour;
    return p;
}

// The plain form, one point at a time; the wider forms below do lane for lane the same
// operations and finish their rows with it.
template <bool AlongX>
inline void ProjectPoints(const RowProjection& p, int from, int n, const double* y,
                          const double* hRunning, const double* vRunning, std::uint8_t* page) {
    for (int i = from; i < n; ++i) {
        const double ys = p.Zoom * y[i] - p.YMin;
        const double th =
            AlongX ? (hRunning[i] + ys * p.Hy) + p.HFixed : (p.HFixed + ys * p.Hy) + hRunning[i];
        const double tv =
            AlongX ? (ys * p.Vy + vRunning[i]) + p.VFixed : (ys * p.Vy + p.VFixed) + vRunning[i];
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

// The row projections are kept out of line: they wait for nothing, so in the web build they
// stay free of the instrumentation that lets the drawing loop around them give control back to
// the browser.
template <bool AlongX>
[[gnu::noinline]] void ProjectScalar(const RowProjection& p, int n, const double* y,
                                     const double* hRunning, const double* vRunning,
                                     std::uint8_t* page) {
    ProjectPoints<AlongX>(p, 0, n, y, hRunning, vRunning, page);
}

#if defined(__x86_64__)
// The wide forms find the dots of a block of points first, as page indices packed without
// gaps, and then put them: the loops have no branch that depends on the values.
constexpr int IndexBlock = 256;

inline void PutIndexed(const std::int32_t* index, int count, std::uint8_t* page,
                       std::uint8_t colour) {
    for (int k = 0; k < count; ++k) PutDot(page + index[k], colour);
}

// Appends the lanes of `index` whose bit is set in `mask` (four lanes).
inline int Pack4(std::int32_t* list, int count, __m128i index, int mask) {
    alignas(16) std::int32_t lane[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lane), index);
    list[count] = lane[0];
    count += mask & 1;
    list[count] = lane[1];
    count += (mask >> 1) & 1;
    list[count] = lane[2];
    count += (mask >> 2) & 1;
    list[count] = lane[3];
    count += (mask >> 3) & 1;
    return count;
}

// From four rounded sums (32-bit lanes) to the page indices and the mask of the dots inside.
inline int Inside4(const RowProjection& p, __m128i rx, __m128i ry, int valid, __m128i& index) {
    const __m128i sign = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i one = _mm_set1_epi32(static_cast<int>(p.Low));
    const __m128i sx = _mm_add_epi32(rx, _mm_set1_epi32(static_cast<int>(p.OffX)));
    const __m128i sy = _mm_sub_epi32(_mm_set1_epi32(static_cast<int>(p.BaseY)), ry);
    // Unsigned comparisons as signed ones with the top bit flipped.
    const __m128i ux = _mm_xor_si128(_mm_sub_epi32(sx, one), sign);
    const __m128i uy = _mm_xor_si128(_mm_sub_epi32(sy, one), sign);
    const __m128i inX =
        _mm_cmplt_epi32(ux, _mm_set1_epi32(static_cast<int>(p.InnerX ^ 0x80000000u)));
    const __m128i inY =
        _mm_cmplt_epi32(uy, _mm_set1_epi32(static_cast<int>(p.InnerY ^ 0x80000000u)));
    const int inside = _mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(inX, inY)));
    // sy * 640 + sx, as shifts (SSE2 has no 32-bit multiply).
    index = _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(sy, 9), _mm_slli_epi32(sy, 7)), sx);
    return inside & valid;
}
static_assert(ScreenWidth == 512 + 128);

// Two points at a time: the baseline of every x86-64 machine.
template <bool AlongX>
[[gnu::noinline]] void ProjectSse2(const RowProjection& p, int n, const double* y,
                                   const double* hRunning, const double* vRunning,
                                   std::uint8_t* page) {
    const __m128d zoom = _mm_set1_pd(p.Zoom), yMin = _mm_set1_pd(p.YMin), hy = _mm_set1_pd(p.Hy),
                  vy = _mm_set1_pd(p.Vy), hFixed = _mm_set1_pd(p.HFixed),
                  vFixed = _mm_set1_pd(p.VFixed), limit = _mm_set1_pd(RoundingLimit),
                  magic = _mm_set1_pd(RoundingMagic),
                  absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
    // Rounded sums of the points at..at+1 in the low two lanes, and their in-range bits.
    auto pair = [&](int at, __m128i& rx, __m128i& ry) {
        const __m128d ys = _mm_sub_pd(_mm_mul_pd(zoom, _mm_loadu_pd(y + at)), yMin);
        const __m128d hr = _mm_loadu_pd(hRunning + at), vr = _mm_loadu_pd(vRunning + at);
        const __m128d th = AlongX ? _mm_add_pd(_mm_add_pd(hr, _mm_mul_pd(ys, hy)), hFixed)
                                  : _mm_add_pd(_mm_add_pd(hFixed, _mm_mul_pd(ys, hy)), hr);
        const __m128d tv = AlongX ? _mm_add_pd(_mm_add_pd(_mm_mul_pd(ys, vy), vr), vFixed)
                                  : _mm_add_pd(_mm_add_pd(_mm_mul_pd(ys, vy), vFixed), vr);
        const __m128d valid = _mm_and_pd(_mm_cmple_pd(_mm_and_pd(th, absMask), limit),
                                         _mm_cmple_pd(_mm_and_pd(tv, absMask), limit));
        rx = _mm_cvttpd_epi32(_mm_sub_pd(_mm_add_pd(th, magic), magic));
        ry = _mm_cvttpd_epi32(_mm_sub_pd(_mm_add_pd(tv, magic), magic));
        return _mm_movemask_pd(valid);
    };
    std::int32_t list[IndexBlock + 4];
    int i = 0;
    while (i + 4 <= n) {
        const int end = std::min(n, i + IndexBlock) & ~3;
        int count = 0;
        for (; i < end; i += 4) {
            __m128i rx0, ry0, rx1, ry1;
            const int valid = pair(i, rx0, ry0) | pair(i + 2, rx1, ry1) << 2;
            __m128i index;
            const int mask = Inside4(p, _mm_unpacklo_epi64(rx0, rx1), _mm_unpacklo_epi64(ry0, ry1),
                                     valid, index);
            count = Pack4(list, count, index, mask);
        }
        PutIndexed(list, count, page, p.Colour);
    }
    ProjectPoints<AlongX>(p, i, n, y, hRunning, vRunning, page);
}

// For each mask of eight 32-bit lanes, the lane permutation that moves the chosen lanes to the
// front, in order.
struct PackTable {
    alignas(32) std::int32_t Lanes[256][8];
    constexpr PackTable() : Lanes{} {
        for (int mask = 0; mask < 256; ++mask) {
            int to = 0;
            for (int lane = 0; lane < 8; ++lane)
                if (mask & (1 << lane)) Lanes[mask][to++] = lane;
        }
    }
};
constexpr PackTable Packing;

// The rounded sums of the points at .. at + 3, and the bits of those in range.
template <bool AlongX>
[[gnu::always_inline, gnu::target("avx2")]] inline int
Sums4(const RowProjection& p, int at, const double* y, const double* hRunning,
      const double* vRunning, __m128i& rx, __m128i& ry) {
    const __m256d zoom = _mm256_set1_pd(p.Zoom), yMin = _mm256_set1_pd(p.YMin),
                  hy = _mm256_set1_pd(p.Hy), vy = _mm256_set1_pd(p.Vy),
                  hFixed = _mm256_set1_pd(p.HFixed), vFixed = _mm256_set1_pd(p.VFixed),
                  limit = _mm256_set1_pd(RoundingLimit),
                  absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
    const __m256d ys = _mm256_sub_pd(_mm256_mul_pd(zoom, _mm256_loadu_pd(y + at)), yMin);
    const __m256d hr = _mm256_loadu_pd(hRunning + at), vr = _mm256_loadu_pd(vRunning + at);
    const __m256d th = AlongX ? _mm256_add_pd(_mm256_add_pd(hr, _mm256_mul_pd(ys, hy)), hFixed)
                              : _mm256_add_pd(_mm256_add_pd(hFixed, _mm256_mul_pd(ys, hy)), hr);
    const __m256d tv = AlongX ? _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(ys, vy), vr), vFixed)
                              : _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(ys, vy), vFixed), vr);
    const __m256d valid =
        _mm256_and_pd(_mm256_cmp_pd(_mm256_and_pd(th, absMask), limit, _CMP_LE_OQ),
                      _mm256_cmp_pd(_mm256_and_pd(tv, absMask), limit, _CMP_LE_OQ));
    // Converted in the default rounding mode, to nearest with ties to even: for the sums in
    // range the same integers as the plain form's rounding.
    rx = _mm256_cvtpd_epi32(th);
    ry = _mm256_cvtpd_epi32(tv);
    return _mm256_movemask_pd(valid);
}

// Eight points at a time, as two halves of four.
template <bool AlongX>
[[gnu::noinline, gnu::target("avx2,popcnt")]] void
ProjectAvx2(const RowProjection& p, int n, const double* y, const double* hRunning,
            const double* vRunning, std::uint8_t* page) {
    // sx - Low and sy - Low with the top bit flipped, so that the unsigned comparisons of the
    // plain form become signed ones; and sy * 640 + sx as one sum.
    const __m256i xBias = _mm256_set1_epi32(static_cast<int>((p.OffX - p.Low) ^ 0x80000000u));
    const __m256i yBias = _mm256_set1_epi32(static_cast<int>((p.BaseY - p.Low) ^ 0x80000000u));
    const __m256i innerX = _mm256_set1_epi32(static_cast<int>(p.InnerX ^ 0x80000000u));
    const __m256i innerY = _mm256_set1_epi32(static_cast<int>(p.InnerY ^ 0x80000000u));
    const __m256i base = _mm256_set1_epi32(static_cast<int>(p.BaseY * ScreenWidth + p.OffX));
    const __m256i width = _mm256_set1_epi32(ScreenWidth);
    std::int32_t list[IndexBlock + 8];
    int i = 0;
    while (i + 8 <= n) {
        const int end = std::min(n, i + IndexBlock) & ~7;
        int count = 0;
        for (; i < end; i += 8) {
            __m128i rx0, ry0, rx1, ry1;
            const int valid = Sums4<AlongX>(p, i, y, hRunning, vRunning, rx0, ry0) |
                              Sums4<AlongX>(p, i + 4, y, hRunning, vRunning, rx1, ry1) << 4;
            const __m256i rx = _mm256_set_m128i(rx1, rx0), ry = _mm256_set_m128i(ry1, ry0);
            const __m256i inX = _mm256_cmpgt_epi32(innerX, _mm256_add_epi32(rx, xBias));
            const __m256i inY = _mm256_cmpgt_epi32(innerY, _mm256_sub_epi32(yBias, ry));
            const int mask =
                _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(inX, inY))) & valid;
            const __m256i index =
                _mm256_sub_epi32(_mm256_add_epi32(base, rx), _mm256_mullo_epi32(ry, width));
            if (mask == 255) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(list + count), index);
                count += 8;
            } else if (mask) {
                const __m256i packed = _mm256_permutevar8x32_epi32(
                    index,
                    _mm256_load_si256(reinterpret_cast<const __m256i*>(Packing.Lanes[mask])));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(list + count), packed);
                count += _mm_popcnt_u32(static_cast<unsigned>(mask));
            }
        }
        PutIndexed(list, count, page, p.Colour);
    }
    ProjectPoints<AlongX>(p, i, n, y, hRunning, vRunning, page);
}
#endif

#if defined(__wasm_simd128__)
// Four points at a time in the browser, lane for lane the same operations as the plain form.
template <bool AlongX>
[[gnu::noinline]] void ProjectWasm(const RowProjection& p, int n, const double* y,
                                   const double* hRunning, const double* vRunning,
                                   std::uint8_t* page) {
    const v128_t vZoom = wasm_f64x2_splat(p.Zoom), vYMin = wasm_f64x2_splat(p.YMin),
                 vHy = wasm_f64x2_splat(p.Hy), vVy = wasm_f64x2_splat(p.Vy),
                 vHFixed = wasm_f64x2_splat(p.HFixed), vVFixed = wasm_f64x2_splat(p.VFixed),
                 vLimit = wasm_f64x2_splat(RoundingLimit), vMagic = wasm_f64x2_splat(RoundingMagic);
    const v128_t vOffX = wasm_i32x4_splat(static_cast<std::int32_t>(p.OffX)),
                 vBaseY = wasm_i32x4_splat(static_cast<std::int32_t>(p.BaseY)),
                 vOne = wasm_i32x4_splat(static_cast<std::int32_t>(p.Low)),
                 vInnerX = wasm_i32x4_splat(static_cast<std::int32_t>(p.InnerX)),
                 vInnerY = wasm_i32x4_splat(static_cast<std::int32_t>(p.InnerY)),
                 vWidth = wasm_i32x4_splat(ScreenWidth);
    // Rounded sums of two points, and whether both sums of each point were in range.
    auto pair = [&](int at, v128_t& rx, v128_t& ry, v128_t& valid) {
        const v128_t ys = wasm_f64x2_sub(wasm_f64x2_mul(vZoom, wasm_v128_load(y + at)), vYMin);
        const v128_t hr = wasm_v128_load(hRunning + at), vr = wasm_v128_load(vRunning + at);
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
    int i = 0;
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
            PutDot(page + static_cast<std::uint32_t>(wasm_i32x4_extract_lane(index, 0)), p.Colour);
        if (wasm_i32x4_extract_lane(inside, 1))
            PutDot(page + static_cast<std::uint32_t>(wasm_i32x4_extract_lane(index, 1)), p.Colour);
        if (wasm_i32x4_extract_lane(inside, 2))
            PutDot(page + static_cast<std::uint32_t>(wasm_i32x4_extract_lane(index, 2)), p.Colour);
        if (wasm_i32x4_extract_lane(inside, 3))
            PutDot(page + static_cast<std::uint32_t>(wasm_i32x4_extract_lane(index, 3)), p.Colour);
    }
    ProjectPoints<AlongX>(p, i, n, y, hRunning, vRunning, page);
}
#endif

using ProjectFn = void (*)(const RowProjection&, int, const double*, const double*, const double*,
                           std::uint8_t*);

SurfaceProjection BestProjection() {
#if defined(__wasm_simd128__)
    return SurfaceProjection::Wasm;
#elif defined(__x86_64__)
    return __builtin_cpu_supports("avx2") ? SurfaceProjection::Avx2 : SurfaceProjection::Sse2;
#else
    return SurfaceProjection::Scalar;
#endif
}

template <bool AlongX> ProjectFn ProjectionFor(SurfaceProjection p) {
    if (p == SurfaceProjection::Best) p = BestProjection();
    switch (p) {
#if defined(__x86_64__)
    case SurfaceProjection::Sse2: return ProjectSse2<AlongX>;
    case SurfaceProjection::Avx2: return ProjectAvx2<AlongX>;
#endif
#if defined(__wasm_simd128__)
    case SurfaceProjection::Wasm: return ProjectWasm<AlongX>;
#endif
    default: return ProjectScalar<AlongX>;
    }
}

// A sequence of cursor values from `from` while below `to`, each the sum of the one before and
// the step (not from + k * step).
void SteppedSequence(std::vector<double>& out, double from, double to, double step) {
    out.clear();
    for (double c = from; c < to; c = c + step) out.push_back(c);
}

// One family of mesh lines, made ready for its rows: rows along the variable that steps by
// the running step, the fixed variable stepping from row to row.
struct Family {
    bool AlongX;
    std::vector<double> Running, Fixed, HRunning, VRunning;
    RowEvaluator Rows;
    ProjectFn Project;
    int Parts;       // parts of each row
    long long Items; // rows x parts
};

void PrepareFamily(Family& f, bool alongX, double runningStep, double fixedStep) {
    const ViewStateRecord& v = ViewState;
    f.AlongX = alongX;
    if (alongX) {
        SteppedSequence(f.Running, v.XMin, v.XMax, runningStep);
        SteppedSequence(f.Fixed, v.ZMin, v.ZMax, fixedStep);
    } else {
        SteppedSequence(f.Running, v.ZMin, v.ZMax, runningStep);
        SteppedSequence(f.Fixed, v.XMin, v.XMax, fixedStep);
    }
    const int n = static_cast<int>(f.Running.size());
    f.Items = 0;
    if (n == 0 || f.Fixed.empty()) return;
    f.HRunning.resize(n);
    f.VRunning.resize(n);
    for (int i = 0; i < n; ++i) {
        if (alongX) {
            const double xs = v.Zoom * f.Running[i];
            f.HRunning[i] = (xs - v.XMin) * v.Hx;
            f.VRunning[i] = (xs - v.XMin) * v.Vx;
        } else {
            const double zs = v.Zoom * f.Running[i];
            f.HRunning[i] = zs * v.Hz;
            f.VRunning[i] = zs * v.Vz;
        }
    }
    f.Rows.Prepare(f.Running.data(), n, alongX ? RowEvaluator::Along::X : RowEvaluator::Along::Z);
    f.Project = alongX ? ProjectionFor<true>(SurfacePaths.Projection)
                       : ProjectionFor<false>(SurfacePaths.Projection);
}

// What one drawing thread needs for itself.
struct DrawerScratch {
    RowScratch Rows;
    std::vector<double> Y;
};

struct SurfaceFrame {
    Family Families[2];
    int PartPoints;
    long long Items; // both families
    std::uint8_t* Page;
};

// Buffers of the surface drawing, kept from frame to frame so that drawing allocates nothing
// once they have grown to the mesh.
SurfaceFrame Frame;
std::vector<DrawerScratch> Scratch;

// Evaluates, projects and puts part `item` of the frame: family by family, row by row, part by
// part.
void DrawItem(const SurfaceFrame& frame, long long item, DrawerScratch& s) {
    const Family* f = &frame.Families[0];
    if (item >= f->Items) {
        item -= f->Items;
        f = &frame.Families[1];
    }
    const long long row = item / f->Parts;
    const int part = static_cast<int>(item % f->Parts);
    const int n = static_cast<int>(f->Running.size());
    const int first = part * frame.PartPoints, count = std::min(frame.PartPoints, n - first);
    const double fixed = f->Fixed[static_cast<std::size_t>(row)];
    f->Rows.StartRow(s.Rows, fixed);
    f->Rows.EvaluatePart(s.Rows, first, count, s.Y.data());
    const ViewStateRecord& v = ViewState;
    double hFixed, vFixed;
    if (f->AlongX) {
        const double zs = v.Zoom * fixed;
        hFixed = zs * v.Hz;
        vFixed = zs * v.Vz;
    } else {
        const double xs = v.Zoom * fixed;
        hFixed = (xs - v.XMin) * v.Hx;
        vFixed = (xs - v.XMin) * v.Vx;
    }
    f->Project(MakeRowProjection(hFixed, vFixed), count, s.Y.data(), f->HRunning.data() + first,
               f->VRunning.data() + first, frame.Page);
}

std::vector<double> AxisCursor;
std::vector<double> AxisY, AxisH, AxisV;

#if PLOT3D_THREADS
// Past about eight threads a frame gains nothing more.
constexpr int MostThreads = 8;

int AvailableProcessors() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The threads that help the calling one with the rows of a big frame. They sleep on a condition
// variable between frames, and nothing spins while the program waits.
struct DrawingPool {
    std::mutex Lock;
    std::condition_variable Wake, Finished;
    std::vector<std::thread> Threads;
    std::uint64_t Frames = 0; // counts the frames handed out
    int Wanted = 0;           // helpers that take part in the current frame
    int Busy = 0;             // helpers still inside it
    bool Ending = false;
    std::atomic<long long> NextItem{0};
    std::atomic<bool> Cancelled{false};

    ~DrawingPool() {
        {
            std::lock_guard<std::mutex> g(Lock);
            Ending = true;
        }
        Wake.notify_all();
        for (std::thread& t : Threads) t.join();
    }

    void Grow(int helpers) {
        while (static_cast<int>(Threads.size()) < helpers) {
            const int id = static_cast<int>(Threads.size());
            Threads.emplace_back([this, id] { Serve(id); });
        }
    }

    void Serve(int id) {
        std::uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> g(Lock);
                Wake.wait(g, [&] { return Ending || (Frames != seen && id < Wanted); });
                if (Ending) return;
                seen = Frames;
            }
            DrawerScratch& s = Scratch[static_cast<std::size_t>(id) + 1];
            RunItems(s);
            std::lock_guard<std::mutex> g(Lock);
            if (--Busy == 0) Finished.notify_all();
        }
    }

    // Draws items until none is left or the frame is cancelled.
    bool TakeItem(long long& item) {
        if (Cancelled.load(std::memory_order_relaxed)) return false;
        item = NextItem.fetch_add(1, std::memory_order_relaxed);
        return item < ::Frame.Items;
    }
    void RunItems(DrawerScratch& s) {
        long long item;
        while (TakeItem(item)) DrawItem(::Frame, item, s);
    }
};

DrawingPool* Pool() {
    static DrawingPool pool;
    return &pool;
}

// Hands the frame to `helpers` threads of the pool and works beside them on the calling
// thread, with a drawing tick after every item and while it waits for the last ones. However
// this ends (the host may throw HostQuit from a tick), no helper still draws when it returns.
void DrawWithHelpers(int helpers) {
    DrawingPool& pool = *Pool();
    pool.Grow(helpers);
    pool.NextItem.store(0);
    pool.Cancelled.store(false);
    {
        std::lock_guard<std::mutex> g(pool.Lock);
        ++pool.Frames;
        pool.Wanted = helpers;
        pool.Busy = helpers;
    }
    pool.Wake.notify_all();
    struct WaitForHelpers {
        DrawingPool& Pool;
        ~WaitForHelpers() {
            Pool.Cancelled.store(true);
            std::unique_lock<std::mutex> g(Pool.Lock);
            Pool.Finished.wait(g, [&] { return Pool.Busy == 0; });
        }
    } guard{pool};
    long long item;
    while (pool.TakeItem(item)) {
        DrawItem(Frame, item, Scratch[0]);
        HostDrawingTick();
    }
    for (;;) {
        {
            std::unique_lock<std::mutex> g(pool.Lock);
            if (pool.Finished.wait_for(g, std::chrono::milliseconds(4),
                                       [&] { return pool.Busy == 0; }))
                break;
        }
        HostDrawingTick();
    }
}
#endif
} // namespace

bool SurfaceProjectionAvailable(SurfaceProjection p) {
    switch (p) {
    case SurfaceProjection::Best:
    case SurfaceProjection::Scalar: return true;
#if defined(__x86_64__)
    case SurfaceProjection::Sse2: return true;
    case SurfaceProjection::Avx2: return __builtin_cpu_supports("avx2");
#endif
#if defined(__wasm_simd128__)
    case SurfaceProjection::Wasm: return true;
#endif
    default: return false;
    }
}

int SurfaceThreadsOffered() {
#if PLOT3D_THREADS
    return std::min(AvailableProcessors(), MostThreads);
#else
    return 1;
#endif
}

// The axes are drawn as rows of the surface are: each is a row of points along one variable
// with the other two at 0, and the sums keep the order of ScreenX and ScreenY.
void DrawAxes() {
    const ViewStateRecord& v = ViewState;
    GraphRequireOpen();
    std::uint8_t* page = ActivePageData().data();
    std::vector<double>&c = AxisCursor, &y = AxisY, &h = AxisH, &w = AxisV;
    // The cursor value that ended an axis loop (the first not below its end).
    auto end = [&](double from) { return c.empty() ? from : c.back() + AxisStep; };
    auto size = [&] {
        const std::size_t n = c.size();
        y.resize(n);
        h.resize(n);
        w.resize(n);
        return static_cast<int>(n);
    };
    const double zero = v.Zoom * 0.0; // a coordinate 0, scaled
    // x axis: x runs, y and z are 0.
    SteppedSequence(c, v.XMin, v.XMax, AxisStep);
    int n = size();
    for (int i = 0; i < n; ++i) {
        const double xs = v.Zoom * c[i];
        y[i] = 0;
        h[i] = (xs - v.XMin) * v.Hx;
        w[i] = (xs - v.XMin) * v.Vx;
    }
    ProjectionFor<true>(SurfacePaths.Projection)(MakeAxisProjection(zero * v.Hz, zero * v.Vz), n,
                                                 y.data(), h.data(), w.data(), page);
    const double xEnd = end(v.XMin);
    if (Settings.ShowAxisNames)
        Letter(Sub32(ScreenX(xEnd, 0, 0), 8), Sub32(ScreenY(xEnd, 0, 0), 8), Formula.AxisNames[0]);
    // y axis: y runs; x and z are 0, and z stands in the place of the running variable.
    SteppedSequence(c, v.YMin, v.YMax, AxisStep);
    n = size();
    for (int i = 0; i < n; ++i) {
        y[i] = c[i];
        h[i] = zero * v.Hz;
        w[i] = zero * v.Vz;
    }
    ProjectionFor<false>(SurfacePaths.Projection)(
        MakeAxisProjection((zero - v.XMin) * v.Hx, (zero - v.XMin) * v.Vx), n, y.data(), h.data(),
        w.data(), page);
    const double yEnd = end(v.YMin);
    if (Settings.ShowAxisNames)
        Letter(Sub32(ScreenX(0, yEnd, 0), 8), Sub32(ScreenY(0, yEnd, 0), 8), 'Y');
    // z axis: z runs, x and y are 0.
    SteppedSequence(c, v.ZMin, v.ZMax, AxisStep);
    n = size();
    for (int i = 0; i < n; ++i) {
        const double zs = v.Zoom * c[i];
        y[i] = 0;
        h[i] = zs * v.Hz;
        w[i] = zs * v.Vz;
    }
    ProjectionFor<false>(SurfacePaths.Projection)(
        MakeAxisProjection((zero - v.XMin) * v.Hx, (zero - v.XMin) * v.Vx), n, y.data(), h.data(),
        w.data(), page);
    const double zEnd = end(v.ZMin);
    if (Settings.ShowAxisNames)
        Letter(Sub32(ScreenX(0, 0, zEnd), 8), Add32(ScreenY(0, 0, zEnd), 8), Formula.AxisNames[1]);
    MarkActivePageChanged();
    // The freshly cleared page carries no menu bar: the command wait must XOR it on again when
    // the pointer is on the top line, or a menu command that redraws would lose the bar.
    ShellState.MenuShown = false;
}

void DrawSurface() {
    GraphRequireOpen();
    SurfacePoints = 0;
    SurfaceFrame& frame = Frame;
    // Lines of constant x, dotted along z; then lines of constant z, dotted along x.
    PrepareFamily(frame.Families[0], false, Settings.LineStep, Settings.GridStep);
    PrepareFamily(frame.Families[1], true, Settings.LineStep, Settings.GridStep);
    // Long rows are drawn in parts of a bounded time, with a drawing tick after each.
    double cost = 1;
    long long points = 0;
    int longest = 0;
    for (const Family& f : frame.Families) {
        if (f.Fixed.empty() || f.Running.empty()) continue;
        cost = std::max(cost, f.Rows.PointCost() + 3); // and the projection
        longest = std::max(longest, static_cast<int>(f.Running.size()));
        points += static_cast<long long>(f.Running.size()) * static_cast<long long>(f.Fixed.size());
    }
    int part = SurfacePaths.PartPoints > 0
                   ? SurfacePaths.PartPoints
                   : static_cast<int>(std::clamp(PartNanoseconds / cost, double{MinPartPoints},
                                                 double{MaxPartPoints}));
    part = std::max(1, std::min(part, std::max(longest, 1)));
    frame.PartPoints = part;
    frame.Items = 0;
    for (Family& f : frame.Families) {
        if (f.Fixed.empty() || f.Running.empty()) {
            f.Items = 0;
            continue;
        }
        f.Parts = static_cast<int>((f.Running.size() + part - 1) / part);
        f.Items = static_cast<long long>(f.Parts) * static_cast<long long>(f.Fixed.size());
        frame.Items += f.Items;
    }
    frame.Page = ActivePageData().data();
    const int threads = points < SurfacePaths.ThreadedFrom ? 1
                        : SurfacePaths.Threads > 0         ? SurfacePaths.Threads
                                                           : SurfaceThreadsOffered();
    if (static_cast<int>(Scratch.size()) < threads) Scratch.resize(threads);
    for (int t = 0; t < threads; ++t) {
        Scratch[t].Y.resize(part);
        // Sizes the row scratch before any thread uses it, so that no helper allocates.
        for (const Family& f : frame.Families)
            if (f.Items) f.Rows.StartRow(Scratch[t].Rows, 0);
    }
#if PLOT3D_THREADS
    if (threads > 1) {
        DrawWithHelpers(threads - 1);
    } else
#endif
    {
        for (long long item = 0; item < frame.Items; ++item) {
            DrawItem(frame, item, Scratch[0]);
            HostDrawingTick();
        }
    }
    SurfacePoints = points;
    MarkActivePageChanged();
}

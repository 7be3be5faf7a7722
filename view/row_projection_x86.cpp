// The row kernels of x86-64: SSE2 (the baseline of every x86-64 machine), AVX2 and AVX-512.
#include "view/row_projection.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>

// The wide forms find the dots of a block of points first, as page indices packed without
// gaps, and then put them: the loops have no branch that depends on the values.
namespace {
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
        __m128d th, tv;
        RowSums<AlongX>(th, tv, _mm_loadu_pd(y + at), _mm_loadu_pd(hRunning + at),
                        _mm_loadu_pd(vRunning + at), zoom, yMin, hy, vy, hFixed, vFixed);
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

// The sums a conversion rounds in range give the plain form's integers; a sum out of range (or
// not a number) converts to one of these, which the plain form skips. Where none of them can
// land inside the screen for the row's offsets, the screen test alone says it all.
constexpr std::uint32_t OutOfRangeConversions[] = {0x80000000u, 0x80000001u, 0x7fffffffu};

bool OutOfRangeStaysOff(const RowProjection& p) {
    for (const std::uint32_t r : OutOfRangeConversions)
        if (r + p.OffX - p.Low < p.InnerX || p.BaseY - r - p.Low < p.InnerY) return false;
    return true;
}

// The rounded sums of the points at .. at + 3, and the bits of those in range (all four when
// the range is not tested).
template <bool AlongX, bool RangeTest>
[[gnu::always_inline, gnu::target("avx2")]] inline int
Sums4(const RowProjection& p, int at, const double* y, const double* hRunning,
      const double* vRunning, __m128i& rx, __m128i& ry) {
    const __m256d zoom = _mm256_set1_pd(p.Zoom), yMin = _mm256_set1_pd(p.YMin),
                  hy = _mm256_set1_pd(p.Hy), vy = _mm256_set1_pd(p.Vy),
                  hFixed = _mm256_set1_pd(p.HFixed), vFixed = _mm256_set1_pd(p.VFixed),
                  limit = _mm256_set1_pd(RoundingLimit),
                  absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
    __m256d th, tv;
    RowSums<AlongX>(th, tv, _mm256_loadu_pd(y + at), _mm256_loadu_pd(hRunning + at),
                    _mm256_loadu_pd(vRunning + at), zoom, yMin, hy, vy, hFixed, vFixed);
    // Converted in the default rounding mode, to nearest with ties to even: for the sums in
    // range the same integers as the plain form's rounding.
    rx = _mm256_cvtpd_epi32(th);
    ry = _mm256_cvtpd_epi32(tv);
    if constexpr (!RangeTest) return 15;
    const __m256d valid =
        _mm256_and_pd(_mm256_cmp_pd(_mm256_and_pd(th, absMask), limit, _CMP_LE_OQ),
                      _mm256_cmp_pd(_mm256_and_pd(tv, absMask), limit, _CMP_LE_OQ));
    return _mm256_movemask_pd(valid);
}

// Eight points at a time, as two halves of four; the range tested only where an out-of-range
// conversion could land on the screen.
template <bool AlongX, bool RangeTest>
[[gnu::noinline, gnu::target("avx2,popcnt")]] void
ProjectAvx2Rows(const RowProjection& p, int n, const double* y, const double* hRunning,
                const double* vRunning, std::uint8_t* page) {
    // sx - Low and sy - Low with the top bit flipped, so that the unsigned comparisons of the
    // plain form become signed ones; and sy * 640 + sx as one sum, the product as shifts.
    const __m256i xBias = _mm256_set1_epi32(static_cast<int>((p.OffX - p.Low) ^ 0x80000000u));
    const __m256i yBias = _mm256_set1_epi32(static_cast<int>((p.BaseY - p.Low) ^ 0x80000000u));
    const __m256i innerX = _mm256_set1_epi32(static_cast<int>(p.InnerX ^ 0x80000000u));
    const __m256i innerY = _mm256_set1_epi32(static_cast<int>(p.InnerY ^ 0x80000000u));
    const __m256i base = _mm256_set1_epi32(static_cast<int>(p.BaseY * ScreenWidth + p.OffX));
    std::int32_t list[IndexBlock + 8];
    int i = 0;
    while (i + 8 <= n) {
        const int end = std::min(n, i + IndexBlock) & ~7;
        int count = 0;
        for (; i < end; i += 8) {
            __m128i rx0, ry0, rx1, ry1;
            const int valid = Sums4<AlongX, RangeTest>(p, i, y, hRunning, vRunning, rx0, ry0) |
                              Sums4<AlongX, RangeTest>(p, i + 4, y, hRunning, vRunning, rx1, ry1)
                                  << 4;
            const __m256i rx = _mm256_set_m128i(rx1, rx0), ry = _mm256_set_m128i(ry1, ry0);
            const __m256i inX = _mm256_cmpgt_epi32(innerX, _mm256_add_epi32(rx, xBias));
            const __m256i inY = _mm256_cmpgt_epi32(innerY, _mm256_sub_epi32(yBias, ry));
            const int mask =
                _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(inX, inY))) & valid;
            const __m256i index = _mm256_sub_epi32(
                _mm256_add_epi32(base, rx),
                _mm256_add_epi32(_mm256_slli_epi32(ry, 9), _mm256_slli_epi32(ry, 7)));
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

template <bool AlongX>
void ProjectAvx2(const RowProjection& p, int n, const double* y, const double* hRunning,
                 const double* vRunning, std::uint8_t* page) {
    if (OutOfRangeStaysOff(p))
        ProjectAvx2Rows<AlongX, false>(p, n, y, hRunning, vRunning, page);
    else
        ProjectAvx2Rows<AlongX, true>(p, n, y, hRunning, vRunning, page);
}

// Eight points at a time in the lanes of AVX-512: the screen test in mask registers, a dot on
// the pixel of the point before left out (most of a dense row's), the indices of the others
// packed as in the AVX2 kernel (a compress costs more here).
template <bool AlongX>
[[gnu::noinline, gnu::target("avx512f,avx512vl,popcnt")]] void
ProjectAvx512(const RowProjection& p, int n, const double* y, const double* hRunning,
              const double* vRunning, std::uint8_t* page) {
    if (!OutOfRangeStaysOff(p)) return ProjectAvx2<AlongX>(p, n, y, hRunning, vRunning, page);
    const __m512d zoom = _mm512_set1_pd(p.Zoom), yMin = _mm512_set1_pd(p.YMin),
                  hy = _mm512_set1_pd(p.Hy), vy = _mm512_set1_pd(p.Vy),
                  hFixed = _mm512_set1_pd(p.HFixed), vFixed = _mm512_set1_pd(p.VFixed);
    // sx - Low and sy - Low, compared unsigned as in the plain form; sy * 640 + sx as one sum.
    const __m256i xBias = _mm256_set1_epi32(static_cast<int>(p.OffX - p.Low));
    const __m256i yBias = _mm256_set1_epi32(static_cast<int>(p.BaseY - p.Low));
    const __m256i innerX = _mm256_set1_epi32(static_cast<int>(p.InnerX));
    const __m256i innerY = _mm256_set1_epi32(static_cast<int>(p.InnerY));
    const __m256i base = _mm256_set1_epi32(static_cast<int>(p.BaseY * ScreenWidth + p.OffX));
    const __m256i width = _mm256_set1_epi32(ScreenWidth);
    std::int32_t list[IndexBlock + 8];
    // The indices of the eight points before and which of them have dots.
    __m256i last = _mm256_setzero_si256();
    unsigned lastIn = 0;
    int i = 0;
    while (i + 8 <= n) {
        const int end = std::min(n, i + IndexBlock) & ~7;
        int count = 0;
        for (; i < end; i += 8) {
            __m512d th, tv;
            RowSums<AlongX>(th, tv, _mm512_loadu_pd(y + i), _mm512_loadu_pd(hRunning + i),
                            _mm512_loadu_pd(vRunning + i), zoom, yMin, hy, vy, hFixed, vFixed);
            // To nearest, ties to even: the plain form's rounding.
            const __m256i rx = _mm512_maskz_cvtpd_epi32(0xff, th),
                          ry = _mm512_maskz_cvtpd_epi32(0xff, tv);
            const __mmask8 inX = _mm256_cmplt_epu32_mask(_mm256_add_epi32(rx, xBias), innerX);
            const unsigned in =
                _mm256_mask_cmplt_epu32_mask(inX, _mm256_sub_epi32(yBias, ry), innerY);
            const __m256i index =
                _mm256_sub_epi32(_mm256_add_epi32(base, rx), _mm256_mullo_epi32(ry, width));
            // A dot on the pixel of the point before, which is put, is not put again.
            const __mmask8 before = static_cast<__mmask8>(in << 1 | lastIn >> 7) & in;
            const __mmask8 again =
                _mm256_mask_cmpeq_epi32_mask(before, index, _mm256_alignr_epi32(index, last, 7));
            const __mmask8 put = in & static_cast<__mmask8>(~again);
            last = index;
            lastIn = in;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(list + count),
                                _mm256_permutevar8x32_epi32(
                                    index, _mm256_load_si256(reinterpret_cast<const __m256i*>(
                                               Packing.Lanes[put]))));
            count += _mm_popcnt_u32(put);
        }
        PutIndexed(list, count, page, p.Colour);
    }
    ProjectPoints<AlongX>(p, i, n, y, hRunning, vRunning, page);
}

} // namespace

ProjectFn Sse2Kernel(bool alongX) {
    return alongX ? ProjectSse2<true> : ProjectSse2<false>;
}

ProjectFn Avx2Kernel(bool alongX) {
    return alongX ? ProjectAvx2<true> : ProjectAvx2<false>;
}

ProjectFn Avx512Kernel(bool alongX) {
    return alongX ? ProjectAvx512<true> : ProjectAvx512<false>;
}
#endif

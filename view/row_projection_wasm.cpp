// The row kernel of the web build: WebAssembly's 128-bit vectors.
#include "view/row_projection.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

#include <algorithm>

namespace {
// Two doubles, as the compiler's vector type: the sums of projection.h on them are WebAssembly's
// f64x2 operations.
using F64x2 = double __attribute__((vector_size(16)));

inline F64x2 Splat(double v) {
    return F64x2{v, v};
}
inline F64x2 Load(const double* at) {
    return reinterpret_cast<F64x2>(wasm_v128_load(at));
}

// A value the compiler cannot see through. A vector of a constant would be a constant of the
// WebAssembly, which the browser's compiler makes again in every turn of the loop that uses
// it; a vector of this value is made once, before the loop.
template <class T> inline T Opaque(T v) {
    __asm__("" : "+r"(v));
    return v;
}

// The kernel finds the dots of a block of points first, as page indices packed without gaps,
// and then puts them: its loop has no branch that depends on the values.
constexpr int IndexBlock = 256;

// For each mask of four 32-bit lanes, the byte shuffle that moves the chosen lanes to the
// front, in order.
struct PackTable {
    alignas(16) std::uint8_t Bytes[16][16];
    constexpr PackTable() : Bytes{} {
        for (int mask = 0; mask < 16; ++mask) {
            int to = 0;
            for (int lane = 0; lane < 4; ++lane) {
                if (!(mask & (1 << lane))) continue;
                for (int b = 0; b < 4; ++b)
                    Bytes[mask][4 * to + b] = static_cast<std::uint8_t>(4 * lane + b);
                ++to;
            }
        }
    }
};

// Four points at a time in the browser. The sums are those of the plain form, lane for lane.
// The rounding takes the integers out of the bits of sum + RoundingMagic: for a sum in range
// that double is RoundingMagic plus the rounded sum, exactly, and its low 32 bits are the
// rounded sum in two's complement, the same integer as the plain form's
// (sum + RoundingMagic) - RoundingMagic converted.
template <bool AlongX>
[[gnu::noinline]] void ProjectWasm(const RowProjection& p, int n, const double* y,
                                   const double* hRunning, const double* vRunning,
                                   std::uint8_t* page) {
    static constexpr PackTable Packing;
    const F64x2 vZoom = Splat(p.Zoom), vYMin = Splat(p.YMin), vHy = Splat(p.Hy), vVy = Splat(p.Vy),
                vHFixed = Splat(p.HFixed), vVFixed = Splat(p.VFixed);
    const v128_t vLimit = wasm_f64x2_splat(Opaque(RoundingLimit)),
                 vMagic = wasm_f64x2_splat(Opaque(RoundingMagic));
    // sx - Low and sy - Low with the top bit flipped, so that the unsigned comparisons of the
    // plain form become signed ones; and sy * 640 + sx as one sum.
    constexpr std::uint32_t Sign = 0x80000000u;
    const v128_t xBias = wasm_i32x4_splat(static_cast<std::int32_t>((p.OffX - p.Low) ^ Sign)),
                 yBias = wasm_i32x4_splat(static_cast<std::int32_t>((p.BaseY - p.Low) ^ Sign)),
                 innerX = wasm_i32x4_splat(static_cast<std::int32_t>(p.InnerX ^ Sign)),
                 innerY = wasm_i32x4_splat(static_cast<std::int32_t>(p.InnerY ^ Sign)),
                 base = wasm_i32x4_splat(static_cast<std::int32_t>(p.BaseY * ScreenWidth + p.OffX)),
                 width = wasm_i32x4_splat(Opaque(ScreenWidth));
    // The sums of two points plus RoundingMagic, and the bits of the points whose two sums
    // are in range.
    auto pair = [&](int at, v128_t& sh, v128_t& sv) {
        F64x2 sumH, sumV;
        RowSums<AlongX>(sumH, sumV, Load(y + at), Load(hRunning + at), Load(vRunning + at), vZoom,
                        vYMin, vHy, vVy, vHFixed, vVFixed);
        const v128_t th = reinterpret_cast<v128_t>(sumH), tv = reinterpret_cast<v128_t>(sumV);
        sh = wasm_f64x2_add(th, vMagic);
        sv = wasm_f64x2_add(tv, vMagic);
        return static_cast<int>(wasm_i64x2_bitmask(wasm_v128_and(
            wasm_f64x2_le(wasm_f64x2_abs(th), vLimit), wasm_f64x2_le(wasm_f64x2_abs(tv), vLimit))));
    };
    std::int32_t list[IndexBlock + 4];
    int i = 0;
    while (i + 4 <= n) {
        const int end = std::min(n, i + IndexBlock) & ~3;
        int count = 0;
        for (; i < end; i += 4) {
            v128_t sh0, sv0, sh1, sv1;
            const int valid = pair(i, sh0, sv0) | pair(i + 2, sh1, sv1) << 2;
            // The low halves of the four sums, as four 32-bit lanes.
            const v128_t rx = wasm_i32x4_shuffle(sh0, sh1, 0, 2, 4, 6);
            const v128_t ry = wasm_i32x4_shuffle(sv0, sv1, 0, 2, 4, 6);
            const v128_t inX = wasm_i32x4_gt(innerX, wasm_i32x4_add(rx, xBias));
            const v128_t inY = wasm_i32x4_gt(innerY, wasm_i32x4_sub(yBias, ry));
            const int mask = static_cast<int>(wasm_i32x4_bitmask(wasm_v128_and(inX, inY))) & valid;
            const v128_t index =
                wasm_i32x4_sub(wasm_i32x4_add(base, rx), wasm_i32x4_mul(ry, width));
            // Rows mostly on the screen have all four points inside, a branch the processor
            // foresees; the shuffle packs the others.
            if (mask == 15) {
                wasm_v128_store(list + count, index);
                count += 4;
            } else {
                wasm_v128_store(list + count,
                                wasm_i8x16_swizzle(index, wasm_v128_load(Packing.Bytes[mask])));
                count += __builtin_popcount(static_cast<unsigned>(mask));
            }
        }
        for (int k = 0; k < count; ++k) PutDot(page + list[k], p.Colour);
    }
    ProjectPoints<AlongX>(p, i, n, y, hRunning, vRunning, page);
}
} // namespace

ProjectFn WasmKernel(bool alongX) {
    return alongX ? ProjectWasm<true> : ProjectWasm<false>;
}
#endif

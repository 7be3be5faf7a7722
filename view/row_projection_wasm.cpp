// The row kernel of the web build: WebAssembly's 128-bit vectors.
#include "view/row_projection.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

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

// Four points at a time in the browser, lane for lane the same operations as the plain form.
template <bool AlongX>
[[gnu::noinline]] void ProjectWasm(const RowProjection& p, int n, const double* y,
                                   const double* hRunning, const double* vRunning,
                                   std::uint8_t* page) {
    const F64x2 vZoom = Splat(p.Zoom), vYMin = Splat(p.YMin), vHy = Splat(p.Hy), vVy = Splat(p.Vy),
                vHFixed = Splat(p.HFixed), vVFixed = Splat(p.VFixed);
    const v128_t vLimit = wasm_f64x2_splat(RoundingLimit), vMagic = wasm_f64x2_splat(RoundingMagic);
    const v128_t vOffX = wasm_i32x4_splat(static_cast<std::int32_t>(p.OffX)),
                 vBaseY = wasm_i32x4_splat(static_cast<std::int32_t>(p.BaseY)),
                 vOne = wasm_i32x4_splat(static_cast<std::int32_t>(p.Low)),
                 vInnerX = wasm_i32x4_splat(static_cast<std::int32_t>(p.InnerX)),
                 vInnerY = wasm_i32x4_splat(static_cast<std::int32_t>(p.InnerY)),
                 vWidth = wasm_i32x4_splat(ScreenWidth);
    // Rounded sums of two points, and whether both sums of each point were in range.
    auto pair = [&](int at, v128_t& rx, v128_t& ry, v128_t& valid) {
        F64x2 sumH, sumV;
        RowSums<AlongX>(sumH, sumV, Load(y + at), Load(hRunning + at), Load(vRunning + at), vZoom,
                        vYMin, vHy, vVy, vHFixed, vVFixed);
        const v128_t th = reinterpret_cast<v128_t>(sumH), tv = reinterpret_cast<v128_t>(sumV);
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
} // namespace

ProjectFn WasmKernel(bool alongX) {
    return alongX ? ProjectWasm<true> : ProjectWasm<false>;
}
#endif

// The plain row kernel, and the choice of a kernel.
#include "view/row_projection.h"

namespace {
// The axis is a template argument, so it is settled when the kernel is picked and not for each
// point.
template <bool AlongX>
[[gnu::noinline]] void ProjectScalar(const RowProjection& p, int n, const double* y,
                                     const double* hRunning, const double* vRunning,
                                     std::uint8_t* page) {
    ProjectPoints<AlongX>(p, 0, n, y, hRunning, vRunning, page);
}

#if defined(__x86_64__)
// The AVX-512 kernel uses the foundation and the 256-bit forms of its instructions.
bool Avx512Available() {
    // All three are needed: a processor with the foundation but without the 256-bit forms falls
    // back to AVX2.
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx2");
}
#endif

// The widest set is tried first. WebAssembly is settled when compiling, since a module holding
// SIMD code doesn't load where SIMD is unsupported; x86-64 asks the running processor and ends at
// SSE2, which every such processor has.
SurfaceProjection BestProjection() {
#if defined(__wasm_simd128__)
    return SurfaceProjection::Wasm;
#elif defined(__x86_64__)
    if (Avx512Available()) return SurfaceProjection::Avx512;
    return __builtin_cpu_supports("avx2") ? SurfaceProjection::Avx2 : SurfaceProjection::Sse2;
#else
    return SurfaceProjection::Scalar;
#endif
}

} // namespace

// Best is resolved first, so the switch sees a concrete kernel. A named AVX kernel is returned
// without asking the processor; callers check it with SurfaceProjectionAvailable beforehand.
ProjectFn RowKernel(bool alongX, SurfaceProjection p) {
    if (p == SurfaceProjection::Best) p = BestProjection();
    switch (p) {
#if defined(__x86_64__)
    case SurfaceProjection::Sse2: return Sse2Kernel(alongX);
    case SurfaceProjection::Avx2: return Avx2Kernel(alongX);
    case SurfaceProjection::Avx512: return Avx512Kernel(alongX);
#endif
#if defined(__wasm_simd128__)
    case SurfaceProjection::Wasm: return WasmKernel(alongX);
#endif
    // Also takes the kernels this build lacks, such as Avx2 in a WebAssembly build.
    default: return alongX ? ProjectScalar<true> : ProjectScalar<false>;
    }
}

bool SurfaceProjectionAvailable(SurfaceProjection p) {
    switch (p) {
    case SurfaceProjection::Best:
    case SurfaceProjection::Scalar: return true;
#if defined(__x86_64__)
    case SurfaceProjection::Sse2: return true;
    case SurfaceProjection::Avx2: return __builtin_cpu_supports("avx2");
    case SurfaceProjection::Avx512: return Avx512Available();
#endif
#if defined(__wasm_simd128__)
    case SurfaceProjection::Wasm: return true;
#endif
    default: return false;
    }
}

# Whether the x86 vector kernels can be built here. They use GCC's vector extensions
# (__builtin_shuffle among them), per-function target attributes, x86 intrinsics and an
# inline-asm register constraint: a compiler that lacks any of these (clang, or GCC for
# another processor family) builds the plain C++ kernels instead. T48_PLAIN_KERNELS forces
# the plain kernels on any compiler.

include(CheckCXXSourceCompiles)

option(T48_PLAIN_KERNELS "Build only the plain C++ kernels, no x86 vector code" OFF)

set(T48_VECTOR_KERNELS 0)

if(NOT T48_PLAIN_KERNELS)
    check_cxx_source_compiles([=[
        #include <immintrin.h>
        typedef double V __attribute__ ((vector_size (32)));
        typedef long long I __attribute__ ((vector_size (32)));
        __attribute__ ((target ("avx"))) V pick (V a, V b)
        {
            asm ("" : "+x" (a));
            const I order = { 0, 4, 1, 5 };
            const V m = a > b ? a : b;
            return __builtin_shuffle (m, b, order);
        }
        __attribute__ ((target ("avx2,fma"))) double fused (double x)
        {
            const __m256d v = _mm256_fmadd_pd (_mm256_set1_pd (x), _mm256_set1_pd (x), _mm256_setzero_pd());
            return _mm256_cvtsd_f64 (v);
        }
        int main()
        {
            __builtin_cpu_init();
            const __m128d s = _mm_max_pd (_mm_set1_pd (1.0), _mm_setzero_pd());
            return __builtin_cpu_supports ("avx2") + (int) _mm_cvtsd_f64 (s) + (int) fused (1.0)
                   + (int) pick (V{}, V{})[0];
        }
    ]=] T48_CAN_BUILD_VECTOR_KERNELS)

    if(T48_CAN_BUILD_VECTOR_KERNELS)
        set(T48_VECTOR_KERNELS 1)
    endif()
endif()

if(T48_VECTOR_KERNELS)
    message(STATUS "T48: x86 vector kernels with their plain C++ references")
else()
    message(STATUS "T48: plain C++ kernels only")
endif()

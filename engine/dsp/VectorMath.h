#pragma once

#include <cmath>
#include <emmintrin.h>

/** log10 and 10^x over arrays, for the gain stages that need one of each per 8x sample, and the
    largest magnitude of an array, which the knee, the limiter and the meters all look for.

    Both stay within a few ulps of the standard library's functions: each argument is split
    exactly into a power of two and a reduced part, and the reduced part goes through a
    truncated series whose dropped terms are far below one ulp. The wider vector unit only
    computes more lanes at once, with the same operations in the same order and no fused
    multiply-adds, so every instruction set gives the same bits.
*/
namespace VectorMath
{
/** Narrowest first. */
enum class InstructionSet
{
    sse2,
    avx2,
    avx512
};

/** The widest instruction set this processor and operating system support. */
InstructionSet widestInstructionSet() noexcept;

/** y[i] = log10 (x[i]) for positive, finite, normal x; other inputs give unspecified values
    (never a trap). x and y may be the same array. */
void log10 (const double* x, double* y, int count) noexcept;
void log10 (const double* x, double* y, int count, InstructionSet set) noexcept;

/** y[i] = 10^x[i] for |x| <= 300 (beyond that x is clamped there); x and y may be the same
    array. */
void exp10 (const double* x, double* y, int count) noexcept;
void exp10 (const double* x, double* y, int count, InstructionSet set) noexcept;

/** The largest |x|, or 0; NaN samples are skipped. Packed maxima in two registers: max returns
    its second operand, the running maximum, when either is NaN. */
inline double largestMagnitude (const double* samples, int numSamples) noexcept
{
    const __m128d signBit = _mm_set1_pd (-0.0);
    __m128d first = _mm_setzero_pd(), second = _mm_setzero_pd();
    int i = 0;

    for (; i + 4 <= numSamples; i += 4)
    {
        first = _mm_max_pd (_mm_andnot_pd (signBit, _mm_loadu_pd (samples + i)), first);
        second = _mm_max_pd (_mm_andnot_pd (signBit, _mm_loadu_pd (samples + i + 2)), second);
    }

    alignas (16) double lanes[2];
    _mm_store_pd (lanes, _mm_max_pd (first, second));
    double peak = lanes[0] > lanes[1] ? lanes[0] : lanes[1];

    for (; i < numSamples; ++i)
    {
        const double a = std::abs (samples[i]);
        peak = a > peak ? a : peak;
    }
    return peak;
}
} // namespace VectorMath

#include "engine/dsp/VectorMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if T48_VECTOR_KERNELS
#include <emmintrin.h>
#define T48_LANES_INLINE __attribute__ ((always_inline)) inline
// The bit casts below take and return wide vectors; they are always inlined, so no call
// ever passes one and the calling convention cannot matter.
#pragma GCC diagnostic ignored "-Wpsabi"
#else
#define T48_LANES_INLINE inline
#endif

namespace
{
// The same formulas serve one value (the plain path, a double) and W values at once (a GCC
// vector of W doubles), so every path performs the same operations in the same order.
template <int W>
struct Lanes
{
#if T48_VECTOR_KERNELS
    typedef double Vector __attribute__ ((vector_size (W * sizeof (double))));
    typedef std::uint64_t Integer __attribute__ ((vector_size (W * sizeof (double))));
#endif
};

template <>
struct Lanes<1>
{
    using Vector = double;
    using Integer = std::uint64_t;
};

template <int W>
T48_LANES_INLINE typename Lanes<W>::Integer bitsOf (typename Lanes<W>::Vector v) noexcept
{
    typename Lanes<W>::Integer bits;
    std::memcpy (&bits, &v, sizeof bits);
    return bits;
}

template <int W>
T48_LANES_INLINE typename Lanes<W>::Vector fromBits (typename Lanes<W>::Integer bits) noexcept
{
    typename Lanes<W>::Vector v;
    std::memcpy (&v, &bits, sizeof v);
    return v;
}

// log10 (x) = e log10 (2) + log10 (m), with x = m 2^e and m in [sqrt(1/2), sqrt(2)]. For
// s = (m - 1) / (m + 1), log10 (m) = (2 / ln 10) (s + s^3 / 3 + s^5 / 5 + ...); |s| <= 0.1716,
// so the terms past s^21 stay below 3e-17 of the sum.
constexpr double logSeries[] = {
    0.8685889638065036,  0.2895296546021679,  0.17371779276130073,  0.12408413768664338,
    0.09650988486738929, 0.07896263307331851, 0.06681453567742336,  0.05790593092043358,
    0.0510934684592061,  0.04571520862139493, 0.041361379228881126,
}; // 2 / ((2k + 1) ln 10)

// log10 (2) in two parts; the first has 42 significant bits, so e times it is exact.
constexpr double log10Of2High = 0.30102999566395283;
constexpr double log10Of2Low = 2.8363394551044964e-14;
constexpr double sqrt2 = 1.4142135623730951;

// 10^x = 2^n 2^f with n the integer nearest to x log2 (10) and |f| <= 1/2. log2 (10) in two
// parts; the first has 26 significant bits, so its product with the upper 26 bits of x is
// exact and f keeps its full precision. 2^f = sum of (f ln 2)^k / k!; the terms past k = 13
// stay below 6e-18.
constexpr double log2Of10High = 3.321928083896637;
constexpr double log2Of10Low = 1.0990725384979695e-08;
constexpr double log2Of10 = 3.321928094887362;
constexpr double expSeries[] = {
    1.0,
    0.6931471805599453,
    0.24022650695910072,
    0.05550410866482158,
    0.009618129107628477,
    0.0013333558146428443,
    0.0001540353039338161,
    1.5252733804059841e-05,
    1.321548679014431e-06,
    1.01780860092397e-07,
    7.054911620801123e-09,
    4.4455382718708116e-10,
    2.5678435993488206e-11,
    1.3691488853904128e-12,
}; // (ln 2)^k / k!
constexpr double exponentLimit = 300.0;

// Adding and subtracting 1.5 * 2^52 rounds a double below 2^51 in magnitude to the nearest
// integer, which then also sits in the low bits of the sum.
constexpr double roundingShift = 6755399441055744.0;

template <int W>
T48_LANES_INLINE void log10Lanes (typename Lanes<W>::Vector& x) noexcept
{
    using V = typename Lanes<W>::Vector;
    using I = typename Lanes<W>::Integer;

    const I bits = bitsOf<W> (x);
    // The biased exponent as a double: its bits under those of 2^52, minus 2^52 and the bias.
    const V biased = fromBits<W> ((bits >> 52) | bitsOf<W> (V{} + 4503599627370496.0)) - 4503599627370496.0;
    V m = fromBits<W> ((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);

    const auto high = m > sqrt2;
    m = high ? m * 0.5 : m;
    const V e = (high ? biased + 1.0 : biased) - 1023.0;

    const V s = (m - 1.0) / (m + 1.0);
    const V z = s * s;

    // The series in z by Estrin's scheme, pairs of terms and then pairs of pairs, so that few
    // steps wait on each other.
    const V z2 = z * z;
    const V z4 = z2 * z2;
    const V z8 = z4 * z4;
    const V q0 = logSeries[1] + logSeries[2] * z, q1 = logSeries[3] + logSeries[4] * z;
    const V q2 = logSeries[5] + logSeries[6] * z, q3 = logSeries[7] + logSeries[8] * z;
    const V q4 = logSeries[9] + logSeries[10] * z;
    const V p = (q0 + q1 * z2) + (q2 + q3 * z2) * z4 + q4 * z8;

    const V logM = s * logSeries[0] + s * z * p;
    x = e * log10Of2High + (e * log10Of2Low + logM);
}

template <int W>
T48_LANES_INLINE void exp10Lanes (typename Lanes<W>::Vector& x) noexcept
{
    using V = typename Lanes<W>::Vector;
    using I = typename Lanes<W>::Integer;

    x = x < -exponentLimit ? V{} - exponentLimit : x;
    x = x > exponentLimit ? V{} + exponentLimit : x;

    const V xHigh = fromBits<W> (bitsOf<W> (x) & ~0x7ffffffULL);
    const V xLow = x - xHigh;
    const V scaledHigh = xHigh * log2Of10High;

    const V shifted = scaledHigh + roundingShift;
    const V n = shifted - roundingShift;
    const V f = (scaledHigh - n) + (xHigh * log2Of10Low + xLow * log2Of10);

    // Estrin's scheme again.
    const V f2 = f * f;
    const V f4 = f2 * f2;
    const V f8 = f4 * f4;
    V q[7];
    for (int k = 0; k < 7; ++k)
        q[k] = expSeries[2 * k] + expSeries[2 * k + 1] * f;
    const V r0 = q[0] + q[1] * f2, r1 = q[2] + q[3] * f2, r2 = q[4] + q[5] * f2;
    const V s0 = r0 + r1 * f4, s1 = r2 + q[6] * f4;
    const V p = s0 + s1 * f8;

    // 2^n by adding n to the exponent field; n sits in the low bits of the shifted sum.
    const I power = (bitsOf<W> (shifted) - bitsOf<W> (V{} + roundingShift)) << 52;
    x = fromBits<W> (bitsOf<W> (p) + power);
}

template <int W, bool isLog>
T48_LANES_INLINE void compute (typename Lanes<W>::Vector& v) noexcept
{
    if (isLog)
        log10Lanes<W> (v);
    else
        exp10Lanes<W> (v);
}

template <int W, bool isLog>
T48_LANES_INLINE void run (const double* x, double* y, int count) noexcept
{
    using V = typename Lanes<W>::Vector;

    int i = 0;

    for (; i + W <= count; i += W)
    {
        V v;
        std::memcpy (&v, x + i, sizeof v);
        compute<W, isLog> (v);
        std::memcpy (y + i, &v, sizeof v);
    }

    // The last few values go through one padded vector, so they get the same operations.
    if (i < count)
    {
        V v = V{} + 1.0;
        std::memcpy (&v, x + i, sizeof (double) * (size_t) (count - i));
        compute<W, isLog> (v);
        std::memcpy (y + i, &v, sizeof (double) * (size_t) (count - i));
    }
}

void log10Plain (const double* x, double* y, int count) noexcept
{
    run<1, true> (x, y, count);
}

void exp10Plain (const double* x, double* y, int count) noexcept
{
    run<1, false> (x, y, count);
}

/** Magnitudes compared as max does: a NaN never wins, the running maximum stays. */
double largestMagnitudePlain (const double* samples, int numSamples) noexcept
{
    double peak = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const double a = std::abs (samples[i]);
        peak = a > peak ? a : peak;
    }

    return peak;
}

#if T48_VECTOR_KERNELS
void log10Sse2 (const double* x, double* y, int count) noexcept
{
    run<2, true> (x, y, count);
}

void exp10Sse2 (const double* x, double* y, int count) noexcept
{
    run<2, false> (x, y, count);
}

__attribute__ ((target ("avx2"))) void log10Avx2 (const double* x, double* y, int count) noexcept
{
    run<4, true> (x, y, count);
}

__attribute__ ((target ("avx2"))) void exp10Avx2 (const double* x, double* y, int count) noexcept
{
    run<4, false> (x, y, count);
}

/** Packed maxima in two registers: max returns its second operand, the running maximum, when
    either is NaN. */
double largestMagnitudeSse2 (const double* samples, int numSamples) noexcept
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
    const double peak = lanes[0] > lanes[1] ? lanes[0] : lanes[1];
    const double rest = largestMagnitudePlain (samples + i, numSamples - i);
    return rest > peak ? rest : peak;
}
#endif
} // namespace

namespace VectorMath
{
void log10 (const double* x, double* y, int count, InstructionSet set) noexcept
{
#if T48_VECTOR_KERNELS
    if (set >= InstructionSet::avx2)
        return log10Avx2 (x, y, count);
    if (set >= InstructionSet::sse2)
        return log10Sse2 (x, y, count);
#endif
    (void) set;
    log10Plain (x, y, count);
}

void exp10 (const double* x, double* y, int count, InstructionSet set) noexcept
{
#if T48_VECTOR_KERNELS
    if (set >= InstructionSet::avx2)
        return exp10Avx2 (x, y, count);
    if (set >= InstructionSet::sse2)
        return exp10Sse2 (x, y, count);
#endif
    (void) set;
    exp10Plain (x, y, count);
}

double largestMagnitude (const double* samples, int numSamples, InstructionSet set) noexcept
{
#if T48_VECTOR_KERNELS
    if (set >= InstructionSet::sse2)
        return largestMagnitudeSse2 (samples, numSamples);
#endif
    (void) set;
    return largestMagnitudePlain (samples, numSamples);
}

void log10 (const double* x, double* y, int count) noexcept
{
    log10 (x, y, count, KernelDispatch::widest());
}

void exp10 (const double* x, double* y, int count) noexcept
{
    exp10 (x, y, count, KernelDispatch::widest());
}

double largestMagnitude (const double* samples, int numSamples) noexcept
{
    return largestMagnitude (samples, numSamples, KernelDispatch::widest());
}
} // namespace VectorMath

#pragma once

#include <atomic>
#include <cmath>
#include <emmintrin.h>

/** Conversions and the atomic maximum shared by the meter engine's parts. */
namespace MeterMath
{
/** BS.1770's loudness offset, deliberately taken in single precision (0.6909999847...). */
constexpr float loudnessOffset = 0.691f;
constexpr float levelFloorDb = -140.0f;

/** Loudness of a channel-summed mean square, LUFS; the floor for 1e-20 or less. */
inline double loudnessFromMeanSquare (double meanSquare) noexcept
{
    if (!(meanSquare > 1e-20))
        return levelFloorDb;
    return 10.0 * std::log10 (meanSquare) - (double) loudnessOffset;
}

/** Level of a linear maximum, dB; the floor for 1e-20 or less. */
inline float decibelsFromRaw (float raw) noexcept
{
    if (!(raw > 1e-20f))
        return levelFloorDb;
    return (float) (20.0 * std::log10 ((double) raw));
}

/** Linear gain of a dB value in single precision, 0 at or below -100 dB. */
inline float gainFromDecibels (float db) noexcept
{
    return db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
}

/** Raises target to value unless another writer already stored at least as much. */
inline void atomicMax (std::atomic<float>& target, float value) noexcept
{
    float current = target.load (std::memory_order_relaxed);
    while (current < value && !target.compare_exchange_weak (current, value, std::memory_order_relaxed,
                                                             std::memory_order_relaxed))
    {
    }
}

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
} // namespace MeterMath

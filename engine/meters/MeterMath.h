#pragma once

#include "engine/dsp/VectorMath.h"

#include <atomic>
#include <cmath>

/** Conversions and the atomic maximum shared by the meter engine's parts. */
namespace MeterMath
{
/** BS.1770's loudness offset, deliberately taken in single precision (0.6909999847...). */
constexpr float loudnessOffset = 0.691f;
constexpr float levelFloorDb = -140.0f;
/** Loudness at or below this stays out of integrated loudness and loudness range alike. */
constexpr double absoluteGateLufs = -70.0;

/** Loudness of a channel-summed mean square, LUFS; the floor for 1e-20 or less. */
inline double loudnessFromMeanSquare (double meanSquare) noexcept
{
    if (!(meanSquare > 1e-20))
        return levelFloorDb;
    return 10.0 * std::log10 (meanSquare) - (double) loudnessOffset;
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

/** The largest |x|, or 0; NaN samples are skipped. */
using VectorMath::largestMagnitude;
} // namespace MeterMath

#include "engine/dsp/SoftKneeStage.h"

#include "engine/dsp/GainMath.h"
#include "engine/dsp/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#if T48_VECTOR_KERNELS
#include <emmintrin.h>
#endif

namespace
{
constexpr double levelFloorDb = -150.0;
constexpr double silentMagnitude = 1e-20;

// Keeps the linear shortcuts a few ulps of log10 away from the dB bounds (1e-9 is about
// 1e-8 dB), so they decide exactly as the logarithm would.
constexpr double boundMargin = 1e-9;

using Set = KernelDispatch::InstructionSet;

/** How many samples lie strictly between the bounds (and are not silent), and how many at or
    above the upper one. A NaN counts as neither. */
std::pair<std::int64_t, std::int64_t> countUndecidedAndAbovePlain (const double* x, int length, double below,
                                                                   double above) noexcept
{
    std::int64_t numUndecided = 0, numAbove = 0;

    for (int i = 0; i < length; ++i)
    {
        const double magnitude = std::abs (x[i]);
        numUndecided += (magnitude > below) & (magnitude >= silentMagnitude) & (magnitude < above);
        numAbove += magnitude >= above;
    }

    return { numUndecided, numAbove };
}

#if T48_VECTOR_KERNELS
/** The same two at a time. */
std::pair<std::int64_t, std::int64_t> countUndecidedAndAboveSse2 (const double* x, int length, double below,
                                                                  double above) noexcept
{
    const __m128d signBit = _mm_set1_pd (-0.0);
    const __m128d belowPair = _mm_set1_pd (below), abovePair = _mm_set1_pd (above);
    const __m128d silentPair = _mm_set1_pd (silentMagnitude);
    __m128i undecided = _mm_setzero_si128(), over = _mm_setzero_si128();
    int i = 0;

    // Each comparison gives all ones, -1 as an integer, where it holds.
    for (; i + 2 <= length; i += 2)
    {
        const __m128d magnitude = _mm_andnot_pd (signBit, _mm_loadu_pd (x + i));
        const __m128d between = _mm_and_pd (
            _mm_and_pd (_mm_cmpgt_pd (magnitude, belowPair), _mm_cmpge_pd (magnitude, silentPair)),
            _mm_cmplt_pd (magnitude, abovePair));
        undecided = _mm_sub_epi64 (undecided, _mm_castpd_si128 (between));
        over = _mm_sub_epi64 (over, _mm_castpd_si128 (_mm_cmpge_pd (magnitude, abovePair)));
    }

    alignas (16) std::int64_t lanes[4];
    _mm_store_si128 ((__m128i*) lanes, undecided);
    _mm_store_si128 ((__m128i*) (lanes + 2), over);
    const auto rest = countUndecidedAndAbovePlain (x + i, length - i, below, above);
    return { lanes[0] + lanes[1] + rest.first, lanes[2] + lanes[3] + rest.second };
}
#endif

std::pair<std::int64_t, std::int64_t> countUndecidedAndAbove (Set set, const double* x, int length,
                                                              double below, double above) noexcept
{
#if T48_VECTOR_KERNELS
    if (set >= Set::sse2)
        return countUndecidedAndAboveSse2 (x, length, below, above);
#endif
    (void) set;
    return countUndecidedAndAbovePlain (x, length, below, above);
}
} // namespace

SoftKneeStage::SoftKneeStage() noexcept
{
    updateBounds();
}

void SoftKneeStage::setCeilingDb (float ceiling) noexcept
{
    ceilingDb = ceiling;
    updateBounds();
}

void SoftKneeStage::updateBounds() noexcept
{
    lowerBoundDb = (double) ceilingDb - kneeWidthDb / 2.0;
    upperBoundDb = (double) ceilingDb + kneeWidthDb / 2.0;
    kneeSlope = kneeWidthDb > 0.0 ? 1.0 / (2.0 * kneeWidthDb) : 1.0;

    ceilingGain = GainMath::gainFromDb<double> (ceilingDb);

    // Every non-silent sample reads at least the level floor; below it there is no shortcut.
    belowKneeMagnitude =
        lowerBoundDb < levelFloorDb + 1.0 ? 0.0 : std::pow (10.0, lowerBoundDb / 20.0) * (1.0 - boundMargin);

    // A sample must be past both bounds to be taken to the Ceiling (they cross when the width
    // is negative).
    aboveKneeMagnitude = std::pow (10.0, std::max (lowerBoundDb, upperBoundDb) / 20.0) * (1.0 + boundMargin);
}

void SoftKneeStage::process (juce::AudioBuffer<double>& buffer, int numSamples) noexcept
{
    jassert (numSamples <= buffer.getNumSamples());
    numSamples = std::min (numSamples, buffer.getNumSamples());

    const double below = belowKneeMagnitude;
    const double above = aboveKneeMagnitude;
    const double lower = lowerBoundDb;
    const double upper = upperBoundDb;
    const double slope = kneeSlope;
    const double ceiling = ceilingGain;

    // Without short-circuits, so that the scans compile to packed comparisons. A NaN is
    // neither undecided nor above and stays as it is.
    auto undecided = [below, above] (double magnitude)
    { return (magnitude > below) & (magnitude >= silentMagnitude) & (magnitude < above); };

    // Most samples lie below the knee or above it, which their magnitude alone tells; the few
    // between are gathered per chunk, so that their logarithms and powers run side by side.
    constexpr int chunkSize = 256;
    int positions[chunkSize];
    double levels[chunkSize];
    double exponents[chunkSize];

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        double* channel = buffer.getWritePointer (ch);

        for (int start = 0; start < numSamples; start += chunkSize)
        {
            const int length = std::min (chunkSize, numSamples - start);
            double* x = channel + start;
            // Usually the whole chunk lies below the knee, which one maximum tells.
            if (VectorMath::largestMagnitude (x, length, instructionSet) <= below)
                continue;

            const auto counts = countUndecidedAndAbove (instructionSet, x, length, below, above);
            const std::int64_t numUndecided = counts.first, numAbove = counts.second;

            // Gathered before any sample is taken to the Ceiling, whose level lies in the knee.
            int count = 0;

            if (numUndecided > 0)
            {
                for (int i = 0; i < length; ++i)
                {
                    const double magnitude = std::abs (x[i]);
                    positions[count] = i;
                    levels[count] = magnitude;
                    count += undecided (magnitude) ? 1 : 0;
                }
            }

            if (numAbove > 0)
                for (int i = 0; i < length; ++i)
                    x[i] = std::abs (x[i]) >= above ? std::copysign (ceiling, x[i]) : x[i];

            if (count == 0)
                continue;

            VectorMath::log10 (levels, levels, count, instructionSet);

            for (int k = 0; k < count; ++k)
            {
                const double levelDb = std::max (20.0 * levels[k], levelFloorDb);
                const double over = levelDb - lower;
                levels[k] = levelDb;
                exponents[k] = -(over * over * slope) / 20.0;
            }

            VectorMath::exp10 (exponents, exponents, count, instructionSet);

            for (int k = 0; k < count; ++k)
            {
                double& sample = x[positions[k]];
                const double levelDb = levels[k];

                if (!(levelDb > lower))
                    continue;

                if (levelDb >= upper)
                {
                    sample = std::copysign (ceiling, sample);
                    continue;
                }

                const double over = levelDb - lower;
                const double reduction = over * over * slope;
                const double gain = -reduction <= -100.0 ? 0.0 : exponents[k];

                // Rounding right under the upper bound could otherwise leave a sample an ulp over.
                if (reduction > 0.0)
                    sample = std::copysign (std::min (std::abs (sample) * gain, ceiling), sample);
            }
        }
    }
}

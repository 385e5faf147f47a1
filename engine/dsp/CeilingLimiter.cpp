#include "engine/dsp/CeilingLimiter.h"

#include "engine/dsp/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if T48_VECTOR_KERNELS
#include <emmintrin.h>
#define T48_LIMIT_INLINE __attribute__ ((always_inline)) inline
#else
#define T48_LIMIT_INLINE inline
#endif

namespace
{
constexpr double levelFloorDb = -150.0;
constexpr double silentMagnitude = 1e-20;
// Reductions this small are inaudible and not applied, so quiet passages stay bit-exact.
constexpr double smallestAppliedReductionDb = 0.001;

using Set = KernelDispatch::InstructionSet;

/** peak[i] = the largest |x| at i over the channels, 0 when there are none; a NaN sample never
    wins, as with max, which keeps its second operand, the running maximum. Up to four channels
    per pass over contiguous samples. */
void largestOverChannelsPlain (const double* const* channels, int numChannels, int numSamples,
                               double* peak) noexcept
{
    if (numChannels == 0)
        std::fill (peak, peak + numSamples, 0.0);

    for (int first = 0; first < numChannels; first += 4)
    {
        const int count = std::min (4, numChannels - first);
        const double* const* x = channels + first;

        for (int i = 0; i < numSamples; ++i)
        {
            double largest = first == 0 ? 0.0 : peak[i];

            for (int k = 0; k < count; ++k)
            {
                const double magnitude = std::abs (x[k][i]);
                largest = largest < magnitude ? magnitude : largest;
            }

            peak[i] = largest;
        }
    }
}

#if T48_VECTOR_KERNELS
/** The same in packed maxima, two samples at a time. */
void largestOverChannelsSse2 (const double* const* channels, int numChannels, int numSamples,
                              double* peak) noexcept
{
    if (numChannels == 0)
        std::fill (peak, peak + numSamples, 0.0);

    const __m128d signBit = _mm_set1_pd (-0.0);

    for (int first = 0; first < numChannels; first += 4)
    {
        const int count = std::min (4, numChannels - first);
        const double* const* x = channels + first;
        int i = 0;

        for (; i + 2 <= numSamples; i += 2)
        {
            __m128d largest = first == 0 ? _mm_setzero_pd() : _mm_loadu_pd (peak + i);

            for (int k = 0; k < count; ++k)
                largest = _mm_max_pd (_mm_andnot_pd (signBit, _mm_loadu_pd (x[k] + i)), largest);

            _mm_storeu_pd (peak + i, largest);
        }

        for (; i < numSamples; ++i)
        {
            double largest = first == 0 ? 0.0 : peak[i];

            for (int k = 0; k < count; ++k)
            {
                const double magnitude = std::abs (x[k][i]);
                largest = largest < magnitude ? magnitude : largest;
            }

            peak[i] = largest;
        }
    }
}
#endif

void largestOverChannels (Set set, const double* const* channels, int numChannels, int numSamples,
                          double* peak) noexcept
{
#if T48_VECTOR_KERNELS
    if (set >= Set::sse2)
        return largestOverChannelsSse2 (channels, numChannels, numSamples, peak);
#endif
    (void) set;
    largestOverChannelsPlain (channels, numChannels, numSamples, peak);
}

/** The buffer's channels that the limiter measures and limits: its loudness channels that the
    buffer has, at most maxLimitedChannels of them. */
int limitedChannels (const CeilingLimiter& limiter, int numBufferChannels, int* indices) noexcept
{
    int numTaken = 0;
    const int numCandidates = std::min ((int) limiter.channels.size(), CeilingLimiter::maxLimitedChannels);

    for (int k = 0; k < numCandidates; ++k)
        if (limiter.channels[(size_t) k] >= 0 && limiter.channels[(size_t) k] < numBufferChannels)
            indices[numTaken++] = limiter.channels[(size_t) k];

    return numTaken;
}

// One sample (the plain path, a double) or W side by side (a GCC vector of W doubles).
template <int W>
struct LaneType
{
#if T48_VECTOR_KERNELS
    typedef double Vector __attribute__ ((vector_size (W * sizeof (double))));
#endif
};

template <>
struct LaneType<1>
{
    using Vector = double;
};

/** computeGainReduction of the levels, taken from the logarithms of the peaks. */
struct StaticCurve
{
    double kneeStart, kneeEnd, threshold, inverseTwiceWidth;

    /** level holds log10 of the peaks on the way in and their targets on the way out; the
        same operations for one lane or many. */
    template <typename V>
    T48_LIMIT_INLINE void targets (V& level, const V& magnitude) const noexcept
    {
        const V logLevel = 20.0 * level;
        V levelDb = logLevel > levelFloorDb ? logLevel : V{} + levelFloorDb;
        levelDb = magnitude > silentMagnitude ? levelDb : V{} + levelFloorDb;
        const V over = levelDb - kneeStart;
        const V inKnee = over * over * inverseTwiceWidth;
        const V above = levelDb - threshold;
        level = levelDb <= kneeStart ? V{} : (levelDb >= kneeEnd ? above : inKnee);
    }
};

/** The whole of process(), compiled once for each instruction set: the same operations on
    any of them (no fused multiply-adds), only more of them side by side. */
template <int W>
T48_LIMIT_INLINE void limit (CeilingLimiter& limiter, juce::AudioBuffer<double>& buffer, int numSamples,
                             const double* peaks, EnvelopeFollower* alongside, double* envelopes) noexcept
{
    const Set set = limiter.getInstructionSet();
    using Lanes = typename LaneType<W>::Vector;

    const int numBufferChannels = buffer.getNumChannels();
    jassert (alongside == nullptr || (peaks != nullptr && envelopes != nullptr));

    if (alongside != nullptr && (peaks == nullptr || envelopes == nullptr))
        alongside = nullptr;

    jassert (numSamples <= buffer.getNumSamples());
    numSamples = std::min (numSamples, buffer.getNumSamples());

    if (limiter.channels.empty() || numBufferChannels <= 0)
    {
        // Nothing to limit, but the envelope still follows every peak.
        if (alongside != nullptr)
            for (int i = 0; i < numSamples; ++i)
                envelopes[i] = alongside->follow (peaks[i]);

        return;
    }

    int taken[CeilingLimiter::maxLimitedChannels];
    const int numTaken = limitedChannels (limiter, numBufferChannels, taken);
    double* data[CeilingLimiter::maxLimitedChannels];

    for (int k = 0; k < numTaken; ++k)
        data[k] = buffer.getWritePointer (taken[k]);

    double c = limiter.reductionState.empty() ? 0.0 : limiter.reductionState.front();
    double top = (double) limiter.maxReductionDb;
    const double attack = limiter.attackCoefficient;
    const double release = limiter.releaseCoefficient;
    const double quietBound = limiter.belowKneeMagnitude;

    const double width = 6.0 * limiter.knee;
    const double kneeStart = limiter.thresholdDb - width / 2.0;
    const double kneeEnd = limiter.thresholdDb + width / 2.0;
    const double threshold = limiter.thresholdDb;
    // Multiplications where the static curve and the dB-to-gain conversion divide: a rounding
    // apart, well inside what the logarithm and the power take anyway.
    const double inverseTwiceWidth = 1.0 / (2.0 * width);

    // Chunks in passes: peaks channel by channel over contiguous samples; the static targets,
    // whose logarithms do not depend on each other; the one-pole smoothing, the only serial
    // part; and the gains, again independent. Chunks without reduction skip the multiply.
    constexpr int chunkSize = 256;
    double ownPeaks[chunkSize];
    double work[chunkSize]; // the levels and targets, then the gains' exponents and the gains
    double smoothed[chunkSize];
    double towardsAttack[chunkSize], towardsRelease[chunkSize];

    // The follower runs on a local copy, so that its state stays in registers.
    EnvelopeFollower follower = alongside != nullptr ? *alongside : EnvelopeFollower{};

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int length = std::min (chunkSize, numSamples - start);
        const double* peak = peaks != nullptr ? peaks + start : ownPeaks;
        double* envelope = alongside != nullptr ? envelopes + start : nullptr;
        auto followAt = [&] (int i) { envelope[i] = follower.follow (peak[i]); };
        auto followNothing = [] (int) {};

        if (peaks == nullptr)
        {
            const double* from[CeilingLimiter::maxLimitedChannels];

            for (int ch = 0; ch < numTaken; ++ch)
                from[ch] = data[ch] + start;

            largestOverChannels (set, from, numTaken, length, ownPeaks);
        }

        // Peaks are magnitudes already, so their largest magnitude is their largest value.
        const bool anyOverKnee = VectorMath::largestMagnitude (peak, length, set) > quietBound;
        const double chunkStartReduction = c;
        double chunkTop = 0.0;

        if (anyOverKnee)
        {
            // Silent peaks read as the level floor; they only go through the logarithm
            // raised to the threshold, so that it never sees a zero.
            for (int i = 0; i < length; ++i)
                work[i] = peak[i] > silentMagnitude ? peak[i] : silentMagnitude;

            VectorMath::log10 (work, work, length, set);

            // The static curve several samples at a time, without branches; below the knee it
            // gives 0, so peaks the shortcut would skip get the same target.
            const StaticCurve curve{ kneeStart, kneeEnd, threshold, inverseTwiceWidth };
            int j = 0;

            for (; j + W <= length; j += W)
            {
                Lanes level, magnitude;
                std::memcpy (&level, work + j, sizeof level);
                std::memcpy (&magnitude, peak + j, sizeof magnitude);
                curve.targets (level, magnitude);
                std::memcpy (work + j, &level, sizeof level);
            }

            for (; j < length; ++j)
                curve.targets (work[j], peak[j]);

            // (c - target) k + target, with k the attack coefficient when the target lies
            // above c, else the release one, is k c + (1 - k) target; the second terms do not
            // depend on c and are formed here, off the serial chain. Both candidates lie between
            // c and the target, and the one with the smaller coefficient, the attack, is nearer
            // the target: so the one to take is always the larger, and taking it needs no
            // comparison of c with the target. A sum of products of values that are never
            // negative is never negative, so the chain needs no clamp at 0 either.
            jassert (attack <= release);
            const double attackRest = 1.0 - attack;
            const double releaseRest = 1.0 - release;

            for (int i = 0; i < length; ++i)
            {
                towardsAttack[i] = attackRest * work[i];
                towardsRelease[i] = releaseRest * work[i];
            }

            auto smooth = [&] (auto follow)
            {
                for (int i = 0; i < length; ++i)
                {
                    const double attacking = attack * c + towardsAttack[i];
                    const double releasing = release * c + towardsRelease[i];
                    c = attacking > releasing ? attacking : releasing;
                    smoothed[i] = c;
                    // The target gives way to the gain's exponent; both are off the chain.
                    work[i] = c * -0.05;
                    chunkTop = c > chunkTop ? c : chunkTop;
                    follow (i);
                }
            };

            if (alongside != nullptr)
                smooth (followAt);
            else
                smooth (followNothing);
        }
        else if (c > 0.0)
        {
            // With every target 0 the update reduces to c * release exactly (c is never
            // negative), which keeps the serial chain to one multiply per sample.
            auto releaseOnly = [&] (auto follow)
            {
                for (int i = 0; i < length; ++i)
                {
                    c *= release;
                    smoothed[i] = c;
                    work[i] = c * -0.05;
                    chunkTop = c > chunkTop ? c : chunkTop;
                    follow (i);
                }
            };

            if (alongside != nullptr)
                releaseOnly (followAt);
            else
                releaseOnly (followNothing);
        }
        else if (alongside != nullptr)
        {
            for (int i = 0; i < length; ++i)
                followAt (i);
        }

        // A quiet chunk only releases, so it needs gains only if it started above the
        // smallest applied reduction.
        if (!anyOverKnee && !(chunkStartReduction > smallestAppliedReductionDb))
            continue;

        // Every smoothed value is at most the chunk's largest: none applies, nothing to do.
        if (!(chunkTop > smallestAppliedReductionDb))
            continue;

        VectorMath::exp10 (work, work, length, set);

        for (int i = 0; i < length; ++i)
        {
            const double reduction = smoothed[i];
            const double gain = -reduction <= -100.0 ? 0.0 : work[i];
            work[i] = reduction > smallestAppliedReductionDb ? gain : 1.0;
        }

        top = std::max (top, chunkTop);

        for (int ch = 0; ch < numTaken; ++ch)
        {
            double* x = data[ch] + start;

            for (int i = 0; i < length; ++i)
                x[i] *= work[i];
        }
    }

    if (alongside != nullptr)
        *alongside = follower;

    if (!limiter.reductionState.empty())
        limiter.reductionState.front() = c;

    if ((float) top > limiter.maxReductionDb)
        limiter.maxReductionDb = (float) top;
}

void limitPlain (CeilingLimiter& limiter, juce::AudioBuffer<double>& buffer, int numSamples,
                 const double* peaks, EnvelopeFollower* alongside, double* envelopes) noexcept
{
    limit<1> (limiter, buffer, numSamples, peaks, alongside, envelopes);
}

#if T48_VECTOR_KERNELS
void limitSse2 (CeilingLimiter& limiter, juce::AudioBuffer<double>& buffer, int numSamples,
                const double* peaks, EnvelopeFollower* alongside, double* envelopes) noexcept
{
    limit<2> (limiter, buffer, numSamples, peaks, alongside, envelopes);
}
#endif
} // namespace

CeilingLimiter::CeilingLimiter() noexcept
{
    updateBelowKneeMagnitude();
}

void CeilingLimiter::prepare (double rate, const ChannelLayoutInfo& layout)
{
    oversampledRate = rate;
    channels = layout.loudnessChannels;
    reductionState.assign (1, 0.0);
    attackCoefficient = std::exp (-1.0 / (oversampledRate * 0.01 * 0.001));
    maxReductionDb = 0.0f;
}

void CeilingLimiter::setAmount (float grip, float ceiling) noexcept
{
    // Past 1 the release time would turn negative and the smoother unstable.
    const double g = juce::jlimit (0.0, 1.0, (double) grip);

    thresholdDb = (double) ceiling - 6.0 * g;
    knee = 0.8 - 0.6 * g;
    releaseCoefficient = std::exp (-1.0 / ((50.0 - 45.0 * g) * oversampledRate * 0.001));
    updateBelowKneeMagnitude();
}

void CeilingLimiter::updateBelowKneeMagnitude() noexcept
{
    const double kneeStartDb = thresholdDb - 6.0 * knee / 2.0;

    // Below the level floor every non-silent peak reads above the knee start: no shortcut.
    // Otherwise a margin of 1e-9 (about 1e-8 dB) keeps the shortcut clear of the few ulps
    // by which log10 may differ from the exact value, so it decides exactly as the log would.
    belowKneeMagnitude =
        kneeStartDb < levelFloorDb + 1.0 ? -1.0 : std::pow (10.0, kneeStartDb / 20.0) * (1.0 - 1e-9);
}

void CeilingLimiter::process (juce::AudioBuffer<double>& buffer, int numSamples, const double* peaks,
                              EnvelopeFollower* alongside, double* envelopes) noexcept
{
#if T48_VECTOR_KERNELS
    if (instructionSet >= Set::sse2)
        return limitSse2 (*this, buffer, numSamples, peaks, alongside, envelopes);
#endif
    limitPlain (*this, buffer, numSamples, peaks, alongside, envelopes);
}

void CeilingLimiter::measurePeaks (const juce::AudioBuffer<double>& buffer, int numSamples,
                                   double* peaks) const noexcept
{
    int taken[maxLimitedChannels];
    const int numTaken = limitedChannels (*this, buffer.getNumChannels(), taken);
    const double* from[maxLimitedChannels];

    for (int k = 0; k < numTaken; ++k)
        from[k] = buffer.getReadPointer (taken[k]);

    largestOverChannels (instructionSet, from, numTaken, std::min (numSamples, buffer.getNumSamples()),
                         peaks);
}

void CeilingLimiter::reset() noexcept
{
    std::fill (reductionState.begin(), reductionState.end(), 0.0);
    maxReductionDb = 0.0f;
}

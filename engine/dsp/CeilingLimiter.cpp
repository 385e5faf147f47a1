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

    static StaticCurve of (const CeilingLimiter& limiter) noexcept
    {
        const double width = 6.0 * limiter.knee;
        // A multiplication where the curve divides by its width, as the gain's exponent takes
        // c times -0.05: a rounding apart, well inside what the logarithm and the power take.
        return { limiter.thresholdDb - width / 2.0, limiter.thresholdDb + width / 2.0, limiter.thresholdDb,
                 1.0 / (2.0 * width) };
    }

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

/** The buffer's limited channels, as write pointers. */
struct LimitedChannels
{
    LimitedChannels (const CeilingLimiter& limiter, juce::AudioBuffer<double>& buffer) noexcept
    {
        int taken[CeilingLimiter::maxLimitedChannels];
        count = limitedChannels (limiter, buffer.getNumChannels(), taken);

        for (int k = 0; k < count; ++k)
            data[k] = buffer.getWritePointer (taken[k]);
    }

    double* data[CeilingLimiter::maxLimitedChannels];
    int count = 0;
};

/** The smoothed reduction (dB, never negative) and the coefficients that move it, carried
    from chunk to chunk of a block. */
struct Smoothing
{
    double reduction, attack, release;
};

/** The arrays one chunk of a block passes through. */
struct ChunkWork
{
    static constexpr int size = 256;

    double ownPeaks[size];
    double work[size]; // the levels and targets, then the gains' exponents and the gains
    double smoothed[size];
    double towardsAttack[size], towardsRelease[size];
};

/** The largest magnitude per sample of a chunk over the limited channels. */
void measureChunkPeaks (Set set, const LimitedChannels& channels, int start, int length,
                        double* peak) noexcept
{
    const double* from[CeilingLimiter::maxLimitedChannels];

    for (int ch = 0; ch < channels.count; ++ch)
        from[ch] = channels.data[ch] + start;

    largestOverChannels (set, from, channels.count, length, peak);
}

/** The static curve's target for each peak of a chunk, into work: the logarithms side by side,
    then the curve several samples at a time, without branches. */
template <int W>
T48_LIMIT_INLINE void staticTargets (const StaticCurve& curve, const double* peak, double* work, int length,
                                     Set set) noexcept
{
    using Lanes = typename LaneType<W>::Vector;

    // Silent peaks read as the level floor; they only go through the logarithm raised to the
    // threshold, so that it never sees a zero.
    for (int i = 0; i < length; ++i)
        work[i] = peak[i] > silentMagnitude ? peak[i] : silentMagnitude;

    VectorMath::log10 (work, work, length, set);

    // Below the knee the curve gives 0, so peaks the shortcut would skip get the same target.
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
}

/** The one-pole smoothing towards the targets in work, the only serial part. smoothed[i] gets
    the reduction after sample i and work[i] its gain's exponent; returns the chunk's largest
    reduction. */
template <typename Follow>
T48_LIMIT_INLINE double smoothTowardsTargets (Smoothing& smoothing, ChunkWork& chunk, int length,
                                              Follow follow) noexcept
{
    // (c - target) k + target, with k the attack coefficient when the target lies above c,
    // else the release one, is k c + (1 - k) target; the second terms do not depend on c and
    // are formed here, off the serial chain. Both candidates lie between c and the target, and
    // the one with the smaller coefficient, the attack, is nearer the target: so the one to
    // take is always the larger, and taking it needs no comparison of c with the target. A sum
    // of products of values that are never negative is never negative, so the chain needs no
    // clamp at 0 either.
    const double attack = smoothing.attack;
    const double release = smoothing.release;
    jassert (attack <= release);
    const double attackRest = 1.0 - attack;
    const double releaseRest = 1.0 - release;

    for (int i = 0; i < length; ++i)
    {
        chunk.towardsAttack[i] = attackRest * chunk.work[i];
        chunk.towardsRelease[i] = releaseRest * chunk.work[i];
    }

    double c = smoothing.reduction;
    double chunkTop = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const double attacking = attack * c + chunk.towardsAttack[i];
        const double releasing = release * c + chunk.towardsRelease[i];
        c = attacking > releasing ? attacking : releasing;
        chunk.smoothed[i] = c;
        // The target gives way to the gain's exponent; both are off the chain.
        chunk.work[i] = c * -0.05;
        chunkTop = c > chunkTop ? c : chunkTop;
        follow (i);
    }

    smoothing.reduction = c;
    return chunkTop;
}

/** The smoothing of a chunk whose targets are all 0, as smoothTowardsTargets leaves it. */
template <typename Follow>
T48_LIMIT_INLINE double releaseTowardsZero (Smoothing& smoothing, ChunkWork& chunk, int length,
                                            Follow follow) noexcept
{
    // The update reduces to c * release exactly (c is never negative), which keeps the serial
    // chain to one multiply per sample.
    const double release = smoothing.release;
    double c = smoothing.reduction;
    double chunkTop = 0.0;

    for (int i = 0; i < length; ++i)
    {
        c *= release;
        chunk.smoothed[i] = c;
        chunk.work[i] = c * -0.05;
        chunkTop = c > chunkTop ? c : chunkTop;
        follow (i);
    }

    smoothing.reduction = c;
    return chunkTop;
}

/** One chunk's smoothing, with follow (i) run after sample i: towards the static targets when
    a peak may lie over the knee, a release while a reduction remains, and otherwise no more
    than follow. Returns the chunk's largest reduction. */
template <int W, typename Follow>
T48_LIMIT_INLINE double smoothChunk (Smoothing& smoothing, ChunkWork& chunk, const StaticCurve& curve,
                                     const double* peak, int length, bool overKnee, Set set,
                                     Follow follow) noexcept
{
    if (overKnee)
    {
        staticTargets<W> (curve, peak, chunk.work, length, set);
        return smoothTowardsTargets (smoothing, chunk, length, follow);
    }

    if (smoothing.reduction > 0.0)
        return releaseTowardsZero (smoothing, chunk, length, follow);

    for (int i = 0; i < length; ++i)
        follow (i);

    return 0.0;
}

/** The gains of a chunk's smoothed reductions, into work from the exponents there: exactly 1
    where the reduction is too small to apply. */
T48_LIMIT_INLINE void gainsOfReductions (ChunkWork& chunk, int length, Set set) noexcept
{
    VectorMath::exp10 (chunk.work, chunk.work, length, set);

    for (int i = 0; i < length; ++i)
    {
        const double reduction = chunk.smoothed[i];
        const double gain = -reduction <= -100.0 ? 0.0 : chunk.work[i];
        chunk.work[i] = reduction > smallestAppliedReductionDb ? gain : 1.0;
    }
}

/** Every limited channel of a chunk times its gains. */
T48_LIMIT_INLINE void applyGains (const LimitedChannels& channels, int start, const double* gains,
                                  int length) noexcept
{
    for (int ch = 0; ch < channels.count; ++ch)
    {
        double* x = channels.data[ch] + start;

        for (int i = 0; i < length; ++i)
            x[i] *= gains[i];
    }
}

/** The whole of process(), compiled once for each instruction set: the same operations on
    any of them (no fused multiply-adds), only more of them side by side. The block runs in
    chunks through the steps above: peaks, targets, smoothing, gains; a chunk without
    reduction skips the gains. */
template <int W>
T48_LIMIT_INLINE void limit (CeilingLimiter& limiter, juce::AudioBuffer<double>& buffer, int numSamples,
                             const double* peaks, EnvelopeFollower* alongside, double* envelopes) noexcept
{
    const Set set = limiter.getInstructionSet();
    jassert (alongside == nullptr || (peaks != nullptr && envelopes != nullptr));

    if (alongside != nullptr && (peaks == nullptr || envelopes == nullptr))
        alongside = nullptr;

    jassert (numSamples <= buffer.getNumSamples());
    numSamples = std::min (numSamples, buffer.getNumSamples());

    if (limiter.channels.empty() || buffer.getNumChannels() <= 0)
    {
        // Nothing to limit, but the envelope still follows every peak.
        if (alongside != nullptr)
            for (int i = 0; i < numSamples; ++i)
                envelopes[i] = alongside->follow (peaks[i]);

        return;
    }

    const LimitedChannels channels (limiter, buffer);
    const StaticCurve curve = StaticCurve::of (limiter);
    const double quietBound = limiter.belowKneeMagnitude;
    Smoothing smoothing{ limiter.reductionState.empty() ? 0.0 : limiter.reductionState.front(),
                         limiter.attackCoefficient, limiter.releaseCoefficient };
    double top = (double) limiter.maxReductionDb;
    ChunkWork chunk;

    // The follower runs on a local copy, so that its state stays in registers.
    EnvelopeFollower follower = alongside != nullptr ? *alongside : EnvelopeFollower{};

    for (int start = 0; start < numSamples; start += ChunkWork::size)
    {
        const int length = std::min (ChunkWork::size, numSamples - start);
        const double* peak = peaks != nullptr ? peaks + start : chunk.ownPeaks;

        if (peaks == nullptr)
            measureChunkPeaks (set, channels, start, length, chunk.ownPeaks);

        // Peaks are magnitudes already, so their largest magnitude is their largest value.
        const bool overKnee = VectorMath::largestMagnitude (peak, length, set) > quietBound;
        const double chunkStartReduction = smoothing.reduction;
        double chunkTop = 0.0;

        if (alongside != nullptr)
        {
            double* envelope = envelopes + start;
            chunkTop = smoothChunk<W> (smoothing, chunk, curve, peak, length, overKnee, set,
                                       [&] (int i) { envelope[i] = follower.follow (peak[i]); });
        }
        else
        {
            chunkTop = smoothChunk<W> (smoothing, chunk, curve, peak, length, overKnee, set, [] (int) {});
        }

        // A quiet chunk only releases, so it needs gains only if it started above the
        // smallest applied reduction.
        if (!overKnee && !(chunkStartReduction > smallestAppliedReductionDb))
            continue;

        // Every smoothed value is at most the chunk's largest: none applies, nothing to do.
        if (!(chunkTop > smallestAppliedReductionDb))
            continue;

        gainsOfReductions (chunk, length, set);
        top = std::max (top, chunkTop);
        applyGains (channels, start, chunk.work, length);
    }

    if (alongside != nullptr)
        *alongside = follower;

    if (!limiter.reductionState.empty())
        limiter.reductionState.front() = smoothing.reduction;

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

/*
 * Keeps two running mean squares of the same signal, one K-weighted and slow, one raw and fast,
 * each averaged over the loudness channels. process sums the squares across the channels sample by
 * sample and feeds both one-poles; the reading methods turn the stored values into decibels.
 * setTau and adaptTau move τ and recompute the slow coefficient, which process loads once per
 * block. prepare comes first, since it builds the filters and sizes the lists that process fills.
 */
#include "engine/dsp/SkyReferenceTracker.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
constexpr double silentMeanSquare = 1e-20;
constexpr double fastTimeSeconds = 0.05;
constexpr float shortestTau = 0.3f;
constexpr float longestTau = 3.0f;
} // namespace

void SkyReferenceTracker::prepare (double rate, const ChannelLayoutInfo& layout)
{
    sampleRate.store (rate, relaxed);
    channels = layout.loudnessChannels;

    buildKWeightingBank (filters, (int) channels.size(), rate);
    measuredFilters.clear();
    // Reserved here so that process can refill the lists without allocating.
    measuredFilters.reserve (channels.size());
    measuredInputs.clear();
    measuredInputs.reserve (channels.size());

    // Makes a mean, not a sum: two channels weigh 0.5 each. A layout channel that a block lacks
    // still counts in the divisor, as if it were silent.
    channelWeight = channels.empty() ? 0.0 : 1.0 / (double) channels.size();

    updateCoefficient();
    updateFastCoefficient();
    updateTauSlewCoefficients();
    // Puts τ back to 1 s, so a τ set earlier does not outlast prepare.
    reset();
}

void SkyReferenceTracker::reset() noexcept
{
    for (auto& filter : filters)
        filter->resetKWeighting();

    weightedMeanSquare = 0.0;
    fastMeanSquare = 0.0;
    tau.store (1.0, relaxed);
    tauTarget.store (1.0, relaxed);
    const double fs = sampleRate.load (relaxed);
    meanSquareCoefficient.store (fs > 0.0 ? 1.0 - std::exp (-1.0 / fs) : 1.0, relaxed);
}

void SkyReferenceTracker::process (const juce::AudioBuffer<double>& buffer, int numSamples) noexcept
{
    const int numBufferChannels = buffer.getNumChannels();

    if (channels.empty() || numBufferChannels <= 0)
        return;

    jassert (numSamples <= buffer.getNumSamples());
    numSamples = std::min (numSamples, buffer.getNumSamples());

    const double weight = channelWeight;
    const double slowCoefficient = meanSquareCoefficient.load (relaxed);
    const double fast = fastCoefficient;
    double weighted = weightedMeanSquare;
    double raw = fastMeanSquare;

    measuredFilters.clear();
    measuredInputs.clear();

    for (size_t j = 0; j < channels.size(); ++j)
    {
        const int index = channels[j];

        // Skips layout channels that the buffer does not have. Filters and channels share the
        // index j, so a channel keeps its own filter state even when another is skipped.
        if (index >= 0 && index < numBufferChannels && measuredInputs.size() < measuredInputs.capacity())
        {
            measuredFilters.push_back (filters[j].get());
            measuredInputs.push_back (buffer.getReadPointer (index));
        }
    }

    const int numMeasured = (int) measuredInputs.size();
    constexpr int chunkSize = 64;
    double sumWeighted[chunkSize];
    double sumRaw[chunkSize];

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int length = std::min (chunkSize, numSamples - start);

        std::fill (sumWeighted, sumWeighted + length, 0.0);
        std::fill (sumRaw, sumRaw + length, 0.0);
        addKWeightedSquares (measuredFilters.data(), measuredInputs.data(), numMeasured, start, length,
                             sumWeighted);

        for (const double* input : measuredInputs)
        {
            const double* x = input + start;

            for (int i = 0; i < length; ++i)
                sumRaw[i] += x[i] * x[i];
        }

        // Runs after the channel sums are complete, because each one-pole step needs the whole sum
        // for its sample and the result of the step before.
        for (int i = 0; i < length; ++i)
        {
            weighted += (weight * sumWeighted[i] - weighted) * slowCoefficient;
            raw += (weight * sumRaw[i] - raw) * fast;
        }
    }

    weightedMeanSquare = weighted;
    fastMeanSquare = raw;
}

void SkyReferenceTracker::setTau (float seconds) noexcept
{
    // A NaN (say from a damaged preferences file) would survive the clamp and poison every
    // later reading.
    if (std::isnan (seconds))
        return;

    const float s = juce::jlimit (shortestTau, longestTau, seconds);

    if (juce::approximatelyEqual ((double) s, tau.load (relaxed)))
        return;

    tau.store (s, relaxed);
    // The next adaptTau call replaces this target and moves on from the τ set here.
    tauTarget.store (s, relaxed);
    updateCoefficient();
}

void SkyReferenceTracker::adaptTau (float slopeDbPerSecond, float foresight) noexcept
{
    const double d = std::abs ((double) slopeDbPerSecond) / 40.0;
    // Slopes up to about 13 dB/s give 3 s, 40 dB/s gives 1 s, and about 133 dB/s or more gives 0.3
    // s. The floor of 0.25 also prevents a division by zero on a flat level.
    const double r = juce::jlimit ((double) shortestTau, (double) longestTau, 1.0 / std::max (d, 0.25));
    const double f = juce::jlimit (0.0, 1.0, (double) foresight);

    // Foresight blends between a fixed 1 s and r: at 80 dB/s r is 0.5, so a Foresight of 0.5 aims
    // at 0.75 s.
    const double target = 1.0 + f * (r - 1.0);
    tauTarget.store (target, relaxed);

    const double current = tau.load (relaxed);
    const double k = current > target ? tauFallCoefficient : tauRiseCoefficient;
    tau.store (juce::jlimit (0.3, 3.0, current + (target - current) * k), relaxed);

    updateCoefficient();
}

void SkyReferenceTracker::updateCoefficient() noexcept
{
    const double t = tau.load (relaxed);
    const double fs = sampleRate.load (relaxed);
    // At 48 kHz and 3 s this is about 6.9e-6. Without a usable rate or τ it is 1, and the mean
    // square then follows its input at once.
    meanSquareCoefficient.store (fs > 0.0 && t > 0.0 ? 1.0 - std::exp (-1.0 / (fs * t)) : 1.0, relaxed);
}

void SkyReferenceTracker::updateFastCoefficient() noexcept
{
    const double fs = sampleRate.load (relaxed);
    fastCoefficient = fs > 0.0 ? 1.0 - std::exp (-1.0 / (fs * fastTimeSeconds)) : 1.0;
}

void SkyReferenceTracker::updateTauSlewCoefficients() noexcept
{
    const bool prepared = sampleRate.load (relaxed) > 0.0;
    // These are shares of the remaining distance per adaptTau call, whatever the block length:
    // about 9.5 % when falling and 2.5 % when rising, so τ shortens about four times as fast as it
    // recovers.
    tauFallCoefficient = prepared ? 1.0 - std::exp (-0.1) : 1.0;
    tauRiseCoefficient = prepared ? 1.0 - std::exp (-0.025) : 1.0;
}

float SkyReferenceTracker::loudnessLufs() const noexcept
{
    if (weightedMeanSquare <= silentMeanSquare)
        return -140.691f;

    // A weighted mean square of 1 reads -0.691; the silent value carries the same offset.
    return (float) (10.0 * std::log10 (weightedMeanSquare) - 0.691);
}

float SkyReferenceTracker::levelDb() const noexcept
{
    if (fastMeanSquare <= silentMeanSquare)
        return -140.0f;

    return (float) (10.0 * std::log10 (fastMeanSquare));
}

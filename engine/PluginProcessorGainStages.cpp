#include "engine/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The gains of a reduction that moves linearly in dB across a control period: geometric in
    the sample index, so one power per period and a multiplication per sample give the same
    gains as a power per sample, to rounding. Four interleaved sequences, each stepping four
    samples at a time, keep the multiplications from waiting on each other. */
struct GeometricRamp
{
    /** From fromDb on, changing by periodChangeDb over periodSamples samples. */
    GeometricRamp (float fromDb, float periodChangeDb, int periodSamples) noexcept
    {
        const double step = std::pow (10.0, -periodChangeDb / (20.0 * periodSamples));
        g0 = std::pow (10.0, -fromDb / 20.0);
        g1 = g0 * step;
        g2 = g1 * step;
        g3 = g2 * step;
        step4 = step * step * step * step;
    }

    /** The gains of the next samples, in fours (gains has room for length rounded up to four). */
    void fill (double* gains, int length) noexcept
    {
        for (int i = 0; i < length; i += 4)
        {
            gains[i] = g0;
            gains[i + 1] = g1;
            gains[i + 2] = g2;
            gains[i + 3] = g3;
            moveOn();
        }
    }

    /** Moves past the next samples without their gains. */
    void skip (int length) noexcept
    {
        for (int i = 0; i < length; i += 4)
            moveOn();
    }

private:
    void moveOn() noexcept
    {
        g0 *= step4;
        g1 *= step4;
        g2 *= step4;
        g3 *= step4;
    }

    double g0, g1, g2, g3, step4;
};

void multiplyChannels (double* const* channels, int numChannels, int offset, const double* gains,
                       int length) noexcept
{
    for (int k = 0; k < numChannels; ++k)
    {
        double* x = channels[k] + offset;

        for (int i = 0; i < length; ++i)
            x[i] *= gains[i];
    }
}
} // namespace

float PluginProcessor::processGainStages (int numSamples8x, float ceiling, float loudness,
                                          float rawLevel) noexcept
{
    const float fast = limitPeaks8x (numSamples8x, ceiling);
    applySlowGain (numSamples8x, ceiling, loudness, rawLevel, fast);
    return fast;
}

float PluginProcessor::limitPeaks8x (int numSamples8x, float ceiling) noexcept
{
    auto& buffer8x = oversampler.buffer8x;

    jassert ((int) peakEnvelopeBuffer.size() >= numSamples8x);
    double* peak = peakEnvelopeBuffer.data();

    ceilingLimiter.measurePeaks (buffer8x, numSamples8x, peak);

    ceilingLimiter.setAmount (gripPercent.load() / 100.0f, ceiling);

    // The limiter measures the same channels, so the peak envelope is its detector input as
    // well; and it follows the slope detector's envelope in its own serial loop, where that
    // chain costs next to nothing. The detector takes the envelopes at the control steps.
    jassert ((int) slopeEnvelopeBuffer.size() >= numSamples8x);
    auto follower = slopeDetector.follower();
    ceilingLimiter.process (buffer8x, numSamples8x, peak, &follower, slopeEnvelopeBuffer.data());

    return ceilingLimiter.maxReductionDb;
}

void PluginProcessor::applySlowGain (int numSamples8x, float ceiling, float loudness, float rawLevel,
                                     float fast) noexcept
{
    auto& buffer8x = oversampler.buffer8x;
    const int channels8x = buffer8x.getNumChannels();

    // Loudness channels as 8x pointers; LFE channels are never limited or slowed.
    double* loudnessWrite[CeilingLimiter::maxLimitedChannels];
    int numLoudness = 0;

    for (const int ch : channelLayout.loudnessChannels)
        if (ch < channels8x && numLoudness < CeilingLimiter::maxLimitedChannels)
            loudnessWrite[numLoudness++] = buffer8x.getWritePointer (ch);

    gainFollower.setComposure (composurePercent.load() / 100.0f);
    const float foresight = juce::jlimit (0.0f, 1.0f, foresightPercent.load() / 100.0f);
    drift.setEnergy (energyPercent.load() / 100.0f);

    const double stepSeconds = (double) controlPeriodSamples / (8.0 * preparedSampleRate);
    const bool gateOpen = rawLevel >= -60.0f;
    const float baseDb = std::max (loudness + 16.0f - ceiling, 0.0f);
    const double* slopeEnvelope = slopeEnvelopeBuffer.data();

    // Stretches between control steps. A step at a sample reads the slopes with that sample
    // in them, and that sample already gets the new period's gain.
    for (int i = 0; i < numSamples8x;)
    {
        int measured = 0;

        if (controlSampleCounter >= controlPeriodSamples)
        {
            slopeDetector.append (slopeEnvelope + i, 1);
            measured = 1;

            const float target = gateOpen ? openGateTargetDb (baseDb, foresight, stepSeconds) : 0.0f;
            controlSampleCounter = 0;
            previousTargetDb = currentTargetDb;
            currentTargetDb = gainFollower.process (fast, target);
        }

        const int length = std::min (controlPeriodSamples - controlSampleCounter, numSamples8x - i);
        slopeDetector.append (slopeEnvelope + i + measured, length - measured);
        rampSlowGain (loudnessWrite, numLoudness, i, length);
        controlSampleCounter += length;
        i += length;
    }

    // The next block adapts τ to the long slope as it stands at the end of this one.
    slopeDetector.updateSlopes();
}

float PluginProcessor::openGateTargetDb (float baseDb, float foresight, double stepSeconds) noexcept
{
    float lookAhead = foresight > 0.0f ? slopeDetector.lookAheadAmount (foresight) : 0.0f;
    lookAhead = std::min (lookAhead, 2.0f);

    // The drift advances only on the steps that compute a target.
    return std::max (drift.next (baseDb, stepSeconds) + lookAhead, 0.0f);
}

void PluginProcessor::rampSlowGain (double* const* channels, int numChannels, int start, int count) noexcept
{
    const float from = previousTargetDb;
    const float span = currentTargetDb - previousTargetDb;
    const float period = (float) controlPeriodSamples;
    GeometricRamp ramp (from + ((float) controlSampleCounter / period) * span, span, controlPeriodSamples);

    // Gains of the stretch in chunks, then applied channel by channel. The chunk is a multiple
    // of four, so the interleaved sequences run on across chunks.
    constexpr int gainChunk = 256;
    float reductions[gainChunk];
    double gains[gainChunk];

    for (int done = 0; done < count; done += gainChunk)
    {
        const int length = std::min (gainChunk, count - done);
        const int first = controlSampleCounter + done;
        int applied = 0, beyondRange = 0;

        for (int i = 0; i < length; ++i)
        {
            reductions[i] = from + ((float) (first + i) / period) * span;
            applied += reductions[i] > 0.001f ? 1 : 0;
            beyondRange |= reductions[i] >= 100.0f ? 1 : 0;
        }

        if (applied == 0)
        {
            ramp.skip (length);
            continue;
        }

        ramp.fill (gains, length);

        // Gains of 1 multiply exactly, so samples under 0.001 dB stay untouched. While the
        // slow stage works, every sample of a stretch takes its gain as it is.
        if (applied < length || beyondRange != 0)
        {
            for (int i = 0; i < length; ++i)
            {
                const float x = reductions[i];
                gains[i] = x > 0.001f ? (x >= 100.0f ? 0.0 : gains[i]) : 1.0;
            }
        }

        multiplyChannels (channels, numChannels, start + done, gains, length);
    }
}

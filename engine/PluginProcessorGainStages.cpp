#include "engine/PluginProcessor.h"

#include <algorithm>
#include <cmath>

float PluginProcessor::processGainStages (int numSamples8x, float ceiling, float loudness,
                                          float rawLevel) noexcept
{
    auto& buffer8x = oversampler.buffer8x;
    const int channels8x = buffer8x.getNumChannels();

    // Loudness channels as 8x pointers; LFE channels are never limited or slowed.
    double* loudnessWrite[CeilingLimiter::maxLimitedChannels];
    int numLoudness = 0;

    for (const int ch : channelLayout.loudnessChannels)
        if (ch < channels8x && numLoudness < CeilingLimiter::maxLimitedChannels)
            loudnessWrite[numLoudness++] = buffer8x.getWritePointer (ch);

    jassert ((int) peakEnvelopeBuffer.size() >= numSamples8x);
    double* peak = peakEnvelopeBuffer.data();

    ceilingLimiter.measurePeaks (buffer8x, numSamples8x, peak);

    ceilingLimiter.setAmount (gripPercent.load() / 100.0f, ceiling);

    // The limiter measures the same channels, so the peak envelope is its detector input as
    // well; and it follows the slope detector's envelope in its own serial loop, where that
    // chain costs next to nothing. The detector takes the envelopes at the control steps.
    jassert ((int) slopeEnvelopeBuffer.size() >= numSamples8x);
    double* slopeEnvelope = slopeEnvelopeBuffer.data();
    auto follower = slopeDetector.follower();
    ceilingLimiter.process (buffer8x, numSamples8x, peak, &follower, slopeEnvelope);
    const float fast = ceilingLimiter.maxReductionDb;

    gainFollower.setComposure (composurePercent.load() / 100.0f);
    const float foresight = juce::jlimit (0.0f, 1.0f, foresightPercent.load() / 100.0f);
    drift.setEnergy (energyPercent.load() / 100.0f);

    const double stepSeconds = (double) controlPeriodSamples / (8.0 * preparedSampleRate);
    const bool gateOpen = rawLevel >= -60.0f;

    // The applied reduction moves linearly in dB across each control period, so its gain is
    // geometric in the sample index: one power per period and a multiplication per sample
    // give the same gains as a power per sample, to rounding. Four interleaved sequences, each
    // stepping four samples at a time, keep the multiplications from waiting on each other.
    double slowGains[4] = { 1.0, 1.0, 1.0, 1.0 };
    double slowGainStep4 = 1.0;

    auto startRamp = [&]
    {
        const float from = previousTargetDb + ((float) controlSampleCounter / (float) controlPeriodSamples) *
                                                  (currentTargetDb - previousTargetDb);
        const double step =
            std::pow (10.0, -(currentTargetDb - previousTargetDb) / (20.0 * controlPeriodSamples));
        slowGains[0] = std::pow (10.0, -from / 20.0);

        for (int k = 1; k < 4; ++k)
            slowGains[k] = slowGains[k - 1] * step;

        slowGainStep4 = step * step * step * step;
    };

    startRamp();

    auto controlStep = [&]
    {
        controlSampleCounter = 0;
        float target = 0.0f;

        if (gateOpen)
        {
            const float base = std::max (loudness + 16.0f - ceiling, 0.0f);
            float lookAhead = foresight > 0.0f ? slopeDetector.lookAheadAmount (foresight) : 0.0f;
            lookAhead = std::min (lookAhead, 2.0f);
            target = std::max (drift.next (base, stepSeconds) + lookAhead, 0.0f);
        }

        previousTargetDb = currentTargetDb;
        currentTargetDb = gainFollower.process (fast, target);
        startRamp();
    };

    // Gains of a stretch of samples within one control period (each stretch starts with a
    // fresh ramp), then applied channel by channel. The chunk is a multiple of four, so the
    // interleaved sequences run on across chunks.
    constexpr int gainChunk = 256;
    float reductions[gainChunk];
    double gains[gainChunk];

    auto applySlowGain = [&] (int start, int count)
    {
        double g0 = slowGains[0], g1 = slowGains[1], g2 = slowGains[2], g3 = slowGains[3];
        const double step4 = slowGainStep4;

        for (int done = 0; done < count; done += gainChunk)
        {
            const int length = std::min (gainChunk, count - done);
            const int first = controlSampleCounter + done;
            const float from = previousTargetDb;
            const float span = currentTargetDb - previousTargetDb;
            const float period = (float) controlPeriodSamples;
            int applied = 0, beyondRange = 0;

            for (int i = 0; i < length; ++i)
            {
                reductions[i] = from + ((float) (first + i) / period) * span;
                applied += reductions[i] > 0.001f ? 1 : 0;
                beyondRange |= reductions[i] >= 100.0f ? 1 : 0;
            }

            if (applied == 0)
            {
                // Nothing to apply; the sequences still move on to the next chunk.
                for (int i = 0; i < length; i += 4)
                {
                    g0 *= step4;
                    g1 *= step4;
                    g2 *= step4;
                    g3 *= step4;
                }

                continue;
            }

            for (int i = 0; i < length; i += 4)
            {
                gains[i] = g0;
                gains[i + 1] = g1;
                gains[i + 2] = g2;
                gains[i + 3] = g3;
                g0 *= step4;
                g1 *= step4;
                g2 *= step4;
                g3 *= step4;
            }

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

            for (int k = 0; k < numLoudness; ++k)
            {
                double* x = loudnessWrite[k] + start + done;

                for (int i = 0; i < length; ++i)
                    x[i] *= gains[i];
            }
        }
    };

    // Stretches between control steps. A step at a sample reads the slopes with that sample
    // in them, and that sample already gets the new period's gain.
    for (int i = 0; i < numSamples8x;)
    {
        int measured = 0;

        if (controlSampleCounter >= controlPeriodSamples)
        {
            slopeDetector.append (slopeEnvelope + i, 1);
            measured = 1;
            controlStep();
        }

        const int length = std::min (controlPeriodSamples - controlSampleCounter, numSamples8x - i);
        slopeDetector.append (slopeEnvelope + i + measured, length - measured);
        applySlowGain (i, length);
        controlSampleCounter += length;
        i += length;
    }

    // The next block adapts τ to the long slope as it stands at the end of this one.
    slopeDetector.updateSlopes();

    return fast;
}

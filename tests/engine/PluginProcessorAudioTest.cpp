#include "tests/engine/AudioTestHelpers.h"
#include "tests/engine/PluginProcessorInspector.h"
#include "tests/meters/IdealTruePeak.h"
#include "tests/support/ReferenceTruePeak.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

TEST (PluginProcessorAudio, ReportsThreeSamplesOfLatencyMatchingTheDelayOfAMeasuredPulse)
{
    ProcessorHarness h;
    EXPECT_EQ (h.processor->getLatencySamples(), 3);

    // A quiet, smooth pulse: nothing is limited, so the delay is the oversampler's alone.
    juce::AudioBuffer<double> buffer (2, 4096);
    buffer.clear();
    const int centre = 1000;
    for (int i = -64; i <= 64; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (
                ch, centre + i,
                0.01 * std::pow (std::cos (0.5 * juce::MathConstants<double>::pi * i / 64.0), 2.0));

    h.run (buffer);

    // Centre of mass of the output pulse.
    double weighted = 0.0, total = 0.0;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        weighted += i * buffer.getSample (0, i);
        total += buffer.getSample (0, i);
    }
    const double delay = weighted / total - centre;
    EXPECT_EQ ((int) std::lround (delay), h.processor->getLatencySamples());
}

TEST (PluginProcessorAudio, ZeroSampleBlockChangesNothing)
{
    ProcessorHarness h;
    juce::AudioBuffer<double> empty (2, 0);
    juce::MidiBuffer midi;
    h.processor->processBlock (empty, midi);
    EXPECT_FALSE (inspect (*h.processor).meteringActive);
    EXPECT_EQ (inspect (*h.processor).controlSampleCounter, 0);
    EXPECT_EQ (h.processor->meters.readouts().outputMomentary.load(), -140.0f);
}

TEST (PluginProcessorAudio, LoudProgrammeLeavesTheSafetyKneeAtOrUnderTheCeiling)
{
    ProcessorHarness h;
    auto programme = TestSignals::loudProgramme (2, h.sampleRate, 30.0);
    const double ceilingGain = std::pow (10.0, -1.0 / 20.0);
    double worst8x = 0.0;
    juce::MidiBuffer midi;

    for (int start = 0; start < programme.getNumSamples(); start += h.blockSize)
    {
        const int length = std::min (h.blockSize, programme.getNumSamples() - start);
        juce::AudioBuffer<double> view (programme.getArrayOfWritePointers(), 2, start, length);
        h.processor->processBlock (view, midi);

        // The safety knee's output is what the downsampler reads.
        worst8x =
            std::max (worst8x, inspect (*h.processor).oversampler.buffer8x.getMagnitude (0, 8 * length));
    }

    EXPECT_LE (worst8x, ceilingGain * (1.0 + 1e-12));
    // The limiter takes its share before the slow stage, so dense programme ends up below
    // Ceiling - 16, never above it.
    EXPECT_LT (h.processor->meters.readouts().outputIntegrated.load(), -1.0 - 16.0 + 0.5);
}

TEST (PluginProcessorAudio, SteadyProgrammeSettlesNearCeilingMinus16)
{
    // The slow stage steers the mean loudness per channel to Ceiling - 16 LUFS; the meter sums
    // the channels as BS.1770 does, so stereo reads 3.01 LU higher than mono.
    struct Case
    {
        juce::AudioChannelSet set;
        float ceilingDb;
        double levelDb;
        double expectedLufs;
    };

    const Case cases[] = {
        { juce::AudioChannelSet::stereo(), -1.0f, -12.0, -17.0 + 3.01 },
        { juce::AudioChannelSet::stereo(), -6.0f, -14.0, -22.0 + 3.01 },
        { juce::AudioChannelSet::mono(), -1.0f, -12.0, -17.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.set.getDescription() + " ceiling " + juce::String (c.ceilingDb));
        ProcessorHarness h (c.set);
        h.setParameter (ParamIDs::ceiling, c.ceilingDb);

        // A steady chord whose peaks stay below the fast limiter's knee.
        const int channels = c.set.size();
        const int n = (int) (30.0 * h.sampleRate);
        juce::AudioBuffer<double> buffer (channels, n);
        const double a = std::pow (10.0, c.levelDb / 20.0) / 1.6;
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const double t = i / h.sampleRate;
                buffer.setSample (ch, i,
                                  a * (std::sin (TestSignals::twoPi * 220.0 * t) +
                                       std::sin (TestSignals::twoPi * 330.0 * t + ch) +
                                       std::sin (TestSignals::twoPi * 440.0 * t)));
            }

        h.run (buffer);
        EXPECT_NEAR (h.processor->meters.readouts().outputShortTerm.load(), c.expectedLufs, 0.3);
    }
}

TEST (PluginProcessorAudio, OutputTruePeakReadsWithinATenthOfADecibelOfTheIdealAtOnsets)
{
    // Full-band noise entering from silence, which the limiter and the knee then shape: the
    // readout must be the true peak of what leaves the plug-in, as an ideal band-limited
    // reconstruction (FFT, 16x) of the output finds it.
    const struct
    {
        double rate;
        float grip;
        bool clipped; // clipped Gaussian noise instead of random full-scale samples
    } cases[] = { { 48000.0, 50.0f, false }, { 44100.0, 50.0f, false }, { 96000.0, 50.0f, false },
                  { 48000.0, 0.0f, false },  { 48000.0, 50.0f, true },  { 44100.0, 0.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, Grip " + juce::String (c.grip) +
                      (c.clipped ? ", clipped" : ""));
        ProcessorHarness h (juce::AudioChannelSet::stereo(), c.rate, 512);
        h.setParameter (ParamIDs::grip, c.grip);

        // Silence, 0.2 s of noise, silence: a power of two long, silent at both ends, so the
        // reconstruction of the whole buffer as one period is that of the output itself.
        constexpr int length = 1 << 15;
        juce::AudioBuffer<double> audio (2, length);
        audio.clear();
        const auto noise = c.clipped ? TestSignals::clippedNoise (2, (int) (0.2 * c.rate), 1.0)
                                     : TestSignals::randomFullScaleSamples (2, (int) (0.2 * c.rate));
        for (int ch = 0; ch < 2; ++ch)
            audio.copyFrom (ch, 4096, noise, ch, 0, noise.getNumSamples());

        h.run (audio);

        double ideal = 0.0;
        for (int ch = 0; ch < 2; ++ch)
        {
            const std::vector<double> output (audio.getReadPointer (ch), audio.getReadPointer (ch) + length);
            ideal = std::max (ideal, IdealTruePeak::of (output, 16));
        }

        EXPECT_NEAR (h.processor->meters.readouts().truePeakDb.load(), 20.0 * std::log10 (ideal), 0.1);
    }
}

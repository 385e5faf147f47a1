// What a user relies on from the whole plug-in, run through the built VST3 by the offline host:
// peaks stay at the Ceiling, loudness settles where the slow stage steers it, and the host's
// block size does not change the sound.

#include "HostProcess.h"

#include "tests/support/ReferenceTruePeak.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
    constexpr double rate = 48000.0;

    juce::AudioBuffer<float> toFloat (const juce::AudioBuffer<double>& source)
    {
        juce::AudioBuffer<float> result (source.getNumChannels(), source.getNumSamples());
        for (int ch = 0; ch < source.getNumChannels(); ++ch)
            for (int i = 0; i < source.getNumSamples(); ++i)
                result.setSample (ch, i, (float) source.getSample (ch, i));
        return result;
    }

    /** Two host blocks of silence first: the hardest moment is a signal arriving from silence,
        and the output file (which starts after the compensated latency) then holds all of it;
        the signal still starts on a block boundary. */
    juce::AudioBuffer<double> fromSilence (const juce::AudioBuffer<double>& signal)
    {
        const int lead = 2 * 512;
        juce::AudioBuffer<double> result (signal.getNumChannels(), lead + signal.getNumSamples());
        result.clear();
        for (int ch = 0; ch < signal.getNumChannels(); ++ch)
            result.copyFrom (ch, lead, signal, ch, 0, signal.getNumSamples());
        return result;
    }

    /** Silences everything but the first `length` samples of every `period`. */
    void gate (juce::AudioBuffer<double>& b, int period, int length)
    {
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                if (i % period >= length)
                    b.setSample (ch, i, 0.0);
    }

    juce::AudioBuffer<double> square (double frequency, int n)
    {
        juce::AudioBuffer<double> b (2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                b.setSample (ch, i, std::sin (TestSignals::twoPi * frequency * i / rate) >= 0.0 ? 1.0 : -1.0);
        return b;
    }

    juce::AudioBuffer<double> sine (double frequency, int n, double amplitude = 1.0)
    {
        juce::AudioBuffer<double> b (2, n);
        TestSignals::fillSine (b, rate, frequency, amplitude, 0.3);
        return b;
    }

    juce::AudioBuffer<double> sparseKicks (int n)
    {
        juce::AudioBuffer<double> b (2, n);
        for (int i = 0; i < n; ++i)
        {
            const double t = std::fmod (i / rate, 0.5);
            const double body = 2.0 * std::exp (-t * 30.0) * std::sin (TestSignals::twoPi * 55.0 * t * (1.0 + 2.0 * std::exp (-t * 40.0)));
            const double click = t < 0.002 ? 1.5 * std::sin (TestSignals::twoPi * 3000.0 * t) : 0.0;
            for (int ch = 0; ch < 2; ++ch)
                b.setSample (ch, i, body + click);
        }
        return b;
    }

    /** A steady chord whose peaks stay under the fast limiter's knee. */
    juce::AudioBuffer<double> steadyChord (double levelDb, int n)
    {
        juce::AudioBuffer<double> b (2, n);
        const double a = std::pow (10.0, levelDb / 20.0) / 1.6;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const double t = i / rate;
                b.setSample (ch, i, a * (std::sin (TestSignals::twoPi * 220.0 * t) + std::sin (TestSignals::twoPi * 330.0 * t + ch)
                                         + std::sin (TestSignals::twoPi * 440.0 * t)));
            }
        return b;
    }

    class WholePluginTest : public ::testing::Test
    {
    protected:
        /** Renders through the VST3 in 32-bit float and returns the output and the report. */
        juce::AudioBuffer<float> render (const juce::AudioBuffer<double>& input, const juce::StringArray& extra,
                                         juce::var* report = nullptr)
        {
            const auto in = host.file ("in.wav");
            const auto out = host.file ("out.wav");
            out.deleteFile();
            HostProcess::writeWav (in, toFloat (input), rate, 32);

            auto arguments = host.pluginArguments (HostProcess::Format::vst3);
            arguments.addArray ({ in.getFullPathName(), "-o", out.getFullPathName(), "--float", "--json" });
            arguments.addArray (extra);
            const auto run = host.run (arguments);
            EXPECT_EQ (run.exitCode, 0) << run.err;

            if (report != nullptr)
                *report = run.json();

            return HostProcess::readAudio (out);
        }

        HostProcess host;
    };

    double truePeakDb (const juce::AudioBuffer<float>& audio)
    {
        const ReferenceTruePeak reference;
        double peak = 0.0;
        const int n = audio.getNumSamples();
        std::vector<double> channel ((size_t) n);

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            for (int i = 0; i < n; ++i)
                channel[(size_t) i] = audio.getSample (ch, i);
            peak = std::max (peak, reference.measure (channel.data(), n));
        }

        return ReferenceTruePeak::toDb (peak);
    }
} // namespace

TEST_F (WholePluginTest, HardSignalsComeOutAtMostThreeQuartersOfADecibelOverTheCeilingInTruePeak)
{
    // The safety knee holds every 8x sample at the Ceiling; what the downsampling filter then
    // rebuilds between base-rate samples can rise a little above it. Measured with an
    // independent reconstruction: worst +0.64 dB, on square-wave bursts entering from silence
    // (clipped noise at +12 dB +0.62 dB); steady signals stay under the Ceiling once the
    // limiter has caught them. The bound keeps a margin so that a regression shows.
    const int n = (int) (3.0 * rate);
    auto noise = TestSignals::clippedNoise (2, n, 1.0);
    noise.applyGain (4.0);
    auto noiseBursts = noise;
    gate (noiseBursts, 24000, 480);
    auto squareBursts = square (1000.0, n);
    gate (squareBursts, 24000, 960);
    auto nyquistBursts = sine (21000.0, n);
    gate (nyquistBursts, 24000, 960);
    auto drums = TestSignals::loudProgramme (2, rate, 3.0);
    drums.applyGain (2.0);

    const struct
    {
        const char* name;
        juce::AudioBuffer<double> signal;
    } cases[] = {
        { "clipped noise +12 dB", noise },    { "clipped noise bursts", noiseBursts },
        { "square 1 kHz", square (1000.0, n) }, { "square bursts 1 kHz", squareBursts },
        { "square 7 kHz", square (7000.0, n) }, { "drum-like programme +6 dB", drums },
        { "sparse kicks", sparseKicks (n) },    { "sine 20 kHz full scale", sine (20000.0, n) },
        { "sine 22 kHz full scale", sine (22000.0, n) }, { "sine bursts 21 kHz", nyquistBursts },
    };

    const double ceilingDb = -1.0;
    double worst = -100.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto input = fromSilence (c.signal);
        const auto output = render (input, { "--set", "Ceiling=-1" });
        ASSERT_EQ (output.getNumSamples(), input.getNumSamples());
        const double overshoot = truePeakDb (output) - ceilingDb;
        std::printf ("  %-28s true peak %+.3f dB over the Ceiling\n", c.name, overshoot);
        worst = std::max (worst, overshoot);
        EXPECT_LE (overshoot, 0.75);
    }

    std::printf ("  worst true-peak overshoot: %+.3f dB\n", worst);
}

TEST_F (WholePluginTest, SteadyProgrammeSettlesAtCeilingMinusSixteenPerChannel)
{
    // The slow stage steers each channel's mean loudness to Ceiling - 16 LUFS; BS.1770 sums the
    // two channels, so a stereo meter reads 3.01 LU more.
    juce::var report;
    render (steadyChord (-12.0, (int) (30.0 * rate)), { "--set", "Ceiling=-2" }, &report);
    // The short-term reading in the report is its maximum, reached before the slow stage
    // has moved; the integrated value covers the whole render.
    EXPECT_NEAR ((double) report["outputIntegrated"], -2.0 - 16.0 + 3.01, 0.3);
}

TEST_F (WholePluginTest, HostBlockSizeDoesNotChangeTheSound)
{
    // The slow stage samples the loudness once per block, so only the first seconds, while it
    // rises, may differ a little; with Foresight 0 nothing else depends on the block length.
    const int n = (int) (10.0 * rate);
    const auto input = steadyChord (-12.0, n);
    const auto reference = render (input, { "--block", "512", "--set", "Foresight=0" });

    for (const auto* block : { "64", "4096" })
    {
        SCOPED_TRACE (block);
        const auto other = render (input, { "--block", block, "--set", "Foresight=0" });
        ASSERT_EQ (other.getNumSamples(), reference.getNumSamples());

        double wholeDb = 0.0, settledDb = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const double a = reference.getSample (ch, i), b = other.getSample (ch, i);
                if (std::abs (a) < 0.01)
                    continue;
                const double differenceDb = std::abs (20.0 * std::log10 (std::abs (b / a)));
                wholeDb = std::max (wholeDb, differenceDb);
                if (i >= 4 * (int) rate)
                    settledDb = std::max (settledDb, differenceDb);
            }

        EXPECT_LT (wholeDb, 0.15);
        EXPECT_LT (settledDb, 0.01);
    }
}

TEST_F (WholePluginTest, BypassKeepsTheCompensatedOutputInTime)
{
    // The host compensates the reported latency, so a bypassed impulse must leave exactly
    // where it entered, and a processed one within a fraction of a sample of it.
    constexpr int length = 8192, at = 3000;
    juce::AudioBuffer<double> impulse (2, length);
    impulse.clear();
    impulse.setSample (0, at, 0.25);
    impulse.setSample (1, at, 0.25);

    const auto bypassed = render (impulse, { "--set", "Bypass=1" });
    ASSERT_EQ (bypassed.getNumSamples(), length);
    for (int i = 0; i < length; ++i)
        ASSERT_EQ (bypassed.getSample (0, i), i == at ? 0.25f : 0.0f) << "sample " << i;

    const auto processed = render (impulse, {});
    ASSERT_EQ (processed.getNumSamples(), length);
    double moment = 0.0, sum = 0.0;
    for (int i = 0; i < length; ++i)
    {
        moment += (i - at) * (double) processed.getSample (0, i);
        sum += processed.getSample (0, i);
    }
    EXPECT_NEAR (moment / sum, 0.0, 0.6);
}

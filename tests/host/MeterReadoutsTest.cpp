#include "HostProcess.h"

#include <gtest/gtest.h>

#include <cmath>

// The loudness maxima the host reports, against EBU Tech 3341's expected readings: a
// maximum counts a readout only once its window is full, as every EBU-compliant meter does.

namespace
{
using Format = HostProcess::Format;

/** A 1-kHz stereo sine in repeated pairs of steps: seconds at -20 dBFS, then at -30 dBFS. */
juce::AudioBuffer<float> alternatingTone (double loudSeconds, double quietSeconds, int repeats)
{
    constexpr double rate = 48000.0;
    const auto loud = static_cast<int> (std::lround (loudSeconds * rate));
    const auto period = loud + static_cast<int> (std::lround (quietSeconds * rate));
    juce::AudioBuffer<float> audio (2, period * repeats);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const auto amplitude = i % period < loud ? 0.1 : std::sqrt (0.001);
        const auto x = static_cast<float> (amplitude *
                                           std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / rate));
        audio.setSample (0, i, x);
        audio.setSample (1, i, x);
    }
    return audio;
}

class MeterReadoutsTest : public ::testing::TestWithParam<Format>
{
protected:
    juce::var render (const juce::AudioBuffer<float>& audio)
    {
        const auto input = host.file ("tone.wav");
        HostProcess::writeWav (input, audio, 48000.0, 32);
        auto arguments = host.pluginArguments (GetParam());
        // Energy and Foresight 0: the plug-in leaves a tone this quiet as it is.
        arguments.addArray ({ input.getFullPathName(), "-o", host.file ("out.wav").getFullPathName(), "--set",
                              "Energy=0", "--set", "Foresight=0", "--json" });
        const auto run = host.run (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.err;
        return run.json();
    }

    HostProcess host;
};
} // namespace

TEST_P (MeterReadoutsTest, MaximaMatchEbuCasesNineAndTwelve)
{
    // Case 9: 20 x (1.34 s at -20 dBFS, 1.66 s at -30 dBFS); every full 3-s window holds one
    // of each, so the short-term loudness reads -23.0 throughout. Case 12: 25 x (0.18 s,
    // 0.22 s) does the same for the momentary 400 ms. The first blocks alone read -20.
    const auto case9 = render (alternatingTone (1.34, 1.66, 20));
    EXPECT_NEAR (static_cast<double> (case9["outputShortTerm"]), -23.0, 0.1);

    const auto case12 = render (alternatingTone (0.18, 0.22, 25));
    EXPECT_NEAR (static_cast<double> (case12["outputMomentary"]), -23.0, 0.1);
}

TEST_P (MeterReadoutsTest, ARenderShorterThanAWindowHasNoMaximum)
{
    const auto report = render (alternatingTone (0.3, 0.0, 1));
    EXPECT_TRUE (report["outputMomentary"].isVoid()) << juce::JSON::toString (report["outputMomentary"]);
    EXPECT_TRUE (report["outputShortTerm"].isVoid());
}

// Direct: the plug-in's own meters; VST3: the host's meter engine on the plug-in's output.
INSTANTIATE_TEST_SUITE_P (Formats, MeterReadoutsTest, ::testing::Values (Format::direct, Format::vst3),
                          HostProcess::testNameOf);

/*
 * Checks how channel layouts affect metering and gain, by running tones or programme through a
 * fresh processor and comparing readouts or levels. The helpers put a tone on a single channel and
 * read its loudness with the 5.1 reference on or off, so a difference between two readings comes
 * from the fold-down alone.
 */
#include "tests/engine/AudioTestHelpers.h"
#include "tests/engine/PluginProcessorInspector.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
// Level of the mean square from start to the end, so a sine of amplitude 0.5 reads -9.03 dB. The
// start must lie before the end of the buffer, and pure silence gives minus infinity.
double rmsDb (const juce::AudioBuffer<double>& b, int channel, int start)
{
    double sum = 0.0;
    for (int i = start; i < b.getNumSamples(); ++i)
        sum += b.getSample (channel, i) * b.getSample (channel, i);
    return 10.0 * std::log10 (sum / (b.getNumSamples() - start));
}

/** A 997 Hz sine on one channel of the layout, silence elsewhere. */
juce::AudioBuffer<double> toneOn (int numChannels, int channel, double amplitude, int samples)
{
    juce::AudioBuffer<double> b (numChannels, samples);
    b.clear();
    for (int i = 0; i < samples; ++i)
        b.setSample (channel, i, amplitude * std::sin (TestSignals::twoPi * 997.0 * i / 48000.0));
    return b;
}

// Each reading has its own processor, with the reference set before the first block, so no earlier
// loudness carries over. One second of tone more than fills the 400 ms momentary window.
float momentaryWithReference (const juce::AudioChannelSet& set, int channel, bool reference51)
{
    ProcessorHarness h (set);
    h.processor->setMeterReference51 (reference51);
    auto b = toneOn (set.size(), channel, 0.1, 48000);
    h.run (b);
    return h.processor->meters.readouts().outputMomentary.load();
}
} // namespace

TEST (PluginProcessorLayouts, FivePointOneIgnoresTheFoldDownReference)
{
    ProcessorHarness h (juce::AudioChannelSet::create5point1());
    h.processor->setMeterReference51 (true);
    EXPECT_FALSE (h.processor->meterReference51.load());

    // A change of reference would start loudness afresh and cancel Match, asking the editor to
    // switch it off; this one changes nothing.
    auto b = toneOn (6, 4, 0.1, 24000);
    h.run (b);
    EXPECT_FALSE (h.processor->meters.readouts().matchOffRequest.load());
    // Exact equality is intended: if the request is ignored, both runs do the same arithmetic.
    EXPECT_EQ (momentaryWithReference (juce::AudioChannelSet::create5point1(), 4, true),
               momentaryWithReference (juce::AudioChannelSet::create5point1(), 4, false));
}

TEST (PluginProcessorLayouts, SevenOneFourMetersItsFoldDownWhenAsked)
{
    const auto set = juce::AudioChannelSet::create7point1point4();
    const int topFrontLeft = set.getChannelIndexForType (juce::AudioChannelSet::topFrontLeft);
    const int left = set.getChannelIndexForType (juce::AudioChannelSet::left);

    // A front channel is folded at unity, a top-front channel at -3 dB into L.
    EXPECT_NEAR (momentaryWithReference (set, left, true), momentaryWithReference (set, left, false), 0.01f);
    // A fold at -3 dB multiplies by about 0.7071, and 20 log10 of that is -3.01.
    EXPECT_NEAR (momentaryWithReference (set, topFrontLeft, true) -
                     momentaryWithReference (set, topFrontLeft, false),
                 -3.01f, 0.02f);

    ProcessorHarness h (set);
    h.processor->setMeterReference51 (true);
    auto b = toneOn (set.size(), topFrontLeft, 0.1, 4800);
    h.run (b);
    EXPECT_TRUE (h.processor->meters.readouts().matchOffRequest.load()) << "the reference changed";
}

TEST (PluginProcessorLayouts, LfeGetsNeitherTheLimiterNorTheSlowGain)
{
    for (const auto& set :
         { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create7point1point4() })
    {
        SCOPED_TRACE (set.getDescription());
        ProcessorHarness h (set);
        h.processor->setMeterReference51 (true);
        const int channels = set.size();
        const int lfe = set.getChannelIndexForType (juce::AudioChannelSet::LFE);

        // Loud programme everywhere but the LFE, which carries a steady 40 Hz tone at -6 dBFS.
        auto b = TestSignals::loudProgramme (channels, 48000.0, 8.0);
        // Overwrites the programme on the LFE, and the copy taken next keeps the input, since the
        // run replaces the buffer's content.
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (lfe, i, 0.5 * std::sin (TestSignals::twoPi * 40.0 * i / 48000.0));
        const auto input = b;

        h.run (b);
        const int settled = 4 * 48000;
        // Without this the LFE check could pass merely because no gain was being applied anywhere.
        ASSERT_GT (inspect (*h.processor).currentTargetDb, 3.0f) << "the slow stage must be working";

        // Levels are compared, not samples, so the path's delay doesn't matter: the four seconds
        // measured hold 160 periods of 40 Hz.
        EXPECT_NEAR (rmsDb (b, lfe, settled), rmsDb (input, lfe, settled), 0.01);
        EXPECT_LT (rmsDb (b, 0, settled), rmsDb (input, 0, settled) - 3.0);
    }
}

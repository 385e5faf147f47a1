#include "MeterTestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace MeterTestSignals;

namespace
{
struct MeterEngineLoudness : public ::testing::Test
{
    MeterEngine meters;

    void prepare (const juce::AudioChannelSet& set, double sampleRate = 48000.0, int blockSize = 512)
    {
        meters.prepareMeters (sampleRate, 8.0 * sampleRate, layoutFor (set), blockSize);
    }

    void feed (const juce::AudioBuffer<double>& signal) { Feeder{ meters }.run (signal); }

    /** A 997 Hz sine on channels 0 and 1, at one level into the input's loudness and at another
        into the output's, in host blocks as the callback feeds them. */
    void feedInputAndOutput (int numChannels, double inputDbfs, double outputDbfs, double seconds)
    {
        const auto input = tone (numChannels, { 0, 1 }, inputDbfs, seconds);
        const auto output = tone (numChannels, { 0, 1 }, outputDbfs, seconds);
        for (int start = 0; start < input.getNumSamples(); start += 512)
        {
            const int n = std::min (512, input.getNumSamples() - start);
            juce::AudioBuffer<double> in (const_cast<double* const*> (input.getArrayOfReadPointers()),
                                          numChannels, start, n);
            juce::AudioBuffer<double> out (const_cast<double* const*> (output.getArrayOfReadPointers()),
                                           numChannels, start, n);
            meters.processInputLoudness (in, n);
            meters.processOutputLoudness (out, n);
        }
    }

    /** A 997 Hz sine at the given level on the given channels, silence elsewhere. */
    static juce::AudioBuffer<double> tone (int numChannels, std::initializer_list<int> channels, double dbfs,
                                           double seconds, double sampleRate = 48000.0)
    {
        juce::AudioBuffer<double> b (numChannels, (int) (seconds * sampleRate));
        b.clear();
        for (int ch : channels)
            fillSine (b, ch, 997.0, sampleRate, gainOf (dbfs));
        return b;
    }
};
} // namespace

// At 997 Hz the K-weighting adds about 0.69 dB, which the 0.691 offset takes away again: a
// -20 dBFS sine reads -23.0 LUFS per channel, and channels add in power with weight 1.0.
TEST_F (MeterEngineLoudness, SineAtMinus20ReadsMinus23PerChannelAndChannelsAddInPower)
{
    struct Case
    {
        juce::AudioChannelSet set;
        std::initializer_list<int> channels;
        double expected;
    };
    const Case cases[] = {
        { juce::AudioChannelSet::mono(), { 0 }, -23.0 },
        { juce::AudioChannelSet::stereo(), { 0 }, -23.0 },
        { juce::AudioChannelSet::stereo(), { 0, 1 }, -23.0 + 3.0103 },
        // Surround channels count 1.0 as well, not BS.1770's 1.41.
        { juce::AudioChannelSet::create5point1(), { 4, 5 }, -23.0 + 3.0103 },
    };

    for (const auto& c : cases)
    {
        prepare (c.set);
        feed (tone (c.set.size(), c.channels, -20.0, 5.0));
        SCOPED_TRACE (c.set.getDescription().toStdString());
        EXPECT_NEAR (meters.readouts().outputMomentary.load(), c.expected, 0.02);
        EXPECT_NEAR (meters.readouts().outputShortTerm.load(), c.expected, 0.02);
        EXPECT_NEAR (meters.readouts().outputIntegrated.load(), c.expected, 0.02);
        EXPECT_NEAR (meters.readouts().inputIntegrated.load(), c.expected, 0.02);
    }
}

TEST_F (MeterEngineLoudness, LfeNeverCounts)
{
    const auto set = juce::AudioChannelSet::create5point1();
    prepare (set);
    const int lfe = set.getChannelIndexForType (juce::AudioChannelSet::LFE);
    feed (tone (set.size(), { lfe }, 0.0, 2.0));
    EXPECT_EQ (meters.readouts().outputMomentary.load(), -140.0f);
    EXPECT_EQ (meters.readouts().outputIntegrated.load(), -140.0f);
}

TEST_F (MeterEngineLoudness, SilenceKeepsEveryReadoutAtItsFloor)
{
    prepare (juce::AudioChannelSet::stereo());
    juce::AudioBuffer<double> silence (2, 48000 * 5);
    silence.clear();
    feed (silence);

    for (const auto* readout :
         { &meters.readouts().outputMomentary, &meters.readouts().outputShortTerm,
           &meters.readouts().outputIntegrated, &meters.readouts().inputIntegrated,
           &meters.readouts().truePeakDb, &meters.readouts().samplePeakDb, &meters.readouts().trimPeakDb,
           &meters.readouts().lfePeakDb, &meters.readouts().inputPeakHoldDb[0],
           &meters.readouts().inputPeakHoldDb[1] })
        EXPECT_EQ (readout->load(), -140.0f);
    EXPECT_EQ (meters.readouts().loudnessRangeLu.load(), 0.0f);
    EXPECT_EQ (meters.readouts().correlation.load(), 1.0f);
    EXPECT_FALSE (meters.readouts().hasBothIntegrated());
    EXPECT_FALSE (meters.readouts().overFlag.load());
    EXPECT_TRUE (std::isnan (meters.readouts().matchDifference()));
    EXPECT_EQ (meters.readouts().peakToLoudnessRatio(), 0.0f);
}

// Ten seconds at -20 dBFS then ten at a quieter level: below -70 LUFS, or more than 10 LU below
// the gated average, the quiet part stays out; a part within the gate is averaged in power. The
// three gating blocks across the step weigh in too (about 0.07 LU), hence the tolerance; a
// failing gate would be off by about 3 LU.
TEST_F (MeterEngineLoudness, GatesKeepQuietPassagesOutOfTheIntegratedValue)
{
    struct Case
    {
        double quietDbfs;
        double expected;
    };
    const double loud = -23.0;
    const Case cases[] = {
        { -80.0, loud }, // absolute gate
        { -36.0, loud }, // relative gate
        { -28.0,
          10.0 * std::log10 ((std::pow (10.0, loud / 10) + std::pow (10.0, -31.0 / 10)) / 2) }, // within
    };

    for (const auto& c : cases)
    {
        prepare (juce::AudioChannelSet::mono());
        juce::AudioBuffer<double> signal (1, 48000 * 20);
        fillSine (signal, 0, 997.0, 48000.0, gainOf (-20.0), 0.0, 0, 48000 * 10);
        fillSine (signal, 0, 997.0, 48000.0, gainOf (c.quietDbfs), 0.0, 48000 * 10, 48000 * 10);
        feed (signal);
        SCOPED_TRACE (c.quietDbfs);
        EXPECT_NEAR (meters.readouts().outputIntegrated.load(), c.expected, 0.1);
    }
}

TEST_F (MeterEngineLoudness, LoudnessRangeIsZeroForTheFirstThreeSecondsAndForASteadyTone)
{
    prepare (juce::AudioChannelSet::stereo());
    const auto signal = tone (2, { 0, 1 }, -20.0, 20.0);
    Feeder{ meters }.run (signal,
                          [&] (int fed)
                          {
                              if (fed < 3 * 48000)
                              {
                                  EXPECT_EQ (meters.readouts().loudnessRangeLu.load(), 0.0f);
                              }
                          });
    EXPECT_NEAR (meters.readouts().loudnessRangeLu.load(), 0.0f, 0.01);
}

// One short-term value a second from the third second on, and two are the fewest the range
// reads: on a level rising 1 dB a second, where every new value widens the range, it moves in
// the host blocks that complete the 4th, 5th, ... 20th second and in no other.
TEST_F (MeterEngineLoudness, LoudnessRangeTakesOneShortTermValueASecondFromTheThirdSecondOn)
{
    prepare (juce::AudioChannelSet::stereo());
    juce::AudioBuffer<double> signal (2, 48000 * 20);
    for (int i = 0; i < signal.getNumSamples(); ++i)
    {
        const double x = gainOf (-40.0 + i / 48000.0) * std::sin (2.0 * pi * 997.0 * i / 48000.0);
        signal.setSample (0, i, x);
        signal.setSample (1, i, x);
    }

    std::vector<int> movedAt; // samples fed when the range had moved
    float last = 0.0f;
    Feeder{ meters }.run (signal,
                          [&] (int fed)
                          {
                              const float range = meters.readouts().loudnessRangeLu.load();
                              if (range != last)
                                  movedAt.push_back (fed);
                              last = range;
                          });

    ASSERT_EQ (movedAt.size(), 17u);
    for (size_t k = 0; k < movedAt.size(); ++k)
    {
        const int secondEnd = (4 + (int) k) * 48000;
        EXPECT_TRUE (movedAt[k] >= secondEnd && movedAt[k] - 512 < secondEnd) << "move " << k;
    }
}

// Thirty seconds at each of two levels 10 dB apart: the 10th and 95th percentiles of the
// short-term values fall on the two plateaus.
TEST_F (MeterEngineLoudness, LoudnessRangeOfTwoPlateausIsTheirDifference)
{
    prepare (juce::AudioChannelSet::stereo());
    juce::AudioBuffer<double> signal (2, 48000 * 60);
    for (int ch = 0; ch < 2; ++ch)
    {
        fillSine (signal, ch, 997.0, 48000.0, gainOf (-20.0), 0.0, 0, 48000 * 30);
        fillSine (signal, ch, 997.0, 48000.0, gainOf (-30.0), 0.0, 48000 * 30, 48000 * 30);
    }
    feed (signal);
    EXPECT_NEAR (meters.readouts().loudnessRangeLu.load(), 10.0, 0.05);
}

//==================================================================================================
// Match

TEST_F (MeterEngineLoudness, MatchBeforeAnyIntegratedValueSwitchesItselfOff)
{
    prepare (juce::AudioChannelSet::stereo());
    std::atomic<float> matchState{ 0.0f };
    feedInputAndOutput (2, -20.0, -14.0, 4.0);
    meters.setMatch (1.0f, matchState);
    ASSERT_LT (meters.readouts().matchGainProcessed.load(), -1.0f);

    // The gains learnt before stay until Match is switched on again without an integrated value.
    meters.resetIntegratedLoudness (false);
    ASSERT_LT (meters.readouts().matchGainProcessed.load(), -1.0f);
    meters.setMatch (1.0f, matchState);
    EXPECT_EQ (matchState.load(), 0.0f);
    EXPECT_EQ (meters.readouts().matchGainProcessed.load(), 0.0f);
    EXPECT_EQ (meters.readouts().matchGainBypassed.load(), 0.0f);
    EXPECT_TRUE (meters.readouts().matchOffRequest.load());
}

// The input is measured at one level and the processed output at another; Match turns the
// louder side down by 18 tanh(d / 18) dB, d = input - output.
TEST_F (MeterEngineLoudness, MatchGainsFollowTheMeasuredDifference)
{
    struct Case
    {
        double inputDbfs, outputDbfs;
        float processed, bypassed;
    };
    const Case cases[] = {
        { -20.0, -14.0, -5.787f, 0.0f },
        { -14.0, -10.0, -3.9354f, 0.0f },
        { -10.0, -14.0, 0.0f, -3.9354f },
    };

    for (const auto& c : cases)
    {
        prepare (juce::AudioChannelSet::stereo());
        feedInputAndOutput (2, c.inputDbfs, c.outputDbfs, 4.0);

        std::atomic<float> matchState{ 0.0f };
        meters.setMatch (1.0f, matchState);
        SCOPED_TRACE (c.inputDbfs);
        EXPECT_EQ (matchState.load(), 1.0f);
        EXPECT_FALSE (meters.readouts().matchOffRequest.load());
        EXPECT_NEAR (meters.readouts().matchDifference(), c.inputDbfs - c.outputDbfs, 1e-3);
        EXPECT_NEAR (meters.readouts().matchGainProcessed.load(), c.processed, 2e-3);
        EXPECT_NEAR (meters.readouts().matchGainBypassed.load(), c.bypassed, 2e-3);

        meters.setMatch (0.0f, matchState);
        EXPECT_EQ (matchState.load(), 0.0f);
        EXPECT_EQ (meters.readouts().matchGainProcessed.load(), 0.0f);
        EXPECT_EQ (meters.readouts().matchGainBypassed.load(), 0.0f);
    }
}

TEST_F (MeterEngineLoudness, ResettingTheIntegratedValueRestartsItAndCancelsMatch)
{
    prepare (juce::AudioChannelSet::stereo());
    std::atomic<float> matchState{ 0.0f };
    feedInputAndOutput (2, -20.0, -14.0, 4.0);
    meters.setMatch (1.0f, matchState);
    ASSERT_LT (meters.readouts().matchGainProcessed.load(), -1.0f);
    feed (tone (2, { 0, 1 }, -20.0, 6.0));

    meters.resetIntegratedLoudness (true);
    EXPECT_EQ (meters.readouts().outputIntegrated.load(), -140.0f);
    EXPECT_EQ (meters.readouts().inputIntegrated.load(), -140.0f);
    EXPECT_EQ (meters.readouts().matchGainProcessed.load(), 0.0f);
    EXPECT_TRUE (meters.readouts().matchOffRequest.load());

    // Only what follows the reset counts, apart from the 300 ms of the momentary window that
    // reach back before it (about +0.1 LU here; the old ten seconds would add about 7 LU).
    feed (tone (2, { 0, 1 }, -30.0, 60.0));
    EXPECT_NEAR (meters.readouts().outputIntegrated.load(), -33.0 + 3.0103 + 0.1, 0.05);
    EXPECT_NEAR (meters.readouts().inputIntegrated.load(), -33.0 + 3.0103 + 0.1, 0.05);
}

TEST_F (MeterEngineLoudness, SwitchingTheFoldDownReferenceStartsLoudnessAfreshAndCancelsMatch)
{
    const auto set = juce::AudioChannelSet::create7point1point4();
    prepare (set);
    std::atomic<float> matchState{ 0.0f };
    feedInputAndOutput (set.size(), -14.0, -20.0, 5.0);
    meters.setMatch (1.0f, matchState);
    ASSERT_LT (meters.readouts().matchGainBypassed.load(), -1.0f);
    ASSERT_GT (meters.readouts().outputIntegrated.load(), -30.0f);

    meters.setRequestedReference51 (1);
    juce::AudioBuffer<double> foldDown (6, 512);
    foldDown.clear();
    meters.processOutputLoudness (foldDown, 512);

    for (const auto* readout : { &meters.readouts().outputMomentary, &meters.readouts().outputShortTerm,
                                 &meters.readouts().outputIntegrated, &meters.readouts().inputIntegrated })
        EXPECT_EQ (readout->load(), -140.0f);
    EXPECT_EQ (meters.readouts().loudnessRangeLu.load(), 0.0f);
    EXPECT_EQ (meters.readouts().matchGainBypassed.load(), 0.0f);
    EXPECT_TRUE (meters.readouts().matchOffRequest.load());

    // The fold-down counts L, R, C, Ls and Rs with weight 1.0 and leaves the LFE out. Ten LU
    // below the layout's own loudness before the switch, it reads a steady range: the short-term
    // values from before are gone.
    juce::AudioBuffer<double> fold (6, 48000 * 5);
    fold.clear();
    fillSine (fold, 0, 997.0, 48000.0, gainOf (-30.0));
    fillSine (fold, 3, 997.0, 48000.0, gainOf (0.0));
    fillSine (fold, 4, 997.0, 48000.0, gainOf (-30.0));
    for (int start = 0; start < fold.getNumSamples(); start += 512)
    {
        const int n = std::min (512, fold.getNumSamples() - start);
        juce::AudioBuffer<double> block (const_cast<double* const*> (fold.getArrayOfReadPointers()), 6, start,
                                         n);
        meters.processOutputLoudness (block, n);
    }
    EXPECT_NEAR (meters.readouts().outputIntegrated.load(), -33.0 + 3.0103, 0.02);
    EXPECT_NEAR (meters.readouts().loudnessRangeLu.load(), 0.0f, 0.05) << "about 8.5 LU with the old values";
}

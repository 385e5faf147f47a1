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
        EXPECT_NEAR (meters.outputMomentary.load(), c.expected, 0.02);
        EXPECT_NEAR (meters.outputShortTerm.load(), c.expected, 0.02);
        EXPECT_NEAR (meters.outputIntegrated.load(), c.expected, 0.02);
        EXPECT_NEAR (meters.inputIntegrated.load(), c.expected, 0.02);
    }
}

TEST_F (MeterEngineLoudness, LfeNeverCounts)
{
    const auto set = juce::AudioChannelSet::create5point1();
    prepare (set);
    const int lfe = set.getChannelIndexForType (juce::AudioChannelSet::LFE);
    feed (tone (set.size(), { lfe }, 0.0, 2.0));
    EXPECT_EQ (meters.outputMomentary.load(), -140.0f);
    EXPECT_EQ (meters.outputIntegrated.load(), -140.0f);
}

TEST_F (MeterEngineLoudness, SilenceKeepsEveryReadoutAtItsFloor)
{
    prepare (juce::AudioChannelSet::stereo());
    juce::AudioBuffer<double> silence (2, 48000 * 5);
    silence.clear();
    feed (silence);

    for (const auto* readout :
         { &meters.outputMomentary, &meters.outputShortTerm, &meters.outputIntegrated,
           &meters.inputIntegrated, &meters.truePeakDb, &meters.samplePeakDb, &meters.trimPeakDb,
           &meters.lfePeakDb, &meters.inputPeakHoldDb[0], &meters.inputPeakHoldDb[1] })
        EXPECT_EQ (readout->load(), -140.0f);
    EXPECT_EQ (meters.loudnessRangeLu.load(), 0.0f);
    EXPECT_EQ (meters.correlation.load(), 1.0f);
    EXPECT_EQ (meters.outputGatedCount.load(), 0);
    EXPECT_EQ (meters.inputGatedCount.load(), 0);
    EXPECT_FALSE (meters.overFlag.load());
    EXPECT_TRUE (std::isnan (meters.matchDifference()));
    EXPECT_EQ (meters.peakToLoudnessRatio(), 0.0f);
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
        EXPECT_NEAR (meters.outputIntegrated.load(), c.expected, 0.1);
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
                                  EXPECT_EQ (meters.loudnessRangeLu.load(), 0.0f);
                              }
                          });
    EXPECT_NEAR (meters.loudnessRangeLu.load(), 0.0f, 0.01);
    EXPECT_EQ ((int) meters.shortTermHistory.size(), 18); // once a second from the 3rd second on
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
    EXPECT_NEAR (meters.loudnessRangeLu.load(), 10.0, 0.05);
}

// The relative gate of the range is the arithmetic mean of the loudness values minus 20 LU. With
// half the values at -10 and half at -36 LUFS that mean is -23, so -36 stays in (a power mean near
// -13 would have left it out and given 0).
TEST_F (MeterEngineLoudness, LoudnessRangeGatesAtTheArithmeticMeanOfItsValues)
{
    struct Case
    {
        std::vector<double> history;
        double expected;
    };
    std::vector<double> split;
    for (int i = 0; i < 100; ++i)
        split.push_back (i % 2 == 0 ? -10.0 : -36.0);
    std::vector<double> ramp; // -40 ... -21 LUFS in 1-LU steps, plus values the gates drop
    for (int i = 0; i < 20; ++i)
        ramp.push_back (-40.0 + i);
    ramp.push_back (-75.0);
    ramp.push_back (-90.0);
    // Mean of the ramp -30.5: the relative gate -50.5 keeps all 20; P10 = -38.1, P95 = -21.95.
    const Case cases[] = {
        { split, 26.0 },           { ramp, 16.15 }, { { -20.0 }, 0.0 }, // one value
        { { -75.0, -80.0 }, 0.0 },                                      // nothing above -70
        { { -71.0, -20.0 }, 0.0 },                                      // one above -70
    };

    prepare (juce::AudioChannelSet::stereo());
    for (const auto& c : cases)
    {
        meters.shortTermHistory = c.history;
        meters.computeLoudnessRange();
        EXPECT_NEAR (meters.loudnessRangeLu.load(), c.expected, 1e-5);
    }
}

TEST_F (MeterEngineLoudness, InterpolatedPercentileInterpolatesBetweenNeighbours)
{
    const std::vector<double> v{ 1.0, 2.0, 4.0, 8.0 };
    EXPECT_DOUBLE_EQ (MeterEngine::interpolatedPercentile (v, 0.0), 1.0);
    EXPECT_DOUBLE_EQ (MeterEngine::interpolatedPercentile (v, 0.5), 3.0);
    EXPECT_DOUBLE_EQ (MeterEngine::interpolatedPercentile (v, 0.95), 4.0 + 0.85 * 4.0);
    EXPECT_DOUBLE_EQ (MeterEngine::interpolatedPercentile (v, 1.0), 8.0);
    EXPECT_DOUBLE_EQ (MeterEngine::interpolatedPercentile ({ 5.0 }, 0.3), 5.0);
}

// Past the exact lists' caps (an hour of gating blocks, ten hours of range values) the meter
// goes on from histograms of 0.01 LU: the readouts must stay those of the whole list.
TEST_F (MeterEngineLoudness, IntegratedAndRangeFollowTheProgrammePastTheirListsCaps)
{
    prepare (juce::AudioChannelSet::stereo());

    // Ten hours of range values already, spread over -31 ... -19 LUFS, with a few below the
    // absolute gate; then over an hour of blocks alternating between -12 and -9 LUFS.
    std::vector<double> history;
    for (int i = 0; i < MeterEngine::maxHistory; ++i)
        history.push_back (i % 97 == 0 ? -80.0 : -31.0 + 0.01 * (double) ((i * 37) % 1201));
    meters.shortTermHistory = history;

    std::vector<double> gated; // every gating block, as BS.1770 takes them: the momentary mean squares
    std::vector<double> ring;
    const auto meanSquareOf = [] (double lufs) { return std::pow (10.0, (lufs + 0.691) / 10.0); };

    for (int b = 0; b < MeterEngine::maxHistory + 6000; ++b)
    {
        const double meanSquare = meanSquareOf ((b / 50) % 2 == 0 ? -12.0 : -9.0);
        meters.processLoudnessBlock (meanSquare);

        ring.push_back (meanSquare);
        if (ring.size() >= 4)
            gated.push_back ((ring[ring.size() - 1] + ring[ring.size() - 2] + ring[ring.size() - 3] +
                              ring[ring.size() - 4]) /
                             4.0);
        if (b % 10 == 9 && ring.size() >= 30)
        {
            double sum = 0.0;
            for (size_t k = ring.size() - 30; k < ring.size(); ++k)
                sum += ring[k];
            history.push_back (10.0 * std::log10 (sum / 30.0) - 0.691);
        }
    }
    ASSERT_TRUE (meters.shortTermHistory.empty() && meters.outputGatedBlocks.empty())
        << "both lists have moved into their histograms";

    // The whole lists' figures, computed plainly.
    double sum = 0.0;
    for (const double g : gated)
        sum += g;
    const double threshold = sum / (double) gated.size() * std::pow (10.0, -1.0);
    double gatedSum = 0.0;
    int gatedCount = 0;
    for (const double g : gated)
        if (g >= threshold)
        {
            gatedSum += g;
            ++gatedCount;
        }
    EXPECT_NEAR (meters.outputIntegrated.load(), 10.0 * std::log10 (gatedSum / gatedCount) - 0.691, 0.01);

    std::vector<double> kept;
    double total = 0.0;
    for (const double v : history)
        if (v > -70.0)
        {
            kept.push_back (v);
            total += v;
        }
    std::vector<double> relative;
    for (const double v : kept)
        if (v >= total / (double) kept.size() - 20.0)
            relative.push_back (v);
    std::sort (relative.begin(), relative.end());
    const double range = MeterEngine::interpolatedPercentile (relative, 0.95) -
                         MeterEngine::interpolatedPercentile (relative, 0.10);
    EXPECT_GT (range, 15.0);
    EXPECT_NEAR (meters.loudnessRangeLu.load(), range, 0.01);

    // A reset empties the histograms as it does the lists.
    meters.resetIntegratedLoudness (false);
    meters.resetLoudnessRange();
    meters.processOutputLoudness (juce::AudioBuffer<double> (2, 0), 0);
    EXPECT_TRUE (meters.outputGatedHistogram.isEmpty());
    EXPECT_TRUE (meters.shortTermHistogram.isEmpty());
    EXPECT_EQ (meters.outputIntegrated.load(), -140.0f);
    EXPECT_EQ (meters.loudnessRangeLu.load(), 0.0f);
}

//==================================================================================================
// Match

TEST_F (MeterEngineLoudness, MatchBeforeAnyIntegratedValueSwitchesItselfOff)
{
    prepare (juce::AudioChannelSet::stereo());
    std::atomic<float> matchState{ 1.0f };
    meters.matchGainProcessed = -3.0f;
    meters.setMatch (1.0f, matchState);
    EXPECT_EQ (matchState.load(), 0.0f);
    EXPECT_EQ (meters.matchGainProcessed.load(), 0.0f);
    EXPECT_EQ (meters.matchGainBypassed.load(), 0.0f);
    EXPECT_TRUE (meters.matchOffRequest.load());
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
        const auto input = tone (2, { 0, 1 }, c.inputDbfs, 4.0);
        const auto output = tone (2, { 0, 1 }, c.outputDbfs, 4.0);
        for (int start = 0; start < input.getNumSamples(); start += 512)
        {
            const int n = std::min (512, input.getNumSamples() - start);
            juce::AudioBuffer<double> in (const_cast<double* const*> (input.getArrayOfReadPointers()), 2,
                                          start, n);
            juce::AudioBuffer<double> out (const_cast<double* const*> (output.getArrayOfReadPointers()), 2,
                                           start, n);
            meters.processInputLoudness (in, n);
            meters.processOutputLoudness (out, n);
        }

        std::atomic<float> matchState{ 0.0f };
        meters.setMatch (1.0f, matchState);
        SCOPED_TRACE (c.inputDbfs);
        EXPECT_EQ (matchState.load(), 1.0f);
        EXPECT_FALSE (meters.matchOffRequest.load());
        EXPECT_NEAR (meters.matchDifference(), c.inputDbfs - c.outputDbfs, 1e-3);
        EXPECT_NEAR (meters.matchGainProcessed.load(), c.processed, 2e-3);
        EXPECT_NEAR (meters.matchGainBypassed.load(), c.bypassed, 2e-3);

        meters.setMatch (0.0f, matchState);
        EXPECT_EQ (matchState.load(), 0.0f);
        EXPECT_EQ (meters.matchGainProcessed.load(), 0.0f);
        EXPECT_EQ (meters.matchGainBypassed.load(), 0.0f);
    }
}

TEST_F (MeterEngineLoudness, ResettingTheIntegratedValueRestartsItAndCancelsMatch)
{
    prepare (juce::AudioChannelSet::stereo());
    feed (tone (2, { 0, 1 }, -20.0, 10.0));
    meters.matchGainProcessed = -2.0f;

    meters.resetIntegratedLoudness (true);
    EXPECT_EQ (meters.outputIntegrated.load(), -140.0f);
    EXPECT_EQ (meters.inputIntegrated.load(), -140.0f);
    EXPECT_EQ (meters.matchGainProcessed.load(), 0.0f);
    EXPECT_TRUE (meters.matchOffRequest.load());

    // Only what follows the reset counts, apart from the 300 ms of the momentary window that
    // reach back before it (about +0.1 LU here; the old ten seconds would add about 7 LU).
    feed (tone (2, { 0, 1 }, -30.0, 60.0));
    EXPECT_NEAR (meters.outputIntegrated.load(), -33.0 + 3.0103 + 0.1, 0.05);
    EXPECT_NEAR (meters.inputIntegrated.load(), -33.0 + 3.0103 + 0.1, 0.05);
}

TEST_F (MeterEngineLoudness, SwitchingTheFoldDownReferenceStartsLoudnessAfreshAndCancelsMatch)
{
    const auto set = juce::AudioChannelSet::create7point1point4();
    prepare (set);
    feed (tone (set.size(), { 0, 1 }, -20.0, 5.0));
    meters.matchGainBypassed = -1.0f;
    ASSERT_GT (meters.outputIntegrated.load(), -30.0f);

    meters.setRequestedReference51 (1);
    juce::AudioBuffer<double> foldDown (6, 512);
    foldDown.clear();
    meters.processOutputLoudness (foldDown, 512);

    EXPECT_EQ (meters.appliedReference51, 1);
    for (const auto* readout : { &meters.outputMomentary, &meters.outputShortTerm, &meters.outputIntegrated,
                                 &meters.inputIntegrated })
        EXPECT_EQ (readout->load(), -140.0f);
    EXPECT_EQ (meters.loudnessRangeLu.load(), 0.0f);
    EXPECT_TRUE (meters.shortTermHistory.empty());
    EXPECT_EQ (meters.matchGainBypassed.load(), 0.0f);
    EXPECT_TRUE (meters.matchOffRequest.load());

    // The fold-down counts L, R, C, Ls and Rs with weight 1.0 and leaves the LFE out.
    juce::AudioBuffer<double> fold (6, 48000 * 3);
    fold.clear();
    fillSine (fold, 0, 997.0, 48000.0, gainOf (-20.0));
    fillSine (fold, 3, 997.0, 48000.0, gainOf (0.0));
    fillSine (fold, 4, 997.0, 48000.0, gainOf (-20.0));
    for (int start = 0; start < fold.getNumSamples(); start += 512)
    {
        const int n = std::min (512, fold.getNumSamples() - start);
        juce::AudioBuffer<double> block (const_cast<double* const*> (fold.getArrayOfReadPointers()), 6, start,
                                         n);
        meters.processOutputLoudness (block, n);
    }
    EXPECT_NEAR (meters.outputIntegrated.load(), -23.0 + 3.0103, 0.02);
}

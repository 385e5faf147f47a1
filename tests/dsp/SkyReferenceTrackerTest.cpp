/*
 * Feeds the tracker signals whose loudness can be worked out by hand, compares its readings, then
 * looks into its internal state. runSine sends a tone through process block by block, after which
 * loudnessLufs and levelDb are read. The tau tests call setTau, adaptTau and reset directly and
 * follow their effect on tau, tauTarget and meanSquareCoefficient. prepare comes before any check
 * of the coefficient, which depends on the sample rate.
 */
#include "engine/dsp/SkyReferenceTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
constexpr double twoPi = 6.283185307179586;

/** Runs seconds of a full-scale 997 Hz sine on the loudness channels (and loud noise on any
    LFE channel) through the tracker in blocks of 512. */
void runSine (SkyReferenceTracker& tracker, const ChannelLayoutInfo& layout, double rate, double seconds,
              double amplitude = 1.0)
{
    const int block = 512;
    juce::AudioBuffer<double> buffer (std::max (1, layout.numChannels), block);
    std::mt19937 random (3);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    const long total = (long) (seconds * rate);

    for (long done = 0; done < total; done += block)
    {
        // The last block is cut to what remains: 0.05 s at 44.1 kHz is 2205 samples, four blocks
        // of 512 and one of 157.
        const int n = (int) std::min<long> (block, total - done);
        for (int i = 0; i < n; ++i)
        {
            // Counting from done keeps the phase running across blocks. 512 samples at 48 kHz hold
            // 10.63 periods, so restarting at phase 0 would put a jump at every block boundary.
            const double x = amplitude * std::sin (twoPi * 997.0 * (double) (done + i) / rate);
            for (int ch : layout.loudnessChannels)
                buffer.setSample (ch, i, x);
            // Uniform noise has a mean square of 1/3 against the sine's 1/2. If the 5.1 mean took
            // in the LFE, the level would read (5 · 0.5 + 1/3) / 6 = 0.472, or -3.26 dB, well
            // outside the tolerance.
            for (int ch : layout.lfeChannels)
                buffer.setSample (ch, i, noise (random));
        }
        tracker.process (buffer, n);
    }
}
} // namespace

struct LayoutCase
{
    // Becomes part of the test's name, so it must be unique and free of spaces and punctuation.
    const char* name;
    ChannelLayoutInfo layout;
};

class SkyReferenceTrackerLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (SkyReferenceTrackerLayout, FullScaleSineReadsItsBs1770LoudnessAveragedOverChannels)
{
    // A 0 dBFS 997 Hz sine has a BS.1770 loudness of -3.01 LUFS per channel; the tracker takes
    // the mean over the loudness channels, so every layout reads the same, whatever the LFE does.
    const auto& layout = GetParam().layout;
    SkyReferenceTracker tracker;
    tracker.prepare (48000.0, layout);

    // At the initial tau of 1 s, 12 s leaves only e^-12 of the final mean square missing.
    runSine (tracker, layout, 48000.0, 12.0);

    EXPECT_NEAR (tracker.loudnessLufs(), -3.01, 0.01);
    EXPECT_NEAR (tracker.levelDb(), 10.0 * std::log10 (0.5), 0.01);
}

INSTANTIATE_TEST_SUITE_P (
    Layouts, SkyReferenceTrackerLayout,
    ::testing::Values (LayoutCase{ "mono", defaultChannelLayoutInfo (1) },
                       LayoutCase{ "stereo", defaultChannelLayoutInfo (2) },
                       LayoutCase{ "fivePointOne",
                                   channelLayoutInfoForSet (juce::AudioChannelSet::create5point1()) },
                       LayoutCase{ "sevenPointOnePointFour",
                                   channelLayoutInfoForSet (juce::AudioChannelSet::create7point1point4()) }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (SkyReferenceTracker, LoudnessRisesWithTheTimeConstantTau)
{
    // From silence, a one-pole mean square reaches 1 - 1/e of its final value after τ, and the
    // 50 ms level after 50 ms; in dB that is 10·log10(1 - 1/e) below the settled reading.
    const double below = 10.0 * std::log10 (1.0 - std::exp (-1.0));
    const auto layout = defaultChannelLayoutInfo (2);

    for (const float tau : { 0.3f, 2.0f })
    {
        SkyReferenceTracker tracker;
        tracker.prepare (48000.0, layout);
        tracker.setTau (tau);
        // Running for exactly tau stops the rise at 63.2 %, which is 1.99 dB short. Amplitude 0.1
        // settles at -23.01, so both runs should read about -25.0 LUFS.
        runSine (tracker, layout, 48000.0, tau, 0.1);
        EXPECT_NEAR (tracker.loudnessLufs(), -23.01 + below, 0.02) << "tau " << tau;
    }

    SkyReferenceTracker tracker;
    tracker.prepare (44100.0, layout);
    runSine (tracker, layout, 44100.0, 0.05, 0.1);
    EXPECT_NEAR (tracker.levelDb(), 10.0 * std::log10 (0.005) + below, 0.05);
}

TEST (SkyReferenceTracker, SilenceReadsTheFloors)
{
    SkyReferenceTracker tracker;
    // Both readings work before prepare too. The loudness floor is the -140 dB level floor plus
    // the -0.691 offset of BS.1770.
    EXPECT_FLOAT_EQ (tracker.loudnessLufs(), -140.691f);
    EXPECT_FLOAT_EQ (tracker.levelDb(), -140.0f);

    const auto layout = defaultChannelLayoutInfo (2);
    tracker.prepare (48000.0, layout);
    juce::AudioBuffer<double> silence (2, 4800);
    silence.clear();
    tracker.process (silence, 4800);
    EXPECT_FLOAT_EQ (tracker.loudnessLufs(), -140.691f);
    EXPECT_FLOAT_EQ (tracker.levelDb(), -140.0f);
}

TEST (SkyReferenceTracker, LayoutWithOnlyLfeMeasuresNothing)
{
    ChannelLayoutInfo lfeOnly;
    lfeOnly.numChannels = 1;
    lfeOnly.lfeChannels = { 0 };

    SkyReferenceTracker tracker;
    tracker.prepare (48000.0, lfeOnly);
    EXPECT_TRUE (tracker.filters.empty());
    // With no loudness channel there is nothing to average over, so the weight has to be 0 and not
    // the reciprocal of an empty count.
    EXPECT_EQ (tracker.channelWeight, 0.0);

    runSine (tracker, lfeOnly, 48000.0, 0.5);
    EXPECT_FLOAT_EQ (tracker.loudnessLufs(), -140.691f);
    EXPECT_FLOAT_EQ (tracker.levelDb(), -140.0f);
}

TEST (SkyReferenceTracker, SetTauClampsAndIgnoresTheCurrentValue)
{
    SkyReferenceTracker tracker;
    tracker.prepare (48000.0, defaultChannelLayoutInfo (2));

    struct Case
    {
        float requested, expected;
    };
    // The order matters: the last request, -1, leaves tau at 0.3f, and the no-change check below
    // relies on that value.
    for (const auto c : { Case{ 5.0f, 3.0f }, Case{ 0.1f, 0.3f }, Case{ 1.7f, 1.7f }, Case{ -1.0f, 0.3f } })
    {
        tracker.setTau (c.requested);
        EXPECT_EQ (tracker.tau.load(), (double) c.expected);
        EXPECT_EQ (tracker.tauTarget.load(), (double) c.expected);
        EXPECT_DOUBLE_EQ (tracker.meanSquareCoefficient.load(),
                          1.0 - std::exp (-1.0 / (48000.0 * (double) c.expected)));
    }

    // Setting the value it already has touches nothing, not even the coefficient; nor does NaN.
    tracker.meanSquareCoefficient.store (0.125);
    // Neither 0.125 nor 2.5 belongs to a tau of 0.3 s, so a setTau that rewrote either field would
    // show.
    tracker.tauTarget.store (2.5);
    for (const float same : { 0.3f, std::nanf ("") })
    {
        tracker.setTau (same);
        EXPECT_EQ (tracker.tau.load(), (double) 0.3f);
        EXPECT_EQ (tracker.meanSquareCoefficient.load(), 0.125);
        EXPECT_EQ (tracker.tauTarget.load(), 2.5);
    }
}

TEST (SkyReferenceTracker, ResetReturnsTauToOneSecondAndForgetsTheLevel)
{
    const auto layout = defaultChannelLayoutInfo (2);
    SkyReferenceTracker tracker;
    tracker.prepare (48000.0, layout);
    tracker.setTau (2.5f);
    tracker.adaptTau (500.0f, 1.0f);
    runSine (tracker, layout, 48000.0, 0.2);

    tracker.reset();

    EXPECT_EQ (tracker.tau.load(), 1.0);
    EXPECT_EQ (tracker.tauTarget.load(), 1.0);
    EXPECT_DOUBLE_EQ (tracker.meanSquareCoefficient.load(), 1.0 - std::exp (-1.0 / 48000.0));
    EXPECT_FLOAT_EQ (tracker.loudnessLufs(), -140.691f);
    EXPECT_FLOAT_EQ (tracker.levelDb(), -140.0f);

    // The filters forget too: silence after the reset stays silent.
    juce::AudioBuffer<double> silence (2, 256);
    silence.clear();
    tracker.process (silence, 256);
    // Leftover filter state would ring on into the silent block and leave some energy here.
    EXPECT_EQ (tracker.weightedMeanSquare, 0.0);
}

TEST (SkyReferenceTracker, AdaptationPullsTauTowardsTheSlopeTarget)
{
    struct Case
    {
        float slope, foresight;
        double target;
    };
    // The rows fit a target of 40 over the slope's magnitude, kept within 0.3 to 3 s, then blended
    // with 1 s by a foresight clamped to 0 to 1. Slope 80 gives 40 / 80 = 0.5; slope 200 gives
    // 0.2, raised to 0.3; slope 0 at foresight 0.5 gives 1 + 0.5 · (3 - 1) = 2.
    const Case cases[] = {
        { 0.0f, 1.0f, 3.0 },  { 13.0f, 1.0f, 3.0 },   { -40.0f, 1.0f, 1.0 },
        { 80.0f, 1.0f, 0.5 }, { 200.0f, 1.0f, 0.3f }, { 200.0f, 0.0f, 1.0 },
        { 0.0f, 0.5f, 2.0 },  { 0.0f, 2.0f, 3.0 },    { 200.0f, -1.0f, 1.0 },
    };

    for (const auto& c : cases)
    {
        SkyReferenceTracker tracker;
        tracker.prepare (48000.0, defaultChannelLayoutInfo (1));

        tracker.adaptTau (c.slope, c.foresight);
        EXPECT_NEAR (tracker.tauTarget.load(), c.target, 1e-6) << "slope " << c.slope;

        // One block covers 1 - e^-0.1 of the distance when falling, 1 - e^-0.025 when rising.
        const double step = c.target < 1.0 ? 1.0 - std::exp (-0.1) : 1.0 - std::exp (-0.025);
        // Target 0.5 gives 1 - 0.5 · 0.0952 = 0.952 after one call, target 3 gives 1 + 2 · 0.0247
        // = 1.049.
        EXPECT_NEAR (tracker.tau.load(), 1.0 + (c.target - 1.0) * step, 1e-6) << "slope " << c.slope;

        // Rising is the slower way, and even there 2000 calls leave only e^-50 of the distance.
        for (int block = 0; block < 2000; ++block)
            tracker.adaptTau (c.slope, c.foresight);
        EXPECT_NEAR (tracker.tau.load(), c.target, 1e-6) << "slope " << c.slope;
        EXPECT_DOUBLE_EQ (tracker.meanSquareCoefficient.load(),
                          1.0 - std::exp (-1.0 / (48000.0 * tracker.tau.load())));
    }
}

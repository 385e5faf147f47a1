/*
 * Checks the peak, correlation and gain-reduction readouts of a MeterEngine, its resets and its
 * pausing, on signals whose readings can be worked out beforehand. The fixture prepares the engine
 * for a channel layout and sends whole buffers through a Feeder. What that does not reach, such as
 * the fold-down true peak and the gain reduction, the tests pass to the engine directly. A test
 * must prepare before it builds a sine, because the generator uses the rate stored there.
 * Table-driven tests prepare again for each case and rely on this to clear the readings of the
 * case before.
 */
#include "MeterTestSignals.h"

#include "../support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

using namespace MeterTestSignals;

namespace
{
// GoogleTest builds a new fixture for each test, so no readings pass from one test to the next;
// within a test they stay until a reset or another preparation.
struct MeterEnginePeaks : public ::testing::Test
{
    MeterEngine meters;
    // Sample rate of the latest preparation, kept so that generated sines match what the engine
    // was told.
    double rate = 48000.0;

    void prepare (const juce::AudioChannelSet& set, double sampleRate = 48000.0)
    {
        rate = sampleRate;
        meters.prepareMeters (sampleRate, 8.0 * sampleRate, layoutFor (set), 512);
    }

    // The Feeder is a temporary, so successive calls are linked only by the state the engine
    // itself keeps.
    void feed (const juce::AudioBuffer<double>& signal) { Feeder{ meters }.run (signal); }

    /** A steady sine, faded in over 5 ms: a sine that jumps in from silence really does
        overshoot between its first samples. */
    juce::AudioBuffer<double> sine (int numChannels, double frequency, double amplitude, double phase,
                                    double seconds = 0.5)
    {
        juce::AudioBuffer<double> b (numChannels, (int) (seconds * rate));
        // 240 samples at 48 kHz. The signal has to be longer than this, or the loop below would
        // write past its end; the shortest one used here, 0.05 s, has 2400 samples.
        const int fade = (int) (0.005 * rate);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            fillSine (b, ch, frequency, rate, amplitude, phase);
            // Raised-cosine gain: 0 at the first sample, 0.5 at sample 120 of 240, and close to 1
            // at the last, so the sine joins its steady part without a step.
            for (int i = 0; i < fade; ++i)
                b.setSample (ch, i, b.getSample (ch, i) * 0.5 * (1.0 - std::cos (pi * i / fade)));
        }
        return b;
    }

    juce::AudioBuffer<double> silence (int numChannels, int numSamples = 512)
    {
        juce::AudioBuffer<double> b (numChannels, numSamples);
        b.clear();
        return b;
    }
};

// Amplitude to decibels, with no floor: 0.5 gives about -6.02, while 0 would give minus infinity
// and not the -140 at which the readouts rest.
double db (double x)
{
    return 20.0 * std::log10 (x);
}
} // namespace

// A steady sine's true peak is its amplitude, whatever its samples show.
TEST_F (MeterEnginePeaks, TruePeakOfASineIsItsAmplitude)
{
    struct Case
    {
        double sampleRate, frequency, amplitude, phase;
    };
    // At 48 kHz a 12 kHz sine has four samples per cycle. With a phase of pi/4 they all land at
    // 0.707 of the amplitude, so 0.5 shows as 0.354 and only interpolation can find the real peak.
    const Case cases[] = {
        { 48000.0, 12000.0, 0.5, juce::MathConstants<double>::pi / 4 }, // samples 3.01 dB lower
        { 48000.0, 20000.0, 1.0, 0.4 },
        { 48000.0, 21000.0, 1.0, 1.3 },
        { 44100.0, 19000.0, 1.0, 0.2 },
        { 96000.0, 997.0, 0.25, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frequency);
        prepare (juce::AudioChannelSet::stereo(), c.sampleRate);
        feed (sine (2, c.frequency, c.amplitude, c.phase));
        EXPECT_NEAR (meters.readouts().truePeakDb.load(), db (c.amplitude), 0.15);
        EXPECT_GE (meters.readouts().truePeakDb.load(), meters.readouts().samplePeakDb.load());
    }

    // The first case again, because the loop ended on a 96 kHz one. Here the sample peak must read
    // what the samples show, about -9.03 dB, to prove that the two readouts really differ.
    prepare (juce::AudioChannelSet::stereo());
    feed (sine (2, 12000.0, 0.5, juce::MathConstants<double>::pi / 4));
    EXPECT_NEAR (meters.readouts().samplePeakDb.load(), db (0.5) - 3.0103, 1e-3);
}

// The Trim comes after the limiter: a positive one can lift the true peak over 0 dBFS even while
// every sample stays below it.
TEST_F (MeterEnginePeaks, OverFlagFollowsTheTruePeakAfterTrim)
{
    // The level is the true peak before Trim; the expected reading adds the Trim to it.
    struct Case
    {
        double truePeakDb;
        float trimDb;
        bool over;
    };
    // The sums are +1, -1 and -0.5 dB. None is exactly 0 dBFS, where a tiny interpolation error
    // would decide the flag. In the first case the samples reach only about -2 dB, so the flag
    // cannot come from them.
    const Case cases[] = { { -1.0, 2.0f, true }, { 0.0, -1.0f, false }, { -0.5, 0.0f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.trimDb);
        prepare (juce::AudioChannelSet::stereo());
        meters.setTrimDb (c.trimDb);
        feed (sine (2, 12000.0, gainOf (c.truePeakDb), juce::MathConstants<double>::pi / 4));
        EXPECT_EQ (meters.readouts().overFlag.load(), c.over);
        EXPECT_NEAR (meters.readouts().truePeakDb.load(), c.truePeakDb + c.trimDb, 0.05);
    }
}

TEST_F (MeterEnginePeaks, SamplePeaksOfOutputLfeTrimAndInput)
{
    const auto set = juce::AudioChannelSet::create5point1();
    prepare (set);
    const int lfe = set.getChannelIndexForType (juce::AudioChannelSet::LFE);
    auto block = silence (6, 4800);
    // The LFE gets a level of its own, so its readout cannot be mistaken for that of another
    // channel.
    for (int ch = 0; ch < 6; ++ch)
        fillSine (block, ch, 100.0, 48000.0, ch == lfe ? 0.5 : 0.25);
    // Single samples above the 0.25 sine set the two input peaks apart. The left one is negative,
    // which shows that the magnitude counts.
    block.setSample (0, 100, -0.7); // input left
    block.setSample (1, 200, 0.35); // input right

    feed (block);
    EXPECT_NEAR (meters.readouts().samplePeakDb.load(), db (0.7), 1e-4);
    EXPECT_NEAR (meters.readouts().lfePeakDb.load(), db (0.5), 1e-4);
    EXPECT_NEAR (meters.readouts().inputPeakHoldDb[0].load(), db (0.7), 1e-4);
    EXPECT_NEAR (meters.readouts().inputPeakHoldDb[1].load(), db (0.35), 1e-4);

    // Doubling turns -0.7 into -1.4, about +2.9 dB, so the trim peak must also read above full
    // scale without clipping.
    block.applyGain (2.0);
    meters.processTrimPeak (block, 4800);
    EXPECT_NEAR (meters.readouts().trimPeakDb.load(), db (1.4), 1e-4);
    EXPECT_NEAR (meters.readouts().samplePeakDb.load(), db (0.7), 1e-4); // before Trim, unchanged

    // Without an LFE channel the LFE readout never moves; a mono input feeds both input peaks.
    prepare (juce::AudioChannelSet::mono());
    feed (sine (1, 100.0, 0.5, 0.0));
    EXPECT_EQ (meters.readouts().lfePeakDb.load(), -140.0f);
    // Compared exactly, since both readouts come from the same single channel.
    EXPECT_EQ (meters.readouts().inputPeakHoldDb[1].load(), meters.readouts().inputPeakHoldDb[0].load());
    EXPECT_NEAR (meters.readouts().inputPeakHoldDb[0].load(), db (0.5), 1e-3);
}

TEST_F (MeterEnginePeaks, CorrelationOfIdenticalInvertedUnrelatedSilentAndMonoSignals)
{
    // The fixed seed makes the noise repeatable. The cases share this generator by reference, so
    // changing their order changes the samples they get.
    std::mt19937 rng (9);
    std::normal_distribution<double> noise (0.0, 0.2);
    struct Case
    {
        const char* name;
        int channels;
        std::function<void (juce::AudioBuffer<double>&)> fill;
        float expected, tolerance;
    };
    // Identical and inverted channels must give +1 and -1 almost exactly. Independent noise of
    // finite length leaves a small remainder, hence the wider 0.03. Silence has no energy to
    // compare and must read exactly 1, the same as mono.
    const Case cases[] = {
        { "identical", 2,
          [&] (auto& b)
          {
              for (int i = 0; i < b.getNumSamples(); ++i)
              {
                  // One draw serves both channels; a second draw would make them unrelated.
                  const double x = noise (rng);
                  b.setSample (0, i, x);
                  b.setSample (1, i, x);
              }
          },
          1.0f, 1e-6f },
        { "inverted", 2,
          [&] (auto& b)
          {
              for (int i = 0; i < b.getNumSamples(); ++i)
              {
                  const double x = noise (rng);
                  b.setSample (0, i, x);
                  b.setSample (1, i, -x);
              }
          },
          -1.0f, 1e-6f },
        { "unrelated", 2,
          [&] (auto& b)
          {
              for (int i = 0; i < b.getNumSamples(); ++i)
              {
                  b.setSample (0, i, noise (rng));
                  b.setSample (1, i, noise (rng));
              }
          },
          0.0f, 0.03f },
        { "silent", 2, [&] (auto& b) { b.clear(); }, 1.0f, 0.0f },
        { "mono", 1,
          [&] (auto& b)
          {
              for (int i = 0; i < b.getNumSamples(); ++i)
                  b.setSample (0, i, noise (rng));
          },
          1.0f, 1e-6f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        prepare (c.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
        juce::AudioBuffer<double> b (c.channels, 48000 * 2);
        c.fill (b);
        feed (b);
        EXPECT_NEAR (meters.readouts().correlation.load(), c.expected, c.tolerance);
    }
}

// One block with 6 dB of fast reduction, then none: held for 0.5 s, then falling at 20 dB/s,
// to block resolution (512 samples, about 0.2 dB).
TEST_F (MeterEnginePeaks, FastGainReductionHoldsHalfASecondThenFallsTwentyDecibelsPerSecond)
{
    prepare (juce::AudioChannelSet::stereo());
    const double blockSeconds = 512.0 / 48000.0;
    // Replays the same event on a new engine for each query, so that one reading does not depend
    // on the times asked for before.
    const auto readingAt = [&] (double seconds)
    {
        MeterEngine m;
        m.prepareMeters (48000.0, 384000.0, layoutFor (juce::AudioChannelSet::stereo()), 512);
        m.updateGainReductionMeter (1.5f, 6.0f, 512);
        // Time starts at one block because the reduction block has already taken that long. The
        // 1e-9 keeps rounding from adding a block when the time is a whole number of blocks: 0.80
        // s is exactly 75, one with reduction and 74 without.
        for (double t = blockSeconds; t < seconds - 1e-9; t += blockSeconds)
            m.updateGainReductionMeter (0.0f, 0.0f, 512);
        return m.readouts().grFastDb.load();
    };

    // Still held at 0.49 s. At 0.55 s the fall has lasted 0.05 s, or 1 dB, leaving 5; at 0.80 s it
    // has lasted 0.3 s, or 6 dB, leaving about 0; at 0.85 s the value must have stopped at exactly
    // 0, not gone below.
    EXPECT_EQ (readingAt (0.49), 6.0f);
    EXPECT_NEAR (readingAt (0.55), 5.0f, 0.25f);
    EXPECT_NEAR (readingAt (0.80), 0.0f, 0.25f);
    EXPECT_EQ (readingAt (0.85), 0.0f);

    // The maximum is taken over the sum of slow and fast in one block: 2 + 3 = 5, then 4 + 0.5 =
    // 4.5. Adding separate maxima would give 7. The negative pair must neither lower the maximum
    // nor show as a negative slow reading.
    meters.updateGainReductionMeter (2.0f, 3.0f, 512);
    meters.updateGainReductionMeter (4.0f, 0.5f, 512);
    meters.updateGainReductionMeter (-1.0f, -2.0f, 512);
    EXPECT_EQ (meters.readouts().grMaxDb.load(), 5.0f);
    EXPECT_EQ (meters.readouts().grSlowDb.load(), 0.0f);
    EXPECT_EQ (meters.readouts().peakToLoudnessRatio(), 0.0f); // no integrated value yet
    meters.resetGainReductionMax();
    EXPECT_EQ (meters.readouts().grMaxDb.load(), 0.0f);
}

// Each reset puts its own readouts back to their floors at once and only those; the next blocks
// measure afresh from there.
TEST_F (MeterEnginePeaks, EachResetClearsItsOwnReadoutsAndNoOthers)
{
    // The cleared readouts are named by pointers to members, so one loop can check any of them on
    // the engine under test.
    struct Case
    {
        const char* name;
        std::function<void (MeterEngine&)> reset;
        std::vector<std::atomic<float> MeterEngine::Readouts::*> cleared;
    };
    using M = MeterEngine;
    using R = MeterEngine::Readouts;
    // The readouts checked after each reset. A new one has to be added here too, or the test will
    // not notice a reset that wrongly clears it.
    const std::vector<std::atomic<float> R::*> all{ &R::truePeakDb, &R::samplePeakDb,       &R::lfePeakDb,
                                                    &R::trimPeakDb, &R::foldDownTruePeakDb, &R::grMaxDb };
    const Case cases[] = {
        { "true peak", [] (M& m) { m.resetTruePeak(); }, { &R::truePeakDb } },
        { "sample peak", [] (M& m) { m.resetSamplePeak(); }, { &R::samplePeakDb } },
        { "LFE peak", [] (M& m) { m.resetLfePeak(); }, { &R::lfePeakDb } },
        { "trim peak", [] (M& m) { m.resetTrimPeak(); }, { &R::trimPeakDb } },
        { "fold-down true peak", [] (M& m) { m.resetFoldDownTruePeak(); }, { &R::foldDownTruePeakDb } },
        { "gain-reduction maximum", [] (M& m) { m.resetGainReductionMax(); }, { &R::grMaxDb } },
    };

    // A layout with an LFE channel, since the LFE peak has to be above its floor before its reset
    // can show anything.
    const auto set = juce::AudioChannelSet::create7point1();
    auto loud = sine (set.size(), 12000.0, 0.5, 0.3);
    loud.clear (loud.getNumSamples() - 512, 512); // nothing left ringing in the interpolator
    auto fold = sine (6, 12000.0, 0.5, 0.3, 0.05);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        prepare (set);
        feed (loud);
        meters.processFoldDownTruePeak (fold, fold.getNumSamples());
        meters.updateGainReductionMeter (1.0f, 2.0f, 512);

        c.reset (meters);
        for (auto field : all)
        {
            const bool isCleared = std::find (c.cleared.begin(), c.cleared.end(), field) != c.cleared.end();
            // Gain reduction rests at 0 dB, the peak levels at -140.
            const float floor = field == &R::grMaxDb ? 0.0f : -140.0f;
            if (isCleared)
                EXPECT_EQ ((meters.readouts().*field).load(), floor);
            else
                EXPECT_GT ((meters.readouts().*field).load(), floor);
        }

        // A block of silence after the reset shows whether an old peak was still held inside the
        // engine and would be published again.
        feed (silence (set.size()));
        for (auto field : c.cleared)
            EXPECT_EQ ((meters.readouts().*field).load(), field == &R::grMaxDb ? 0.0f : -140.0f);
    }

    prepare (set);
    feed (loud);
    meters.resetInputPeakRight();
    EXPECT_GT (meters.readouts().inputPeakHoldDb[0].load(), -10.0f);
    EXPECT_EQ (meters.readouts().inputPeakHoldDb[1].load(), -140.0f);
    meters.resetInputPeakLeft();
    EXPECT_EQ (meters.readouts().inputPeakHoldDb[0].load(), -140.0f);
    feed (loud);
    meters.resetInputPeaks();
    // With both at the floor the sum is -140 - 140 = -280.
    EXPECT_EQ (meters.readouts().inputPeakHoldDb[0].load() + meters.readouts().inputPeakHoldDb[1].load(),
               -280.0f);

    // The 0.5 sine peaks at about -6 dB, so 7 dB of Trim brings it to about +1 and raises the
    // flag. Clearing the flag must leave the held true peak above 0.
    meters.setTrimDb (7.0f);
    feed (loud);
    ASSERT_TRUE (meters.readouts().overFlag.load());
    meters.clearOverFlag();
    EXPECT_FALSE (meters.readouts().overFlag.load());
    EXPECT_GT (meters.readouts().truePeakDb.load(), 0.0f);
}

TEST_F (MeterEnginePeaks, ResetOfAllReadoutsKeepsFoldDownTruePeakCorrelationAndOptionallyMatch)
{
    const auto set = juce::AudioChannelSet::create7point1point4();
    prepare (set);
    auto loud = sine (set.size(), 997.0, 0.5, 0.0, 4.0);
    loud.applyGain (1, 0, loud.getNumSamples(), -1.0); // correlation -1 between channels 0 and 1
    auto quiet = sine (set.size(), 997.0, 0.05, 0.0, 0.1);
    quiet.applyGain (1, 0, quiet.getNumSamples(), -1.0);
    auto fold = sine (6, 997.0, 0.25, 0.0, 0.05);
    // Four more seconds of an input 6 dB quieter, so that Match learns to turn the processed path
    // down by about 2 dB.
    const auto quieterInput = sine (set.size(), 997.0, 0.25, 0.0, 4.0);
    std::atomic<float> matchState{ 0.0f };

    // The engine is not prepared again between the two passes, so the second one also shows that
    // measuring and matching work after a reset.
    for (const bool alsoMatch : { false, true })
    {
        feed (loud);
        // Four seconds are 192000 samples, exactly 375 blocks, so no shorter last block needs
        // handling. The input then averages equal times at full and quarter power, 0.625 or about
        // -2 dB against the output.
        for (int start = 0; start < quieterInput.getNumSamples(); start += 512)
        {
            // Refers to the samples in place without copying; the cast is needed because this
            // constructor takes pointers to non-const data.
            juce::AudioBuffer<double> block (
                const_cast<double* const*> (quieterInput.getArrayOfReadPointers()), set.size(), start, 512);
            meters.processInputLoudness (block, 512);
        }
        meters.processFoldDownTruePeak (fold, fold.getNumSamples());
        meters.updateGainReductionMeter (1.0f, 2.0f, 512);
        meters.setMatch (1.0f, matchState);
        const float matchGain = meters.readouts().matchGainProcessed.load();
        ASSERT_LT (matchGain, -1.0f);
        // Shows that Match was accepted and that no request from earlier is pending, so the check
        // after the reset sees only what the reset did.
        ASSERT_FALSE (meters.takeMatchOffRequest());
        const float momentaryBefore = meters.readouts().outputMomentary.load();
        const float foldDownBefore = meters.readouts().foldDownTruePeakDb.load();
        ASSERT_NEAR (foldDownBefore, db (0.25), 0.25);
        ASSERT_NEAR (meters.readouts().correlation.load(), -1.0f, 1e-5f);

        meters.resetAllMeters (alsoMatch);
        for (const auto* readout :
             { &meters.readouts().truePeakDb, &meters.readouts().samplePeakDb, &meters.readouts().trimPeakDb,
               &meters.readouts().inputPeakHoldDb[0], &meters.readouts().inputPeakHoldDb[1],
               &meters.readouts().outputMomentary, &meters.readouts().outputShortTerm,
               &meters.readouts().outputIntegrated, &meters.readouts().inputIntegrated })
            EXPECT_EQ (readout->load(), -140.0f);
        EXPECT_EQ (meters.readouts().grMaxDb.load(), 0.0f);
        EXPECT_EQ (meters.readouts().loudnessRangeLu.load(), 0.0f);

        EXPECT_EQ (meters.readouts().foldDownTruePeakDb.load(), foldDownBefore);
        EXPECT_NEAR (meters.readouts().correlation.load(), -1.0f, 1e-5f);
        // The slow reduction is a current reading, not a held maximum, so it stays at the 1 dB
        // given last.
        EXPECT_EQ (meters.readouts().grSlowDb.load(), 1.0f);
        // The integrated values are gone in both passes, yet a gain already learnt stays unless
        // Match is reset too.
        EXPECT_EQ (meters.readouts().matchGainProcessed.load(), alsoMatch ? 0.0f : matchGain);
        EXPECT_EQ (meters.readouts().matchOffRequest.load(), alsoMatch);

        // The 100-ms blocks start afresh too: the first one after the reset reads only itself
        // (20 dB down), not a mean with the three before it.
        feed (quiet);
        EXPECT_NEAR (meters.readouts().outputMomentary.load(), momentaryBefore - 20.0f, 0.2f);
    }
}

TEST_F (MeterEnginePeaks, WhileMeteringIsDisabledOnlyTheFoldDownTruePeakMoves)
{
    prepare (juce::AudioChannelSet::create7point1point4());
    // Switched off before any signal arrives, so the readouts checked below must still be at the
    // floors set by preparation.
    meters.setMeteringEnabled (false);
    feed (sine (12, 997.0, 0.5, 0.0));
    meters.updateGainReductionMeter (1.0f, 2.0f, 512);
    meters.processFoldDownTruePeak (sine (6, 997.0, 0.25, 0.0, 0.05), 2400);

    EXPECT_NEAR (meters.readouts().foldDownTruePeakDb.load(), db (0.25), 0.05);
    for (const auto* readout :
         { &meters.readouts().truePeakDb, &meters.readouts().samplePeakDb, &meters.readouts().outputMomentary,
           &meters.readouts().inputIntegrated, &meters.readouts().inputPeakHoldDb[0] })
        EXPECT_EQ (readout->load(), -140.0f);
    EXPECT_EQ (meters.readouts().grMaxDb.load(), 0.0f);
    EXPECT_EQ (meters.readouts().correlation.load(), 1.0f);
}

// The interpolator keeps following the output while metering pauses, so when it resumes the
// first block is not joined to the samples from before the pause, which would read as a peak.
TEST_F (MeterEnginePeaks, TruePeakAfterAPauseIsNotJoinedToTheSignalBeforeIt)
{
    prepare (juce::AudioChannelSet::stereo());
    // Ends abruptly at high level, so joining it straight to silence would make the interpolator
    // read a peak.
    feed (sine (2, 15000.0, 0.9, 0.0));
    meters.setMeteringEnabled (false);
    feed (silence (2, 2048));
    // Clears the held peak of the sine but not the interpolator, so a join to old samples would
    // still show up below.
    meters.resetTruePeak();
    meters.setMeteringEnabled (true);
    feed (silence (2, 2048));
    EXPECT_EQ (meters.readouts().truePeakDb.load(), -140.0f);
}

TEST_F (MeterEnginePeaks, NoMeasurementAllocatesAfterPreparation)
{
    if (!AllocationCounter::isAvailable())
        GTEST_SKIP() << "no allocation counter under sanitizers";

    const auto set = juce::AudioChannelSet::create7point1point4();
    prepare (set);
    PinkishNoise pink (3);
    juce::AudioBuffer<double> block (set.size(), 512), fold (6, 512);
    for (int ch = 0; ch < set.size(); ++ch)
        for (int i = 0; i < 512; ++i)
            block.setSample (ch, i, 0.5 * pink.next());
    // The temporary only refers to the first six channels of the block; the copy gives the fold
    // samples of its own, before counting starts.
    fold.makeCopyOf (juce::AudioBuffer<double> (block.getArrayOfWritePointers(), 6, 512));

    std::atomic<float> matchState{ 0.0f };

    int allocations = 0;
    {
        // Counting covers this scope only, so the buffers, noise and preparation above stay out of
        // it.
        AllocationCounter counter;
        // 94 blocks are about one second. The reset comes after two seconds and the switch to 5.1
        // after four, which leaves four more for the three-second short-term window to fill again.
        for (int b = 0; b < 94 * 8; ++b)
        {
            if (b == 94 * 2)
                meters.resetAllMeters (false);
            if (b == 94 * 4)
                meters.setRequestedReference51 (1);
            // Changes to six channels in the same pass as the request, so the engine gets the
            // channel count it was told to expect.
            const auto& loudnessBlock = b >= 94 * 4 ? fold : block;
            feedBlock (meters, block, loudnessBlock, &fold, 512);
            meters.updateGainReductionMeter (1.0f, 0.5f, 512);
        }
        meters.setMatch (1.0f, matchState);
        // Read before the expectation below, so nothing GoogleTest allocates can be counted.
        allocations += (int) counter.count();
    }

    EXPECT_EQ (allocations, 0);
}

#include "engine/dsp/SlopeDetector.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
/** One sample in, slopes read at once: how a reader looking at every sample sees them. */
void feed (SlopeDetector& detector, double peak)
{
    detector.process (peak);
    detector.updateSlopes();
}
} // namespace

TEST (SlopeDetector, LagsAndRingFollowTheOversampledRate)
{
    struct Case
    {
        double rate;
        int shortLag, longLag, ringSize;
    };
    for (const auto c : { Case{ 384000.0, 19, 1920, 2048 }, Case{ 352800.0, 18, 1764, 2048 },
                          Case{ 768000.0, 38, 3840, 4096 }, Case{ 1536000.0, 77, 7680, 8192 },
                          Case{ 8000.0, 1, 40, 64 }, Case{ 100.0, 1, 2, 4 } })
    {
        SlopeDetector detector;
        detector.prepare (c.rate);
        EXPECT_EQ (detector.shortLag, c.shortLag) << c.rate;
        EXPECT_EQ (detector.longLag, c.longLag) << c.rate;
        EXPECT_EQ ((int) detector.history.size(), c.ringSize) << c.rate;
        EXPECT_EQ (detector.mask, c.ringSize - 1) << c.rate;
        EXPECT_DOUBLE_EQ (detector.shortRate, c.rate / c.shortLag);
        EXPECT_DOUBLE_EQ (detector.longRate, c.rate / c.longLag);
        // The ring holds the linear envelope: 0 reads as the -140 dB floor.
        for (double value : detector.history)
            ASSERT_EQ (value, 0.0);
    }
}

TEST (SlopeDetector, StepFromSilenceRisesAtOnceAndSettlesAfterEachLag)
{
    const double rate = 384000.0;
    SlopeDetector detector;
    detector.prepare (rate);

    for (int i = 0; i < 4000; ++i)
        detector.process (0.0);
    detector.updateSlopes();
    EXPECT_EQ (detector.shortSlope, 0.0);
    EXPECT_EQ (detector.longSlope, 0.0);

    // Full scale from here on. The envelope reaches full scale within about 2 ms (0.1 ms
    // attack); 50 µs later the short slope and 5 ms later the long one have nothing left to
    // measure.
    feed (detector, 1.0);
    EXPECT_GT (detector.shortSlope, 1e5);
    EXPECT_GT (detector.longSlope, 1e4);
    EXPECT_GT (detector.lookAheadAmount (1.0f), 0.0f);

    int sample = 1;
    auto runUntil = [&] (double seconds)
    {
        for (; sample < (int) (seconds * rate); ++sample)
        {
            feed (detector, 1.0);
            ASSERT_GE (detector.shortSlope, 0.0);
            ASSERT_GE (detector.longSlope, 0.0);
        }
    };

    runUntil (0.0025);
    EXPECT_LT (detector.shortSlope, 1e-3);
    EXPECT_GT (detector.longSlope, 1e-3);

    runUntil (0.008);
    EXPECT_LT (detector.longSlope, 1e-6);
    EXPECT_LT (detector.lookAheadAmount (1.0f), 1e-9f);

    // A constant level with the ring filled reads exactly no slope.
    runUntil (0.05);
    EXPECT_EQ (detector.shortSlope, 0.0);
    EXPECT_EQ (detector.longSlope, 0.0);
}

TEST (SlopeDetector, LookAheadCountsRisingLevelsOnlyAndIsCappedBySixDbTimesForesight)
{
    SlopeDetector detector;
    detector.prepare (384000.0);

    // A steep rise: far more than 6 dB's worth of slope.
    for (int i = 0; i < 100; ++i)
        detector.process (0.0);
    detector.process (1.0);

    struct Case
    {
        float foresight, expected;
    };
    for (const auto c : { Case{ 0.0f, 0.0f }, Case{ -0.5f, 0.0f }, Case{ 0.25f, 1.5f }, Case{ 1.0f, 6.0f },
                          Case{ 3.0f, 6.0f } })
        EXPECT_FLOAT_EQ (detector.lookAheadAmount (c.foresight), c.expected) << c.foresight;

    // A fall from full scale: negative slopes give no look-ahead at all.
    for (int i = 0; i < 20000; ++i)
        detector.process (1.0);
    for (int i = 0; i < 500; ++i)
    {
        feed (detector, 0.01);
        ASSERT_LE (detector.longSlope, 0.0);
        ASSERT_EQ (detector.lookAheadAmount (1.0f), 0.0f);
    }
}

TEST (SlopeDetector, ResetForgetsEnvelopeAndRing)
{
    SlopeDetector detector;
    detector.prepare (384000.0);
    for (int i = 0; i < 3000; ++i)
        detector.process (0.5);

    detector.reset();

    EXPECT_EQ (detector.envelope, 0.0);
    EXPECT_EQ (detector.writeIndex, 0);
    EXPECT_EQ (detector.shortSlope, 0.0);
    EXPECT_EQ (detector.longSlope, 0.0);
    for (double value : detector.history)
        ASSERT_EQ (value, 0.0);

    // Silence after the reset measures no movement.
    feed (detector, 0.0);
    EXPECT_EQ (detector.longSlope, 0.0);
}

TEST (SlopeDetector, SlopesReadNowAndThenEqualThoseOfALevelRingConvertedEverySample)
{
    // The plain form: every envelope value goes into the ring as a level in dB and both slopes
    // follow each sample. Reading the real detector only at scattered points, after single
    // samples, runs fed in one call and runs followed outside and appended, must give the same
    // bits.
    const double rate = 384000.0;
    SlopeDetector detector;
    detector.prepare (rate);

    std::vector<double> levels ((size_t) detector.history.size(), -140.0);
    double envelope = 0.0, shortSlope = 0.0, longSlope = 0.0;
    int write = 0;

    std::mt19937 random (5);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    std::vector<double> peaks (200000);
    for (size_t i = 0; i < peaks.size(); ++i)
    {
        // Bursts, decays, silence long enough to fall under the floor, and plain noise.
        const int section = (int) (i / 7000) % 4;
        peaks[i] = section == 0   ? unit (random)
                   : section == 1 ? 1e-3 * unit (random)
                   : section == 2 ? 0.0
                                  : 1e-14;
    }

    std::uniform_int_distribution<int> runLength (1, 3000);
    for (size_t i = 0; i < peaks.size();)
    {
        const int length = std::min (runLength (random), (int) (peaks.size() - i));

        if (length % 3 == 0)
        {
            detector.process (peaks.data() + i, length);
        }
        else if (length % 3 == 1)
        {
            for (int k = 0; k < length; ++k)
                detector.process (peaks[i + (size_t) k]);
        }
        else
        {
            // Followed elsewhere, as the processor does inside the limiter, then appended.
            auto follower = detector.follower();
            std::vector<double> envelopes ((size_t) length);
            for (int k = 0; k < length; ++k)
                envelopes[(size_t) k] = follower.follow (peaks[i + (size_t) k]);
            detector.append (envelopes.data(), length);
        }

        for (int k = 0; k < length; ++k, ++i)
        {
            const double peak = peaks[i];
            envelope += (peak - envelope) *
                        (peak > envelope ? detector.attackCoefficient : detector.releaseCoefficient);
            const double level = envelope > 1e-12 ? std::max (20.0 * std::log10 (envelope), -140.0) : -140.0;
            const int size = (int) levels.size();
            levels[(size_t) write] = level;
            longSlope =
                (level - levels[(size_t) ((write - detector.longLag + size) % size)]) * detector.longRate;
            shortSlope =
                (level - levels[(size_t) ((write - detector.shortLag + size) % size)]) * detector.shortRate;
            write = (write + 1) % size;
        }

        detector.updateSlopes();
        ASSERT_EQ (detector.longSlope, longSlope) << "after sample " << i;
        ASSERT_EQ (detector.shortSlope, shortSlope) << "after sample " << i;
        ASSERT_EQ (detector.envelope, envelope);
    }
}

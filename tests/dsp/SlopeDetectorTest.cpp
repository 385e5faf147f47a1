#include "engine/dsp/SlopeDetector.h"

#include <gtest/gtest.h>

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
        for (double level : detector.history)
            ASSERT_EQ (level, -140.0);
    }
}

TEST (SlopeDetector, StepFromSilenceRisesAtOnceAndSettlesAfterEachLag)
{
    const double rate = 384000.0;
    SlopeDetector detector;
    detector.prepare (rate);

    for (int i = 0; i < 4000; ++i)
        detector.process (0.0);
    EXPECT_EQ (detector.shortSlope, 0.0);
    EXPECT_EQ (detector.longSlope, 0.0);

    // Full scale from here on. The envelope reaches full scale within about 2 ms (0.1 ms
    // attack); 50 µs later the short slope and 5 ms later the long one have nothing left to
    // measure.
    detector.process (1.0);
    EXPECT_GT (detector.shortSlope, 1e5);
    EXPECT_GT (detector.longSlope, 1e4);
    EXPECT_GT (detector.lookAheadAmount (1.0f), 0.0f);

    int sample = 1;
    auto runUntil = [&] (double seconds)
    {
        for (; sample < (int) (seconds * rate); ++sample)
        {
            detector.process (1.0);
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
        detector.process (0.01);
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
    for (double level : detector.history)
        ASSERT_EQ (level, -140.0);

    // Silence after the reset measures no movement.
    detector.process (0.0);
    EXPECT_EQ (detector.longSlope, 0.0);
}

#include "engine/dsp/GainMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (GainMath, GainFromDbIsTenToTheTwentiethAndSilenceAtOrBelowMinus100)
{
    const struct
    {
        double db;
        long double gain;
    } cases[] = {
        { 0.0, 1.0L },
        { 20.0, 10.0L },
        { -20.0, 0.1L },
        { -60.0, 0.001L },
        { -6.0, 0.501187233627272285L },
        { -99.0, 1.12201845430196343559e-5L },
        { -100.0, 0.0L },
        { -140.0, 0.0L },
        { -std::numeric_limits<double>::infinity(), 0.0L },
    };

    for (const auto& c : cases)
    {
        // Each precision within a few of its own ulps of the exact value (for single precision,
        // of the level rounded to a float).
        const float dbAsFloat = (float) c.db;
        const long double gainOfFloat =
            c.gain == 0.0L ? 0.0L : std::pow (10.0L, (long double) dbAsFloat / 20.0L);

        EXPECT_NEAR ((long double) GainMath::gainFromDb<double> (c.db), c.gain,
                     4.0L * (long double) std::numeric_limits<double>::epsilon() * c.gain)
            << c.db;
        EXPECT_NEAR ((long double) GainMath::gainFromDb<float> (dbAsFloat), gainOfFloat,
                     4.0L * (long double) std::numeric_limits<float>::epsilon() * gainOfFloat)
            << c.db;
    }
}

TEST (GainMath, AFloatLevelOnTheDoublePathKeepsDoublePrecision)
{
    // A Gain parameter arrives as a float; the audio path converts it in double precision.
    const float db = -12.3f;
    const long double exact = std::pow (10.0L, (long double) db / 20.0L);

    EXPECT_NEAR ((long double) GainMath::gainFromDb<double> (db), exact,
                 2.0L * (long double) std::numeric_limits<double>::epsilon() * exact);
    EXPECT_NE (GainMath::gainFromDb<double> (db), (double) GainMath::gainFromDb<float> (db));
}

TEST (GainMath, DbFromGainGivesSilenceAtOrBelowItsThresholdAndHoldsItsFloor)
{
    constexpr double none = std::numeric_limits<double>::lowest();
    const struct
    {
        double gain, silentGain, silenceDb, floorDb, db;
    } cases[] = {
        { 1.0, 1e-12, -140.0, -150.0, 0.0 },
        { 0.1, 1e-12, -140.0, -150.0, -20.0 },
        { 10.0, 1e-12, -140.0, -150.0, 20.0 },
        // Between the silence threshold and the floor: the floor, not the silence value.
        { 1e-10, 1e-12, -140.0, -150.0, -150.0 },
        { 1e-12, 1e-12, -140.0, -150.0, -140.0 },
        { 0.0, 1e-12, -140.0, -150.0, -140.0 },
        { -0.5, 1e-12, -140.0, -150.0, -140.0 },
        { std::nan (""), 1e-12, -140.0, -150.0, -140.0 },
        // Without a floor every level above the threshold is its own.
        { 1e-10, 1e-20, -140.0, none, -200.0 },
        { 1e-20, 1e-20, -140.0, none, -140.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (GainMath::dbFromGain (c.gain, c.silentGain, c.silenceDb, c.floorDb), c.db, 1e-12)
            << c.gain << " above " << c.silentGain;
}

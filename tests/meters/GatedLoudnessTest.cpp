#include "engine/meters/GatedLoudness.h"
#include "engine/meters/MeterMath.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
double meanSquareOf (double lufs)
{
    return std::pow (10.0, (lufs + 0.691) / 10.0);
}

double lufsOf (double meanSquare)
{
    return 10.0 * std::log10 (meanSquare) - 0.691;
}

/** BS.1770's relative gate over every block kept, computed plainly. */
double plainIntegrated (const std::vector<double>& blocks)
{
    double sum = 0.0;
    for (const double b : blocks)
        sum += b;
    const double threshold = sum / (double) blocks.size() * std::pow (10.0, -1.0);

    double gatedSum = 0.0;
    int gatedCount = 0;
    for (const double b : blocks)
    {
        if (b >= threshold)
        {
            gatedSum += b;
            ++gatedCount;
        }
    }
    return lufsOf (gatedSum / gatedCount);
}
} // namespace

TEST (GatedLoudness, TheAbsoluteGateKeepsBlocksAtOrBelowMinus70LufsOut)
{
    struct Case
    {
        double meanSquare;
        bool kept;
    };
    const Case cases[] = {
        { meanSquareOf (-69.99), true },
        { meanSquareOf (-70.01), false },
        { 1e-21, false },
        { 0.0, false },
        { std::numeric_limits<double>::quiet_NaN(), false },
    };

    GatedLoudness gating;
    gating.prepare();
    EXPECT_EQ (gating.integratedLufs(), -140.0);

    int kept = 0;
    for (const auto& c : cases)
    {
        EXPECT_EQ (gating.add (c.meanSquare), c.kept) << c.meanSquare;
        kept += c.kept ? 1 : 0;
    }
    EXPECT_EQ (gating.count(), kept);
    EXPECT_NEAR (gating.integratedLufs(), -69.99, 1e-6);
}

// A hundred blocks each at -20, -29 and -35 LUFS: the mean of all lies about 4.3 LU under -20,
// so the relative gate near -34.3 keeps -29 in and leaves -35 out.
TEST (GatedLoudness, TheRelativeGateAveragesTheBlocksWithinTenLuOfTheirMeanInPower)
{
    GatedLoudness gating;
    gating.prepare();
    for (const double lufs : { -20.0, -29.0, -35.0 })
        for (int i = 0; i < 100; ++i)
            gating.add (meanSquareOf (lufs));

    EXPECT_NEAR (gating.integratedLufs(), lufsOf ((meanSquareOf (-20.0) + meanSquareOf (-29.0)) / 2.0), 1e-6);
}

// Past an hour of gating blocks the gate goes on from a histogram of 0.01 LU: the figure must
// stay that of the whole list, and nothing allocates on the way.
TEST (GatedLoudness, IntegratedFollowsTheBlocksPastAnHourOfThem)
{
    // 100-ms blocks alternating between -12 and -9 LUFS every five seconds, gated as the meter
    // gates them: the mean square of the newest four.
    std::vector<double> ring, blocks;
    for (int b = 0; b < LoudnessHistory::capacity + 6000 + 3; ++b)
    {
        ring.push_back (meanSquareOf ((b / 50) % 2 == 0 ? -12.0 : -9.0));
        if (ring.size() >= 4)
            blocks.push_back ((ring[ring.size() - 1] + ring[ring.size() - 2] + ring[ring.size() - 3] +
                               ring[ring.size() - 4]) /
                              4.0);
    }

    GatedLoudness gating;
    gating.prepare();
    std::int64_t allocations = 0;
    {
        AllocationCounter counter;
        for (const double block : blocks)
            gating.add (block);
        allocations = counter.count();
    }

    ASSERT_GT (gating.count(), LoudnessHistory::capacity);
    EXPECT_NEAR (gating.integratedLufs(), plainIntegrated (blocks), 0.01);
    if (AllocationCounter::isAvailable())
    {
        EXPECT_EQ (allocations, 0);
    }

    gating.clear();
    EXPECT_EQ (gating.count(), 0);
    EXPECT_EQ (gating.integratedLufs(), -140.0);
}

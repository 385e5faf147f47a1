#include "engine/meters/LoudnessRange.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
/** The range computed plainly: both gates over the whole list, a sort, the percentiles. */
double plainRange (const std::vector<double>& values)
{
    std::vector<double> kept;
    double total = 0.0;
    for (const double v : values)
    {
        if (v > -70.0)
        {
            kept.push_back (v);
            total += v;
        }
    }

    std::vector<double> relative;
    for (const double v : kept)
        if (v >= total / (double) kept.size() - 20.0)
            relative.push_back (v);

    std::sort (relative.begin(), relative.end());
    const int n = (int) relative.size();
    return LoudnessRange::interpolatedPercentile (relative.data(), n, 0.95) -
           LoudnessRange::interpolatedPercentile (relative.data(), n, 0.10);
}
} // namespace

TEST (LoudnessRange, InterpolatedPercentileInterpolatesBetweenNeighbours)
{
    const double v[] = { 1.0, 2.0, 4.0, 8.0 };
    EXPECT_DOUBLE_EQ (LoudnessRange::interpolatedPercentile (v, 4, 0.0), 1.0);
    EXPECT_DOUBLE_EQ (LoudnessRange::interpolatedPercentile (v, 4, 0.5), 3.0);
    EXPECT_DOUBLE_EQ (LoudnessRange::interpolatedPercentile (v, 4, 0.95), 4.0 + 0.85 * 4.0);
    EXPECT_DOUBLE_EQ (LoudnessRange::interpolatedPercentile (v, 4, 1.0), 8.0);
    EXPECT_DOUBLE_EQ (LoudnessRange::interpolatedPercentile (v + 3, 1, 0.3), 8.0);
    EXPECT_EQ (LoudnessRange::interpolatedPercentile (v, 0, 0.3), 0.0);
}

// The relative gate of the range is the arithmetic mean of the loudness values minus 20 LU. With
// half the values at -10 and half at -36 LUFS that mean is -23, so -36 stays in (a power mean near
// -13 would have left it out and given 0).
TEST (LoudnessRange, GatesAtTheArithmeticMeanOfItsValues)
{
    struct Case
    {
        std::vector<double> values;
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

    LoudnessRange range;
    range.prepare();
    for (const auto& c : cases)
    {
        range.clear();
        for (const double v : c.values)
            range.add (v);
        EXPECT_NEAR (range.rangeLu(), c.expected, 1e-5);
    }
}

// Past ten hours of values the range goes on from a histogram of 0.01 LU: it must stay that of
// the whole list, and nothing allocates on the way.
TEST (LoudnessRange, FollowsTheValuesPastTenHoursOfThem)
{
    // Ten hours spread over -31 ... -19 LUFS with a few below the absolute gate, then an hour and
    // more of louder values.
    std::vector<double> values;
    for (int i = 0; i < LoudnessHistory::capacity; ++i)
        values.push_back (i % 97 == 0 ? -80.0 : -31.0 + 0.01 * (double) ((i * 37) % 1201));
    for (int i = 0; i < 4200; ++i)
        values.push_back ((i / 5) % 2 == 0 ? -12.0 : -9.5);

    LoudnessRange range;
    range.prepare();
    std::int64_t allocations = 0;
    {
        AllocationCounter counter;
        for (const double v : values)
            range.add (v);
        allocations = counter.count();
    }

    const double expected = plainRange (values);
    EXPECT_GT (expected, 15.0);
    EXPECT_NEAR (range.rangeLu(), expected, 0.01);
    if (AllocationCounter::isAvailable())
    {
        EXPECT_EQ (allocations, 0);
    }

    range.clear();
    EXPECT_EQ (range.rangeLu(), 0.0);
}

// Ten hours of values under the absolute gate leave the histogram nothing: the list starts again
// and the range is then that of the values after it, exactly.
TEST (LoudnessRange, TenHoursUnderTheAbsoluteGateStartTheListAgain)
{
    const std::vector<double> after{ -20.0, -31.0, -24.5, -22.0, -27.25 };

    LoudnessRange range, fresh;
    range.prepare();
    fresh.prepare();
    for (int i = 0; i <= LoudnessHistory::capacity; ++i)
        range.add (-85.0);
    for (const double v : after)
    {
        range.add (v);
        fresh.add (v);
    }

    EXPECT_GT (fresh.rangeLu(), 5.0);
    EXPECT_EQ (range.rangeLu(), fresh.rangeLu());
}

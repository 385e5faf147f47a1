/*
 * Runs the drift through long and awkward sequences of time steps to check its energy-dependent
 * bound, its defaults and its phase. The modulator carries phase from call to call, so each
 * comparison starts from a fresh or reset one.
 */
#include "engine/dsp/DriftModulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST (DriftModulator, DepthFollowsEnergyAndStaysInItsBound)
{
    struct Case
    {
        float energy;
        // For E = 0.5 this is 0.5 · 0.275 = 0.1375. An energy of 1.5 must behave like 1.0, hence
        // the same bound of 0.5.
        double bound; // E·(0.05 + 0.45·E)
    };
    // An hour of 1 ms control steps, long enough for the three sines to come close to lining up.
    for (const auto c : { Case{ 0.0f, 0.0 }, Case{ 0.5f, 0.1375 }, Case{ 1.0f, 0.5 }, Case{ 0.2f, 0.028 },
                          Case{ 1.5f, 0.5 } })
    {
        DriftModulator drift;
        drift.setEnergy (c.energy);

        double largest = 0.0;
        for (int step = 0; step < 3600 * 1000; ++step)
        {
            const float out = drift.next (-3.0f, 0.001);
            largest = std::max (largest, std::abs ((double) out + 3.0));
            // Checks the double-precision drift, because the float output near -3 is rounded too
            // coarsely for so tight a margin.
            ASSERT_LE (std::abs (drift.driftDb), c.bound * (1.0 + 1e-12)) << "step " << step;
        }

        if (c.bound == 0.0)
            EXPECT_EQ (largest, 0.0);
        else
            EXPECT_GT (largest, 0.9 * c.bound) << c.energy;
    }
}

TEST (DriftModulator, DefaultsAreThoseOfHalfEnergy)
{
    DriftModulator fresh;
    DriftModulator set;
    set.setEnergy (0.5f);

    for (int step = 0; step < 20000; ++step)
        ASSERT_EQ (fresh.next (1.0f, 0.001), set.next (1.0f, 0.001));
}

TEST (DriftModulator, PhaseOnlyGrowsAndResetReturnsToTheStart)
{
    DriftModulator drift;
    double previous = drift.phase;

    // Only 0.001 and 0.25 may advance the phase, giving 0.251; zero, negative and NaN steps must
    // add nothing.
    for (const double step : { 0.001, 0.0, -0.5, std::nan (""), 0.25, -1e9 })
    {
        drift.next (0.0f, step);
        EXPECT_GE (drift.phase, previous) << step;
        EXPECT_FALSE (std::isnan (drift.phase));
        previous = drift.phase;
    }
    EXPECT_DOUBLE_EQ (drift.phase, 0.251);

    drift.reset();
    EXPECT_EQ (drift.phase, 0.0);
    EXPECT_EQ (drift.driftDb, 0.0);

    // The drift starts at zero: the same first value as a fresh modulator.
    DriftModulator fresh;
    EXPECT_EQ (drift.next (2.0f, 0.001), fresh.next (2.0f, 0.001));
}

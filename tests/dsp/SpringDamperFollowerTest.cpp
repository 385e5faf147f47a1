/*
 * Steps a follower by hand with chosen limiter and target reductions and compares the results with
 * motion worked out on paper. Each process call is one control step and returns the new reduction
 * in dB. A large jump goes through a 50-step ramp and a small one through the springs alone; both
 * paths work on the same position and velocity, so the tests also check the handover between them.
 */
#include "engine/dsp/SpringDamperFollower.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// One process call is a 1 ms step here, which is where the dt² = 1e-6 in the expected values comes
// from.
SpringDamperFollower preparedFollower (float composure)
{
    SpringDamperFollower follower;
    follower.prepare (48000.0, 1000.0);
    follower.setComposure (composure);
    return follower;
}
} // namespace

TEST (SpringDamperFollower, LargeJumpIsCrossedByAFiftyStepRamp)
{
    auto follower = preparedFollower (0.5f);

    // The first step's spring moves 75·6·dt² = 0.00045 dB; the ramp starts from there and
    // covers the rest in 50 equal steps.
    const float first = follower.process (0.0f, 6.0f);
    EXPECT_NEAR (first, 0.1204f, 1e-4f);
    EXPECT_TRUE (follower.rampActive);

    float previous = first;
    for (int step = 2; step <= 50; ++step)
    {
        const float out = follower.process (0.0f, 6.0f);
        EXPECT_NEAR (out, 0.00045f + (6.0f - 0.00045f) * step / 50.0f, 2e-5f) << "step " << step;
        EXPECT_NEAR (out - previous, (6.0f - 0.00045f) / 50.0f, 2e-5f) << "step " << step;
        previous = out;
    }
    // The ramp must land on the target exactly and at rest, since leftover velocity would carry
    // into the spring model on the next step.
    EXPECT_EQ (previous, 6.0f);
    EXPECT_FALSE (follower.rampActive);
    EXPECT_EQ (follower.velocity, 0.0f);

    // From step 51 the spring model is back, starting at rest: only the spring towards the
    // limiter's reduction (0 here) acts, moving ω²·6·dt².
    const float omega = 6.2831855f * 0.3f;
    const float next = follower.process (0.0f, 6.0f);
    EXPECT_NEAR (next, 6.0f - omega * omega * 6.0f * 1e-6f, 1e-6f);
    EXPECT_FALSE (follower.rampActive);
}

TEST (SpringDamperFollower, SmallStepIsFollowedByTheSpringWithoutRamp)
{
    auto follower = preparedFollower (0.5f);

    // Target and limiter both at 2 dB: the rest position is 2 dB, reached smoothly.
    float out = 0.0f;
    float largestStep = 0.0f;
    for (int step = 0; step < 10000; ++step)
    {
        const float before = out;
        out = follower.process (2.0f, 2.0f);
        largestStep = std::max (largestStep, std::abs (out - before));
        ASSERT_FALSE (follower.rampActive) << "step " << step;
        if (step == 0)
        {
            // From rest the damping adds nothing, so the two springs give (75 + 3.55) · 2 · 1e-6 =
            // 0.000157 dB. Moving at all on the first step needs the velocity updated before the
            // position.
            EXPECT_NEAR (out, (75.0f + 0.36f * 9.869604f) * 2.0f * 1e-6f, 1e-7f);
        }
    }
    EXPECT_NEAR (out, 2.0f, 1e-3f);
    // A ramp would move 0.04 dB a step; the spring starts far more gently.
    EXPECT_LT (largestStep, 0.03f);
}

TEST (SpringDamperFollower, NeverGoesBelowZero)
{
    struct Case
    {
        float fast, target;
    };
    // Each pair puts the springs' rest position below zero, so a result of 0 has to come from the
    // lower limit. For fast -5 and target 0 the rest position would be 9.87 · -5 / (9.87 + 37.5) =
    // -1.04 dB.
    for (const auto c :
         { Case{ 0.0f, -10.0f }, Case{ 0.0f, -1.0f }, Case{ -5.0f, 0.0f }, Case{ -50.0f, -50.0f } })
    {
        auto follower = preparedFollower (0.0f);
        // Start from a lifted position so that the fall has momentum.
        for (int step = 0; step < 60; ++step)
            follower.process (0.0f, 8.0f);

        for (int step = 0; step < 3000; ++step)
        {
            const float out = follower.process (c.fast, c.target);
            ASSERT_GE (out, 0.0f) << "step " << step;
            ASSERT_GE (follower.reductionDb, 0.0f);
        }
        EXPECT_EQ (follower.reductionDb, 0.0f);
    }
}

TEST (SpringDamperFollower, ComposureSetsSpringsAndDamping)
{
    struct Case
    {
        float composure;
        float springHz, dampingRatio, targetSpring;
    };
    // The values run linearly with composure, for example 0.5 - 0.4 · 0.5 = 0.3 Hz, and 1.7 counts
    // as 1.
    for (const auto c : { Case{ 0.0f, 0.5f, 0.6f, 37.5f }, Case{ 0.5f, 0.3f, 0.725f, 75.0f },
                          Case{ 1.0f, 0.1f, 0.85f, 112.5f }, Case{ 1.7f, 0.1f, 0.85f, 112.5f } })
    {
        auto follower = preparedFollower (c.composure);
        const float omega = std::sqrt (follower.stiffness / follower.mass);
        EXPECT_NEAR (omega / 6.2831855f, c.springHz, 1e-6f);
        EXPECT_NEAR (follower.damping / (2.0f * omega), c.dampingRatio, 1e-6f);
        EXPECT_NEAR (follower.couplingScale * follower.couplingGain, c.targetSpring, 1e-5f);
    }
}

TEST (SpringDamperFollower, PrepareSetsTheControlStepAndClearsTheState)
{
    struct Case
    {
        double rate, controlHz;
        int samplesPerStep;
        float dt;
    };
    for (const auto c : { Case{ 48000.0, 1000.0, 48, 0.001f }, Case{ 44100.0, 1000.0, 44, 0.001f },
                          Case{ 88200.0, 1000.0, 88, 0.001f }, Case{ 192000.0, 500.0, 384, 0.002f },
                          Case{ 100.0, 1000.0, 1, 0.001f } })
    {
        SpringDamperFollower follower;
        follower.setComposure (0.5f);
        // Drives the follower before prepare, so the zeros below are checked on one that has
        // already been used.
        follower.process (0.0f, 10.0f);
        follower.prepare (c.rate, c.controlHz);

        // samplesPerMs counts samples per control step: 192000 / 500 = 384, which spans 2 ms. 44.1
        // becomes 44 and 0.1 is raised to 1, while dt stays at 1 / controlHz.
        EXPECT_EQ (follower.samplesPerMs, c.samplesPerStep);
        EXPECT_FLOAT_EQ (follower.dt, c.dt);
        EXPECT_EQ (follower.reductionDb, 0.0f);
        EXPECT_EQ (follower.velocity, 0.0f);
        EXPECT_FALSE (follower.rampActive);
        EXPECT_EQ (follower.rampStep, 0);
    }
}

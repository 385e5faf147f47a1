#include "engine/dsp/SoftKneeStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
double dbToGain (double db)
{
    return std::pow (10.0, db / 20.0);
}

double throughKnee (SoftKneeStage& knee, double x)
{
    juce::AudioBuffer<double> buffer (1, 1);
    buffer.setSample (0, 0, x);
    knee.process (buffer, 1);
    return buffer.getSample (0, 0);
}
} // namespace

struct KneeCase
{
    double overCeilingDb; // input level relative to the Ceiling
    double lossDb;        // expected loss; negative: leaves at the Ceiling exactly
};

class SoftKneeStageCeiling : public ::testing::TestWithParam<float>
{
};

TEST_P (SoftKneeStageCeiling, LossAtBelowInsideAndAboveTheKnee)
{
    const float ceiling = GetParam();
    SoftKneeStage knee;
    knee.setCeilingDb (ceiling);

    const KneeCase cases[] = {
        { -0.3, 0.0 }, // below the knee: untouched
        { -0.1, 0.0 }, // the knee's lower edge: untouched
        { -0.05, 0.05 * 0.05 * 2.5 },
        { 0.0, 0.025 }, // at the Ceiling
        { 0.05, 0.15 * 0.15 * 2.5 },
        { 0.1, -1.0 }, // the upper edge and above: at the Ceiling
        { 3.0, -1.0 },
        { 40.0, -1.0 },
    };

    const double ceilingGain = dbToGain (ceiling);

    for (const auto& c : cases)
    {
        for (const double sign : { 1.0, -1.0 })
        {
            const double in = sign * dbToGain (ceiling + c.overCeilingDb);
            const double out = throughKnee (knee, in);

            if (c.lossDb < 0.0)
                EXPECT_EQ (out, sign * ceilingGain) << "at " << c.overCeilingDb << " dB";
            else if (c.lossDb == 0.0)
                EXPECT_EQ (out, in) << "at " << c.overCeilingDb << " dB";
            else
                EXPECT_NEAR (20.0 * std::log10 (out / in), -c.lossDb, 1e-9)
                    << "at " << c.overCeilingDb << " dB";
        }
    }
}

TEST_P (SoftKneeStageCeiling, NothingLeavesAboveTheCeilingAndLouderStaysLouder)
{
    // A sweep through the whole knee in tiny steps: the curve must rise monotonically and meet
    // the Ceiling without ever passing it, rounding included.
    const float ceiling = GetParam();
    SoftKneeStage knee;
    knee.setCeilingDb (ceiling);
    const double ceilingGain = dbToGain (ceiling);

    const int n = 200001;
    juce::AudioBuffer<double> buffer (1, n);
    for (int i = 0; i < n; ++i)
        buffer.setSample (0, i, dbToGain (ceiling - 0.2 + 0.4 * i / (n - 1)));
    // The exact bounds and their neighbours.
    buffer.setSample (0, 0, dbToGain (knee.upperBoundDb));
    buffer.setSample (0, 1, std::nextafter (dbToGain (knee.upperBoundDb), 0.0));

    knee.process (buffer, n);

    for (int i = 0; i < n; ++i)
        ASSERT_LE (buffer.getSample (0, i), ceilingGain) << "sample " << i;
    for (int i = 3; i < n; ++i)
        ASSERT_GE (buffer.getSample (0, i), buffer.getSample (0, i - 1)) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Ceilings, SoftKneeStageCeiling,
                          ::testing::Values (-1.0f, 0.0f, -0.3f, -12.7f, -24.0f));

TEST (SoftKneeStage, TreatsEveryChannelAloneAndLeavesTinySamples)
{
    SoftKneeStage knee;
    knee.setCeilingDb (-1.0f);

    // Six channels, as in 5.1: the LFE (channel 3) is limited like the rest, and a loud channel
    // does not pull a quiet one down.
    juce::AudioBuffer<double> buffer (6, 4);
    for (int ch = 0; ch < 6; ++ch)
        for (int i = 0; i < 4; ++i)
            buffer.setSample (ch, i, ch % 2 == 0 ? 1.5 : 0.5);
    buffer.setSample (1, 2, 9.9e-21);
    buffer.setSample (1, 3, -9.9e-21);

    knee.process (buffer, 4);

    for (int ch = 0; ch < 6; ++ch)
        for (int i = 0; i < 4; ++i)
        {
            if (ch == 1 && i >= 2)
                continue;
            EXPECT_EQ (buffer.getSample (ch, i), ch % 2 == 0 ? dbToGain (-1.0) : 0.5);
        }
    EXPECT_EQ (buffer.getSample (1, 2), 9.9e-21);
    EXPECT_EQ (buffer.getSample (1, 3), -9.9e-21);
}

TEST (SoftKneeStage, InsideTheKneeMatchesThePlainLogDomainCurveWithinRounding)
{
    // The stage decides below and above the knee by linear bounds; right at those bounds and
    // inside the knee its result must be that of the log-domain curve itself. Its own logarithm
    // and power are a few ulps from the standard library's, so the comparison allows a relative
    // 1e-12, far less than any wrong decision at a bound would change; nothing may ever leave
    // above the Ceiling.
    for (const float ceiling : { -1.0f, -0.1f, -6.02f, 0.0f })
    {
        SoftKneeStage knee;
        knee.setCeilingDb (ceiling);

        const double lower = (double) ceiling - 0.1;
        const double upper = (double) ceiling + 0.1;
        std::mt19937 random (7);
        std::uniform_real_distribution<double> offset (-1e-8, 1e-8);
        std::uniform_real_distribution<double> inKnee (lower, upper);

        const int n = 30000;
        juce::AudioBuffer<double> buffer (1, n);
        for (int i = 0; i < n; ++i)
        {
            const double db = i % 3 == 0 ? lower + offset (random)
                                         : (i % 3 == 1 ? upper + offset (random) : inKnee (random));
            buffer.setSample (0, i, (i % 2 ? -1.0 : 1.0) * dbToGain (db));
        }
        buffer.setSample (0, 0, dbToGain (lower));
        buffer.setSample (0, 1, std::nextafter (dbToGain (lower), 1.0));

        juce::AudioBuffer<double> input;
        input.makeCopyOf (buffer);
        knee.process (buffer, n);

        for (int i = 0; i < n; ++i)
        {
            const double x = input.getSample (0, i);
            const double level = std::max (20.0 * std::log10 (std::abs (x)), -150.0);
            double expected = x;
            if (level > lower && level < upper)
                expected = x * std::pow (10.0, -((level - lower) * (level - lower) * 2.5) / 20.0);
            else if (level >= upper)
                expected = std::copysign (dbToGain (ceiling), x);

            const double out = buffer.getSample (0, i);
            ASSERT_LE (std::abs (out), dbToGain (ceiling)) << "ceiling " << ceiling << " sample " << i;
            if (std::abs (expected) > dbToGain (ceiling))
                expected = std::copysign (dbToGain (ceiling), x);
            ASSERT_NEAR (out, expected, 1e-12 * std::abs (expected))
                << "ceiling " << ceiling << " sample " << i;
        }
    }
}

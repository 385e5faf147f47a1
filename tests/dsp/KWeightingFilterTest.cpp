#include "engine/dsp/KWeightingFilter.h"
#include "tests/dsp/SineFit.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <complex>
#include <random>

namespace
{
constexpr double twoPi = 6.283185307179586;

/** BS.1770's own filter: its two published 48 kHz biquads, evaluated on the unit circle. */
double publishedResponseDb (double hz)
{
    const auto z1 = std::polar (1.0, -twoPi * hz / 48000.0); // z^-1
    const auto z2 = z1 * z1;
    const auto shelf = (1.53512485958697 - 2.69169618940638 * z1 + 1.19839281085285 * z2) /
                       (1.0 - 1.69065929318241 * z1 + 0.73248077421585 * z2);
    const auto highPass = (1.0 - 2.0 * z1 + z2) / (1.0 - 1.99004745483398 * z1 + 0.99007225036621 * z2);
    return decibels (std::abs (shelf * highPass));
}

/** Gain of the designed filter for a steady sine, measured on its second second. */
double measuredResponseDb (double sampleRate, double hz)
{
    KWeightingFilter filter;
    designKWeighting (filter, sampleRate);

    const int length = (int) sampleRate;
    const double w = twoPi * hz / sampleRate;
    std::vector<double> y ((size_t) (2 * length));

    for (size_t i = 0; i < y.size(); ++i)
        y[i] = filter.processKWeighting (std::sin (w * (double) i));

    return decibels (SineFit::of (y, length, length, w).amplitude);
}
} // namespace

TEST (KWeightingFilter, ReproducesBs1770CoefficientsAt48k)
{
    KWeightingFilter f;
    designKWeighting (f, 48000.0);
    EXPECT_NEAR (f.shelf.b0, 1.53512485958697, 1e-9);
    EXPECT_NEAR (f.shelf.b1, -2.69169618940638, 1e-9);
    EXPECT_NEAR (f.shelf.b2, 1.19839281085285, 1e-9);
    EXPECT_NEAR (f.shelf.a1, -1.69065929318241, 1e-9);
    EXPECT_NEAR (f.shelf.a2, 0.73248077421585, 1e-9);
    EXPECT_EQ (f.highPass.b0, 1.0);
    EXPECT_EQ (f.highPass.b1, -2.0);
    EXPECT_EQ (f.highPass.b2, 1.0);
    EXPECT_NEAR (f.highPass.a1, -1.99004745483398, 1e-9);
    EXPECT_NEAR (f.highPass.a2, 0.99007225036621, 1e-9);
}

TEST (KWeightingFilter, ReferenceGainAt997HzIsTheOffsetLoudnessTakesOff)
{
    // Loudness subtracts 0.691 dB so that a 997 Hz sine reads its own RMS level; that constant is
    // the weighting's gain there, which confirms the reference below is evaluated correctly.
    EXPECT_NEAR (publishedResponseDb (997.0), 0.691, 0.0005);
}

TEST (KWeightingFilter, RespondsLikeThePublished48kFilterAtEveryRate)
{
    // At 48 kHz the designed filter is the published one. Elsewhere the analogue prototype is
    // the same; the bilinear transform's frequency warping differs, and the high-pass keeps
    // BS.1770's unnormalised numerator (1, -2, 1), whose pass-band gain moves a little with the
    // rate (+0.004 dB at 44.1 kHz, -0.022 dB at 96 kHz, -0.032 dB at 192 kHz), as in every
    // meter that re-derives the filter this way.
    const struct
    {
        double hz;
        double toleranceDb[4]; // at 48, 44.1, 96 and 192 kHz
    } cases[] = {
        { 38.0, { 1e-6, 0.006, 0.025, 0.035 } }, { 100.0, { 1e-6, 0.006, 0.025, 0.035 } },
        { 997.0, { 1e-6, 0.007, 0.03, 0.04 } },  { 1681.97, { 1e-6, 0.006, 0.025, 0.035 } },
        { 5000.0, { 1e-6, 0.007, 0.03, 0.04 } }, { 20000.0, { 1e-6, 0.006, 0.025, 0.035 } },
    };
    const double rates[] = { 48000.0, 44100.0, 96000.0, 192000.0 };

    for (const auto& c : cases)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR (measuredResponseDb (rates[r], c.hz), publishedResponseDb (c.hz), c.toleranceDb[r])
                << c.hz << " Hz at " << rates[r] << " Hz";
}

TEST (KWeightingFilter, BlocksDcCompletelyAtEveryRate)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        KWeightingFilter filter;
        designKWeighting (filter, rate);
        double y = 0;

        for (int i = 0; i < (int) (2 * rate); ++i)
            y = filter.processKWeighting (1.0);

        EXPECT_LT (std::abs (y), 1e-12) << rate;
    }
}

TEST (KWeightingFilter, ResetAndRedesignForgetTheStateButKeepTheFilter)
{
    std::mt19937 random (5);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<double> noise (4800);

    for (auto& v : noise)
        v = dist (random);

    KWeightingFilter fresh, reset, redesigned;

    for (auto* f : { &fresh, &reset, &redesigned })
        designKWeighting (*f, 48000.0);

    for (double x : noise)
    {
        reset.processKWeighting (x);
        redesigned.processKWeighting (x);
    }

    reset.resetKWeighting();
    designKWeighting (redesigned, 48000.0);

    for (int i = 0; i < 100; ++i)
    {
        ASSERT_EQ (reset.processKWeighting (0.0), 0.0);
        ASSERT_EQ (redesigned.processKWeighting (0.0), 0.0);
    }

    reset.resetKWeighting();
    redesigned.resetKWeighting();

    for (double x : noise)
    {
        const double expected = fresh.processKWeighting (x);
        ASSERT_EQ (reset.processKWeighting (x), expected);
        ASSERT_EQ (redesigned.processKWeighting (x), expected);
    }
}

TEST (KWeightingFilter, UndesignedFilterOutputsZerosAsDoesOneAskedForARateBelowItsLowest)
{
    // Below 8 kHz the high shelf at 1682 Hz comes too near the Nyquist frequency to be placed;
    // at 100 Hz the bilinear transform once gave a filter that grew without bound.
    for (double rate : { 0.0, 100.0, 3000.0, KWeightingFilter::lowestSampleRate - 1.0, std::nan ("") })
    {
        SCOPED_TRACE (rate);
        KWeightingFilter filter;
        if (rate != 0.0)
            designKWeighting (filter, rate);

        for (double x : { 1.0, -0.5, 0.25 })
            EXPECT_EQ (filter.processKWeighting (x), 0.0);
    }

    KWeightingFilter lowest;
    designKWeighting (lowest, KWeightingFilter::lowestSampleRate);
    EXPECT_NE (lowest.processKWeighting (1.0), 0.0);
}

TEST (KWeightingFilter, ProcessingAllocatesNothing)
{
    if (!AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable under sanitizers";

    KWeightingFilter filter;
    designKWeighting (filter, 48000.0);
    double sum = 0;

    AllocationCounter counter;

    for (int i = 0; i < 1000; ++i)
        sum += filter.processKWeighting (i % 7 == 0 ? 1.0 : 0.0);

    EXPECT_EQ (counter.count(), 0);
    EXPECT_NE (sum, 0.0);
}

TEST (KWeightingFilter, ChannelsRunSideBySideGiveEachChannelsOwnSamplesAndState)
{
    // Every channel count the grouping treats differently (pairs, two pairs, a single left
    // over), with filters of different rates and states, run in pieces: each channel must get
    // exactly what its filter alone gives, and keep its state for the next piece.
    std::mt19937 random (9);
    std::normal_distribution<double> noise (0.0, 0.3);

    for (int numChannels = 1; numChannels <= 7; ++numChannels)
    {
        std::vector<KWeightingFilter> together ((size_t) numChannels), alone ((size_t) numChannels);
        for (int c = 0; c < numChannels; ++c)
        {
            designKWeighting (together[(size_t) c], 44100.0 + 8000.0 * c);
            for (int i = 0; i < 50 * c; ++i)
                together[(size_t) c].processKWeighting (noise (random));
            alone[(size_t) c] = together[(size_t) c];
        }

        const int n = 300;
        std::vector<std::vector<double>> in ((size_t) numChannels, std::vector<double> (n)), out = in;
        for (auto& channel : in)
            for (auto& x : channel)
                x = noise (random);

        std::vector<KWeightingFilter*> filters;
        std::vector<const double*> inputs;
        std::vector<double*> outputs;
        for (int c = 0; c < numChannels; ++c)
        {
            filters.push_back (&together[(size_t) c]);
            inputs.push_back (in[(size_t) c].data());
            outputs.push_back (out[(size_t) c].data());
        }

        for (int start = 0, length = 1; start < n;
             start += length, length = std::min (2 * length + 1, n - start))
        {
            std::vector<const double*> pieceIn;
            std::vector<double*> pieceOut;
            for (int c = 0; c < numChannels; ++c)
            {
                pieceIn.push_back (inputs[(size_t) c] + start);
                pieceOut.push_back (outputs[(size_t) c] + start);
            }
            processKWeightingChannels (filters.data(), pieceIn.data(), pieceOut.data(), numChannels, length);
        }

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (out[(size_t) c][(size_t) i],
                           alone[(size_t) c].processKWeighting (in[(size_t) c][(size_t) i]))
                    << numChannels << " channels, channel " << c << " sample " << i;
    }
}

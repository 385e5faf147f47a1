// Every vector kernel against the plain C++ path it must reproduce: the limiter, the safety
// knee and the K-weighting bit for bit, on signals that take every branch. An instruction set
// this build or this processor lacks is reported as skipped.

#include "engine/dsp/CeilingLimiter.h"
#include "engine/dsp/KWeightingFilter.h"
#include "engine/dsp/SoftKneeStage.h"

#include "tests/support/InstructionSetNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
using Set = KernelDispatch::InstructionSet;

/** Quiet, knee-deep and far-over stretches, silence, tiny values and a NaN, on every channel
    with its own phase, so that each chunk of a kernel meets a different mix. */
juce::AudioBuffer<double> testSignal (int channels, int n, unsigned seed)
{
    std::mt19937 random (seed);
    std::normal_distribution<double> noise (0.0, 1.0);
    juce::AudioBuffer<double> b (channels, n);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < n; ++i)
        {
            const int stretch = ((i + 311 * ch) / 1500) % 5;
            const double level = stretch == 0   ? 0.05
                                 : stretch == 1 ? 0.85
                                 : stretch == 2 ? 2.5
                                 : stretch == 3 ? 0.0
                                                : 1e-22;
            b.setSample (ch, i, level * (std::sin (0.003 * i + ch) + 0.3 * noise (random)));
        }

    b.setSample (0, n / 3, std::numeric_limits<double>::quiet_NaN());
    return b;
}

void expectSameBits (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const double x = a.getSample (ch, i), y = b.getSample (ch, i);
            ASSERT_TRUE (x == y || (std::isnan (x) && std::isnan (y)))
                << "channel " << ch << " sample " << i << ": " << x << " against " << y;
        }
}

class VectorKernel : public ::testing::TestWithParam<Set>
{
protected:
    void SetUp() override
    {
        if (!KernelDispatch::isAvailable (GetParam()))
            GTEST_SKIP() << KernelDispatch::nameOf (GetParam())
                         << " is not available in this build or on this processor";
    }
};

} // namespace

TEST_P (VectorKernel, CeilingLimiterGivesThePlainPathsSamplesAndState)
{
    const auto layout = channelLayoutInfoForSet (juce::AudioChannelSet::create5point1());
    const int n = 20000;

    for (const float grip : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (grip);
        CeilingLimiter plain, vector;
        plain.setInstructionSet (Set::plain);
        vector.setInstructionSet (GetParam());
        auto a = testSignal (6, n, 5), b = a;

        for (auto* limiter : { &plain, &vector })
        {
            limiter->prepare (384000.0, layout);
            limiter->setAmount (grip, -1.0f);
        }

        // Blocks that measure their own peaks and blocks handed them with a follower alongside.
        std::vector<double> peaks ((size_t) n), envelopesA ((size_t) n), envelopesB ((size_t) n);
        EnvelopeFollower followerA{ 0.3, 0.02, 0.0005 }, followerB = followerA;

        for (int start = 0, block = 0; start < n; start += 1000, ++block)
        {
            const int length = std::min (1000 - 3 * block, n - start);
            juce::AudioBuffer<double> partA (a.getArrayOfWritePointers(), 6, start, length);
            juce::AudioBuffer<double> partB (b.getArrayOfWritePointers(), 6, start, length);

            if (block % 2 == 0)
            {
                plain.process (partA, length);
                vector.process (partB, length);
            }
            else
            {
                plain.measurePeaks (partA, length, peaks.data() + start);
                plain.process (partA, length, peaks.data() + start, &followerA, envelopesA.data() + start);
                vector.measurePeaks (partB, length, peaks.data() + start);
                vector.process (partB, length, peaks.data() + start, &followerB, envelopesB.data() + start);
            }

            ASSERT_EQ (plain.maxReductionDb, vector.maxReductionDb) << "block " << block;
            ASSERT_EQ (plain.reductionState, vector.reductionState) << "block " << block;
        }

        expectSameBits (a, b);
        EXPECT_EQ (envelopesA, envelopesB);
        EXPECT_GT (plain.maxReductionDb, 3.0f) << "the signal must drive the limiter";
    }
}

TEST_P (VectorKernel, SafetyKneeGivesThePlainPathsSamples)
{
    for (const float ceiling : { -1.0f, -12.0f, 0.0f })
    {
        SCOPED_TRACE (ceiling);
        SoftKneeStage plain, vector;
        plain.setInstructionSet (Set::plain);
        vector.setInstructionSet (GetParam());
        plain.setCeilingDb (ceiling);
        vector.setCeilingDb (ceiling);

        auto a = testSignal (3, 9001, 9), b = a;
        plain.process (a, a.getNumSamples());
        vector.process (b, b.getNumSamples());
        expectSameBits (a, b);
    }
}

// The K-weighting's only vector path pairs channels in SSE2 registers.
TEST (KWeightingKernel, PairsOfChannelsGiveThePlainPathsSamplesAndState)
{
    if (!KernelDispatch::isAvailable (Set::sse2))
        GTEST_SKIP() << "sse2 is not available in this build or on this processor";

    for (const int channels : { 1, 2, 3, 6, 7 })
    {
        SCOPED_TRACE (channels);
        std::vector<KWeightingFilter> plain ((size_t) channels), vector;
        for (auto& f : plain)
            designKWeighting (f, 48000.0);
        vector = plain;

        auto input = testSignal (channels, 4000, 13);
        input.setSample (0, 1333, 0.0); // the NaN would stay in the recursions for good
        juce::AudioBuffer<double> a (channels, 4000), b (channels, 4000);
        std::vector<KWeightingFilter*> plainFilters, vectorFilters;
        for (int c = 0; c < channels; ++c)
        {
            plainFilters.push_back (&plain[(size_t) c]);
            vectorFilters.push_back (&vector[(size_t) c]);
        }

        for (int start = 0; start < 4000; start += 500)
        {
            std::vector<const double*> in;
            std::vector<double*> outA, outB;
            for (int c = 0; c < channels; ++c)
            {
                in.push_back (input.getReadPointer (c, start));
                outA.push_back (a.getWritePointer (c, start));
                outB.push_back (b.getWritePointer (c, start));
            }
            processKWeightingChannels (plainFilters.data(), in.data(), outA.data(), channels, 500,
                                       Set::plain);
            processKWeightingChannels (vectorFilters.data(), in.data(), outB.data(), channels, 500,
                                       Set::sse2);
        }

        expectSameBits (a, b);
        for (int c = 0; c < channels; ++c)
            EXPECT_EQ (plain[(size_t) c].highPass.z1, vector[(size_t) c].highPass.z1);
    }
}

// The limiter and the knee have SSE2 paths of their own and take log10 and 10^x on the set
// asked for, which has an AVX2 path.
INSTANTIATE_TEST_SUITE_P (InstructionSets, VectorKernel, ::testing::Values (Set::sse2, Set::avx2),
                          instructionSetName);

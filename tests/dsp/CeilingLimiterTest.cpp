/*
 * Checks CeilingLimiter at 384 kHz by feeding it known signals and reading its state directly. The
 * tests pin down how the Grip sets threshold, knee and release, which channels share the gain,
 * when samples must stay bit-exact, and what reset clears. Each limiter is prepared, given its
 * Grip and ceiling, and then run; process works in place, so a test that compares with the input
 * copies it first. PlainLimiter is a second, simpler implementation that the real one is compared
 * with sample by sample.
 */
#include "engine/dsp/CeilingLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
constexpr double rate8x = 384000.0;
constexpr double twoPi = 6.283185307179586;

// The peak of samples start to end - 1 in dB, where 1.0 is 0 dB. A silent range gives minus
// infinity, which fails a comparison with any finite level.
double peakDb (const juce::AudioBuffer<double>& buffer, int channel, int start, int end)
{
    double peak = 0.0;
    for (int i = start; i < end; ++i)
        peak = std::max (peak, std::abs (buffer.getSample (channel, i)));
    return 20.0 * std::log10 (peak);
}

/** The limiter as a plain per-sample loop in the log domain, to check the fast paths of the
    real one against. */
struct PlainLimiter
{
    // Threshold and width are in dB, attack and release are per-sample smoothing factors, and c is
    // the present reduction as a positive number of dB. The first four have no default and are
    // filled in this order by the braces at the point of use; c and top carry over from one call
    // to the next.
    double threshold, width, attack, release, c = 0.0;
    float top = 0.0f;

    void process (juce::AudioBuffer<double>& buffer, const std::vector<int>& channels, int n)
    {
        double localTop = top;
        for (int i = 0; i < n; ++i)
        {
            double peak = 0.0;
            // The argument order matters with NaN: std::max returns its first argument when the
            // comparison is false, so a NaN sample leaves the peak as it was.
            for (int ch : channels)
                peak = std::max (peak, std::abs (buffer.getSample (ch, i)));

            // The guard keeps zero out of the logarithm. It loses nothing, as 1e-20 is -400 dB,
            // far under the floor of -150.
            double level = -150.0;
            if (peak > 1e-20)
                level = std::max (20.0 * std::log10 (peak), -150.0);

            // Nothing below the knee, the full excess above it, and a parabola between that meets
            // both ends. With threshold -4 and width 3, level -4 gives 1.5 * 1.5 / 6 = 0.375 dB
            // and level -2.5 gives 9 / 6 = 1.5 dB, just what the straight line gives there.
            double target;
            if (level <= threshold - width / 2.0)
                target = 0.0;
            else if (level >= threshold + width / 2.0)
                target = level - threshold;
            else
                target =
                    (level - (threshold - width / 2.0)) * (level - (threshold - width / 2.0)) / (2.0 * width);

            // The factor is the share of the distance to the target that remains after one sample,
            // so a larger one is slower: from c = 0 towards 10 with k = 0.9, c becomes 1.
            const double k = target > c ? attack : release;
            c = std::max (0.0, (c - target) * k + target);

            // At 0.001 dB or less the samples are not multiplied at all, which leaves them
            // bit-exact, and the maximum is not raised either.
            if (c > 0.001)
            {
                const double gain = -c <= -100.0 ? 0.0 : std::pow (10.0, -c / 20.0);
                for (int ch : channels)
                    buffer.setSample (ch, i, buffer.getSample (ch, i) * gain);
                localTop = std::max (localTop, c);
            }
        }
        if ((float) localTop > top)
            top = (float) localTop;
    }
};
} // namespace

// One Grip setting and what it must produce with the ceiling at -1 dB: the threshold, the levels
// where the knee begins and ends, and the release time constant.
struct GripCase
{
    float grip;
    double thresholdDb, kneeFromDb, kneeToDb, releaseMs;
};

class CeilingLimiterGrip : public ::testing::TestWithParam<GripCase>
{
};

TEST_P (CeilingLimiterGrip, SetsThresholdKneeAndReleaseTime)
{
    const auto& p = GetParam();
    CeilingLimiter limiter;
    limiter.prepare (rate8x, defaultChannelLayoutInfo (1));
    limiter.setAmount (p.grip, -1.0f);

    EXPECT_NEAR (limiter.thresholdDb, p.thresholdDb, 1e-9);
    // Exactly zero is expected up to the knee start, not just a small value, because untouched
    // samples depend on it.
    EXPECT_EQ (limiter.computeGainReduction (p.kneeFromDb - 1e-6), 0.0);
    EXPECT_GT (limiter.computeGainReduction (p.kneeFromDb + 0.01), 0.0);
    EXPECT_NEAR (limiter.computeGainReduction (p.kneeToDb), p.kneeToDb - p.thresholdDb, 1e-9);
    EXPECT_NEAR (limiter.computeGainReduction (p.kneeToDb + 3.0), p.kneeToDb + 3.0 - p.thresholdDb, 1e-9);
    // The quadratic knee meets the straight line half way up: a quarter of the half-width.
    EXPECT_NEAR (limiter.computeGainReduction (p.thresholdDb), (p.kneeToDb - p.kneeFromDb) / 8.0, 1e-9);

    // Drive the reduction up with a burst 20 dB over full scale, then time its fall in silence:
    // a one-pole release loses 1 - 1/e of the reduction in one time constant.
    juce::AudioBuffer<double> buffer (1, 2000);
    // The burst has to be long enough for the attack to settle: 10.0 is 20 dB, so at Grip 0, with
    // the threshold at -1, the reduction must arrive at 21 dB.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, 10.0);
    limiter.process (buffer, buffer.getNumSamples());
    const double driven = limiter.reductionState[0];
    EXPECT_NEAR (driven, 20.0 - p.thresholdDb, 0.01);

    // At 384 samples per millisecond, 50 ms is 19200 samples and 5 ms is 1920. Rounding matters: a
    // cast that cut off one of the 1920 would shift the ratio by about 2e-4, far over the
    // tolerance of 1e-6.
    const int timeConstantSamples = (int) std::lround (p.releaseMs * 0.001 * rate8x);
    juce::AudioBuffer<double> silence (1, timeConstantSamples);
    silence.clear();
    limiter.process (silence, timeConstantSamples);
    EXPECT_NEAR (limiter.reductionState[0] / driven, std::exp (-1.0), 1e-6);
}

// The cases up to Grip 1 lie on straight lines: the threshold is -1 - 6 * grip and the release 50
// - 45 * grip, so 0.5 gives -4 dB and 27.5 ms. The knee is centred on the threshold and narrows
// from 4.8 through 3 to 1.2 dB.
INSTANTIATE_TEST_SUITE_P (CeilingLimiter, CeilingLimiterGrip,
                          ::testing::Values (GripCase{ 0.0f, -1.0, -3.4, 1.4, 50.0 },
                                             GripCase{ 0.5f, -4.0, -5.5, -2.5, 27.5 },
                                             GripCase{ 1.0f, -7.0, -7.6, -6.4, 5.0 },
                                             // Beyond the range the Grip stays at its end.
                                             GripCase{ 1.5f, -7.0, -7.6, -6.4, 5.0 }));

// The sine peaks at 0 dB, above the knee's end at -2.5, so the reduction is the full distance to
// the threshold of -4. The run lasts 409600 samples, a little over a second, against a release of
// 27.5 ms.
TEST (CeilingLimiter, FullScaleSineAtHalfGripSettlesToFourDbAtItsPeaks)
{
    CeilingLimiter limiter;
    limiter.prepare (rate8x, defaultChannelLayoutInfo (2));

    const int block = 4096;
    juce::AudioBuffer<double> buffer (2, block);
    // Counts on across the blocks, so the sine has no jump at their edges.
    long position = 0;

    for (int b = 0; b < 100; ++b)
    {
        for (int i = 0; i < block; ++i, ++position)
        {
            const double x = std::sin (twoPi * 997.0 * (double) position / rate8x);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        // Zeroed before each block, so the value checked after the loop belongs to the last block
        // alone, as do the samples left in the buffer.
        limiter.maxReductionDb = 0.0f;
        limiter.setAmount (0.5f, -1.0f);
        limiter.process (buffer, block);
    }

    EXPECT_NEAR (limiter.maxReductionDb, 4.0, 0.1);
    EXPECT_NEAR (peakDb (buffer, 0, 0, block), -4.0, 0.1);
    EXPECT_NEAR (peakDb (buffer, 1, 0, block), -4.0, 0.1);
}

TEST (CeilingLimiter, OneGainForAllLoudnessChannelsAndNoneForLfe)
{
    const auto layout = channelLayoutInfoForSet (juce::AudioChannelSet::create5point1());
    // An assertion that ends the test, because the next line reads the first element.
    ASSERT_EQ (layout.lfeChannels.size(), 1u);
    const int lfe = layout.lfeChannels[0];

    CeilingLimiter limiter;
    limiter.prepare (rate8x, layout);
    limiter.setAmount (0.5f, -1.0f);

    // Only one loudness channel is loud; the quiet ones and the (loud) LFE show what happens
    // to channels that did not trigger the reduction.
    const int n = 4000;
    juce::AudioBuffer<double> buffer (6, n);
    juce::AudioBuffer<double> input (6, n);
    // 1.5 is about 3.5 dB and would be reduced by some 7.5 dB with the threshold at -4, while 0.1
    // is -20 dB and would cause no reduction by itself.
    for (int ch = 0; ch < 6; ++ch)
        for (int i = 0; i < n; ++i)
            input.setSample (
                ch, i, (ch == layout.loudnessChannels[0] || ch == lfe ? 1.5 : 0.1) * std::sin (0.01 * i));
    buffer.makeCopyOf (input);

    limiter.process (buffer, n);

    for (int i = 0; i < n; ++i)
        EXPECT_EQ (buffer.getSample (lfe, i), input.getSample (lfe, i));

    const int reference = layout.loudnessChannels[0];
    // The ratio of output to input is the gain applied. Sample 0 is left out because the sine is
    // zero there and the ratio would be 0 / 0.
    for (int ch : layout.loudnessChannels)
        for (int i = 100; i < n; i += 97)
            EXPECT_NEAR (buffer.getSample (ch, i) / input.getSample (ch, i),
                         buffer.getSample (reference, i) / input.getSample (reference, i), 1e-12);

    EXPECT_GT (limiter.maxReductionDb, 5.0f);
}

// Every channel carries 1.0. With the threshold at -7 dB the settled gain is about 0.447, so index
// 15, the last limited channel, must fall below 0.5, while indices 16 and 17 keep their exact
// value.
TEST (CeilingLimiter, OnlyTheFirstSixteenLoudnessChannelsAreLimited)
{
    CeilingLimiter limiter;
    limiter.prepare (rate8x, defaultChannelLayoutInfo (18));
    limiter.setAmount (1.0f, -1.0f);

    juce::AudioBuffer<double> buffer (18, 256);
    for (int ch = 0; ch < 18; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, 1.0);

    limiter.process (buffer, 256);

    EXPECT_LT (buffer.getSample (15, 255), 0.5);
    EXPECT_EQ (buffer.getSample (16, 255), 1.0);
    EXPECT_EQ (buffer.getSample (17, 255), 1.0);
}

TEST (CeilingLimiter, QuietSignalPassesBitExactOnceTheReleaseHasEnded)
{
    CeilingLimiter limiter;
    limiter.prepare (rate8x, defaultChannelLayoutInfo (1));
    limiter.setAmount (1.0f, -1.0f);

    // A signal well below the knee, with a burst at the start: while the burst's reduction
    // releases the quiet signal is turned down, and from the moment it falls to 0.001 dB or
    // below it must come through untouched, tiny and zero samples included.
    const int n = 40000;
    // The burst of 2.0 is about 6 dB, which calls for some 13 dB of reduction at a threshold of
    // -7. The quiet part peaks at 0.05, or -26 dB, well under the knee start at -7.6.
    juce::AudioBuffer<double> input (1, n);
    for (int i = 0; i < n; ++i)
        input.setSample (0, i, i < 500 ? 2.0 : (i % 7 == 0 ? 1e-25 : 0.05 * std::sin (0.003 * i)));
    juce::AudioBuffer<double> buffer;
    buffer.makeCopyOf (input);

    std::vector<double> reductionAfter (n);
    for (int i = 0; i < n; ++i)
    {
        // A view of sample i in the same memory, not a copy. Running one sample at a time lets the
        // test record the reduction after each.
        juce::AudioBuffer<double> one (buffer.getArrayOfWritePointers(), 1, i, 1);
        limiter.process (one, 1);
        reductionAfter[(size_t) i] = limiter.reductionState[0];
    }

    // Index of the first sample whose reduction is down to 0.001 dB. It is set once, but the exact
    // comparison is repeated for every such sample after it.
    int released = -1;
    for (int i = 500; i < n; ++i)
    {
        if (reductionAfter[(size_t) i] <= 0.001)
        {
            if (released < 0)
                released = i;
            // A strict "less than" cannot hold for a zero sample, hence the test for zero in the
            // branch below.
            EXPECT_EQ (buffer.getSample (0, i), input.getSample (0, i)) << "at " << i;
        }
        else if (i % 7 != 0 && input.getSample (0, i) != 0.0)
        {
            EXPECT_LT (std::abs (buffer.getSample (0, i)), std::abs (input.getSample (0, i)));
        }
    }

    // The 5 ms release takes ln(c / 0.001) time constants to bring the burst's reduction c
    // down to 0.001 dB.
    ASSERT_GT (released, 0);
    // One time constant is 1920 samples. From about 13 dB, ln (13 / 0.001) is roughly 9.5, so the
    // release ends some 18200 samples after the burst, well within the buffer. One sample of
    // tolerance covers the rounding to a whole index.
    const double expectedSamples = 0.005 * rate8x * std::log (reductionAfter[499] / 0.001);
    EXPECT_NEAR (released - 499, expectedSamples, 1.0);
}

TEST (CeilingLimiter, TinySamplesOnAFreshLimiterAreNeverTouched)
{
    CeilingLimiter limiter;
    limiter.prepare (rate8x, defaultChannelLayoutInfo (2));
    limiter.setAmount (1.0f, -24.0f);

    juce::AudioBuffer<double> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        // Just under the 1e-20 at which PlainLimiter starts taking logarithms, with alternating
        // signs so that the size and not the sign has to decide.
        buffer.setSample (0, i, (i % 2 ? -1.0 : 1.0) * 9e-21);
        buffer.setSample (1, i, 0.0);
    }
    juce::AudioBuffer<double> input;
    input.makeCopyOf (buffer);

    limiter.process (buffer, 64);

    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), input.getSample (0, i));
        EXPECT_EQ (buffer.getSample (1, i), 0.0);
    }
    EXPECT_EQ (limiter.maxReductionDb, 0.0f);
}

TEST (CeilingLimiter, MatchesAPlainLogDomainLimiterWithinRounding)
{
    // The real limiter skips work below the knee, works through chunks and takes its own
    // logarithms and powers, a few ulps from the standard library's; so it is compared with the
    // plain loop within a relative 1e-12, which any slip at the knee start or across block and
    // chunk edges would exceed by far. Peaks handed in by the caller must change no bit.
    struct Setting
    {
        float grip, ceiling;
    };

    for (const auto setting : { Setting{ 0.0f, -1.0f }, Setting{ 0.5f, -1.0f }, Setting{ 0.873f, -13.7f },
                                Setting{ 1.0f, 0.0f }, Setting{ 0.2f, -24.0f } })
    {
        const auto layout = channelLayoutInfoForSet (juce::AudioChannelSet::create5point1());
        CeilingLimiter limiter;
        limiter.prepare (rate8x, layout);
        limiter.setAmount (setting.grip, setting.ceiling);

        // The plain loop takes its threshold and coefficients from the limiter under test, so this
        // compares the processing only; the Grip cases check the values themselves. knee is a
        // sixth of the full width, which is why the knee starts 3 * knee below the threshold.
        PlainLimiter plain{ limiter.thresholdDb, 6.0 * limiter.knee, limiter.attackCoefficient,
                            limiter.releaseCoefficient };

        const double kneeStart = std::pow (10.0, (limiter.thresholdDb - 3.0 * limiter.knee) / 20.0);
        // The fixed seed repeats the same signal on each run, so a failure can be reproduced.
        std::mt19937 random (1234);
        std::uniform_real_distribution<double> unit (0.0, 1.0);

        const int n = 20000;
        juce::AudioBuffer<double> buffer (6, n);
        for (int ch = 0; ch < 6; ++ch)
        {
            for (int i = 0; i < n; ++i)
            {
                const double u = unit (random);
                double x;
                // Stretches of 3000 samples alternate: values within 2e-9 of the knee start, then
                // quiet noise with about one sample in twenty lifted to as much as 3.0. Samples
                // 9000 to 13499 are silent, so the release is also followed through zeros.
                if ((i / 3000) % 2 == 0)
                    x = kneeStart * (1.0 + (u - 0.5) * 4e-9); // right at the knee start
                else if (u < 0.05)
                    x = 3.0 * u * 20.0;
                else
                    x = kneeStart * u;
                if ((i / 4500) % 3 == 2)
                    x = 0.0;
                buffer.setSample (ch, i, unit (random) < 0.5 ? -x : x);
            }
        }
        // The doubles directly below, at and directly above the knee start, where a shortcut that
        // rounds differently would choose the wrong side.
        buffer.setSample (0, 100, std::nextafter (kneeStart, 0.0));
        buffer.setSample (0, 101, kneeStart);
        buffer.setSample (0, 102, std::nextafter (kneeStart, 2.0));
        // Faulty input must not derail the shortcuts either: NaN never counts as a peak.
        buffer.setSample (0, 7001, std::numeric_limits<double>::quiet_NaN());
        buffer.setSample (2, 7003, std::numeric_limits<double>::quiet_NaN());
        buffer.setSample (0, 12001, std::numeric_limits<double>::quiet_NaN());

        juce::AudioBuffer<double> expected, withPeaks;
        // Both copies must be made before any limiter runs, since each works in place; the same
        // holds for the peaks gathered below.
        expected.makeCopyOf (buffer);
        withPeaks.makeCopyOf (buffer);
        plain.process (expected, layout.loudnessChannels, n);

        std::vector<double> peaks ((size_t) n, 0.0);
        for (int ch : layout.loudnessChannels)
            for (int i = 0; i < n; ++i)
                peaks[(size_t) i] = std::max (peaks[(size_t) i], std::abs (buffer.getSample (ch, i)));

        CeilingLimiter given;
        given.prepare (rate8x, layout);
        given.setAmount (setting.grip, setting.ceiling);

        // 255, 256 and 257 lie around a power of two, and 1 and 4096 are extremes. One round
        // covers 6055 samples, so the fourth starts at 18165 and ends with a block of 1000 and one
        // of only 3.
        const int lengths[] = { 1, 63, 255, 256, 257, 1000, 4096, 127 };
        for (int start = 0, k = 0; start < n; ++k)
        {
            const int len = std::min (lengths[k % 8], n - start);
            juce::AudioBuffer<double> part (buffer.getArrayOfWritePointers(), 6, start, len);
            limiter.process (part, len);
            juce::AudioBuffer<double> partWithPeaks (withPeaks.getArrayOfWritePointers(), 6, start, len);
            given.process (partWithPeaks, len, peaks.data() + start);
            start += len;
        }

        for (int ch = 0; ch < 6; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const double x = expected.getSample (ch, i);
                // A NaN fails every comparison, a tolerance check included, so it is only required
                // to be still a NaN.
                if (std::isnan (x))
                    ASSERT_TRUE (std::isnan (buffer.getSample (ch, i)));
                else
                    ASSERT_NEAR (buffer.getSample (ch, i), x, 1e-12 * std::abs (x))
                        << "grip " << setting.grip << " channel " << ch << " sample " << i;

                // Compared as bytes because == would reject two equal NaNs and would accept 0.0
                // for -0.0.
                const double y = buffer.getSample (ch, i), z = withPeaks.getSample (ch, i);
                ASSERT_TRUE (std::memcmp (&y, &z, sizeof y) == 0) << "channel " << ch << " sample " << i;
            }

        EXPECT_NEAR (limiter.reductionState[0], plain.c, 1e-12 * plain.c);
        EXPECT_NEAR (limiter.maxReductionDb, plain.top, 1e-12 * plain.top);
        EXPECT_EQ (given.reductionState[0], limiter.reductionState[0]);
        EXPECT_EQ (given.maxReductionDb, limiter.maxReductionDb);
    }
}

TEST (CeilingLimiter, ResetClearsReductionAndBlockMaximum)
{
    CeilingLimiter limiter;
    limiter.prepare (rate8x, defaultChannelLayoutInfo (1));
    limiter.setAmount (0.5f, -1.0f);

    juce::AudioBuffer<double> buffer (1, 512);
    buffer.clear();
    buffer.setSample (0, 10, 4.0);
    limiter.process (buffer, 512);
    // Without a reduction in progress, the checks after reset would prove nothing.
    ASSERT_GT (limiter.reductionState[0], 1.0);

    limiter.reset();
    EXPECT_EQ (limiter.reductionState[0], 0.0);
    EXPECT_EQ (limiter.maxReductionDb, 0.0f);

    // With nothing carried over, a quiet block passes untouched.
    for (int i = 0; i < 512; ++i)
        buffer.setSample (0, i, 0.3 * std::sin (0.05 * i));
    juce::AudioBuffer<double> input;
    input.makeCopyOf (buffer);
    limiter.process (buffer, 512);
    for (int i = 0; i < 512; ++i)
        EXPECT_EQ (buffer.getSample (0, i), input.getSample (0, i));
}

TEST (CeilingLimiter, EnvelopeFollowedAlongsideIsTheFollowersOwnAndChangesNoSample)
{
    // Loud stretches (smoothing), their release into silence, untouched quiet and a limiter
    // without channels: in every case the follower must see every peak once, in order, and the
    // limited samples must stay what they are without it.
    for (const bool withChannels : { true, false })
    {
        const int n = 30000;
        juce::AudioBuffer<double> buffer (2, n);
        // Three stretches of 5000 samples, loud, quiet and silent, gone through twice. The phase
        // offset between the channels makes the larger peak change from one to the other.
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i,
                                  ((i / 5000) % 3 == 0   ? 2.0
                                   : (i / 5000) % 3 == 1 ? 0.01
                                                         : 0.0) *
                                      std::sin (0.01 * i + ch));

        std::vector<double> peaks ((size_t) n);
        for (int i = 0; i < n; ++i)
            peaks[(size_t) i] =
                std::max (std::abs (buffer.getSample (0, i)), std::abs (buffer.getSample (1, i)));

        ChannelLayoutInfo layout = defaultChannelLayoutInfo (2);
        // With no loudness channel there is nothing to limit, yet the follower still has to
        // receive every peak.
        if (!withChannels)
            layout.loudnessChannels.clear();

        CeilingLimiter limiter, alone;
        limiter.prepare (rate8x, layout);
        alone.prepare (rate8x, layout);
        limiter.setAmount (0.5f, -1.0f);
        alone.setAmount (0.5f, -1.0f);

        juce::AudioBuffer<double> expected;
        expected.makeCopyOf (buffer);

        // The reference is copied before either follower has run, so both start from the same
        // state.
        EnvelopeFollower follower{ 0.3, 0.02, 0.0005 }, reference = follower;
        // Filled with -1 so that an entry process did not write shows up, as the followed peaks
        // are never negative.
        std::vector<double> envelopes ((size_t) n, -1.0);

        // 777 does not divide 5000, so blocks straddle the changes of level; the last one holds
        // 474 samples. The peaks and the envelopes must advance with the block.
        for (int start = 0; start < n; start += 777)
        {
            const int len = std::min (777, n - start);
            juce::AudioBuffer<double> part (buffer.getArrayOfWritePointers(), 2, start, len);
            limiter.process (part, len, peaks.data() + start, &follower, envelopes.data() + start);
            juce::AudioBuffer<double> expectedPart (expected.getArrayOfWritePointers(), 2, start, len);
            alone.process (expectedPart, len, peaks.data() + start);
        }

        for (int i = 0; i < n; ++i)
        {
            // follow moves the reference on, so it has to be called exactly once per sample and in
            // order.
            ASSERT_EQ (envelopes[(size_t) i], reference.follow (peaks[(size_t) i])) << "sample " << i;
            ASSERT_EQ (buffer.getSample (0, i), expected.getSample (0, i)) << "sample " << i;
        }
        // The final states must agree too, or the next block would start from a different
        // envelope.
        EXPECT_EQ (follower.envelope, reference.envelope);
    }
}

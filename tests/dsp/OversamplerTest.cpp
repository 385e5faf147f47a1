#include "engine/dsp/Oversampler.h"
#include "engine/dsp/OversamplerCoefficients.h"
#include "tests/dsp/PlainOversampler.h"
#include "tests/dsp/SineFit.h"
#include "tests/support/AllocationCounter.h"

#include "tests/support/InstructionSetNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

namespace
{
constexpr double twoPi = 6.283185307179586;

using Channels = std::vector<std::vector<double>>;

/** The cascade's input, 8x signal and output, each channel concatenated over all blocks. */
struct Signals
{
    Channels up8x, output;
};

/** Sends the input through in blocks of the given sizes, repeated until the input is used up.
    Before each downsample, shape8x may replace the 8x signal, as the audio callback does. */
Signals
    runBlocks (Oversampler& os, const Channels& input, const std::vector<int>& blockSizes,
               const std::function<void (juce::AudioBuffer<double>&, int offset8x, int n8x)>& shape8x = {})
{
    const int numChannels = (int) input.size();
    const int total = (int) input[0].size();
    const int maxBlock = os.buffer8x.getNumSamples() / 8;
    juce::AudioBuffer<double> block (numChannels, maxBlock);
    Signals run{ Channels ((size_t) numChannels), Channels ((size_t) numChannels) };

    for (int done = 0, b = 0; done < total; ++b)
    {
        const int n = std::min (blockSizes[(size_t) b % blockSizes.size()], total - done);

        for (int ch = 0; ch < numChannels; ++ch)
            block.copyFrom (ch, 0, input[(size_t) ch].data() + done, n);

        EXPECT_EQ (os.upsample (block, n), 8 * n);

        if (shape8x)
            shape8x (os.buffer8x, 8 * done, 8 * n);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const double* up = os.buffer8x.getReadPointer (ch);
            run.up8x[(size_t) ch].insert (run.up8x[(size_t) ch].end(), up, up + 8 * n);
        }

        block.clear();
        os.downsample (block, n);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const double* out = block.getReadPointer (ch);
            run.output[(size_t) ch].insert (run.output[(size_t) ch].end(), out, out + n);
        }

        done += n;
    }

    return run;
}

Channels noise (int numChannels, int numSamples, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    Channels x ((size_t) numChannels, std::vector<double> ((size_t) numSamples));

    for (auto& channel : x)
        for (auto& v : channel)
            v = dist (random);

    return x;
}

Channels sine (int numSamples, double radiansPerSample, double amplitude)
{
    Channels x (1, std::vector<double> ((size_t) numSamples));

    for (int i = 0; i < numSamples; ++i)
        x[0][(size_t) i] = amplitude * std::sin (radiansPerSample * i);

    return x;
}

/** Index of the first sample whose bits differ, or -1. */
long firstDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return 0;

    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (double)) != 0)
            return (long) i;

    return -1;
}

void expectIdentical (const Channels& a, const Channels& b, const char* what)
{
    ASSERT_EQ (a.size(), b.size());

    for (size_t ch = 0; ch < a.size(); ++ch)
        EXPECT_EQ (firstDifference (a[ch], b[ch]), -1) << what << ", channel " << ch;
}

/** Radians by which a delay of d samples shifts a tone of w radians per sample, wrapped. */
double delayFromPhase (double phaseIn, double phaseOut, double w)
{
    return std::remainder (phaseIn - phaseOut, twoPi) / w;
}
} // namespace

TEST (Oversampler, UnitImpulseGivesTwiceTheFirstStageTapsAt2x)
{
    Oversampler os;
    os.prepare (48000.0, 64, 1);
    os.reset();

    juce::AudioBuffer<double> impulse (1, 64);
    impulse.clear();
    impulse.setSample (0, 0, 1.0);
    EXPECT_EQ (os.upsample (impulse, 64), 512);

    const double* x2 = os.buffer2x.getReadPointer (0);

    for (int k = 0; k < OversamplerCoefficients::stage1NumTaps; ++k)
        EXPECT_EQ (x2[k], 2.0 * OversamplerCoefficients::stage1[k]) << k;

    for (int k = OversamplerCoefficients::stage1NumTaps; k < 128; ++k)
        EXPECT_EQ (x2[k], 0.0) << k;

    // Code that copies or adds from these buffers skips those flagged as clear.
    EXPECT_FALSE (os.buffer2x.hasBeenCleared());
    EXPECT_FALSE (os.buffer4x.hasBeenCleared());
    EXPECT_FALSE (os.buffer8x.hasBeenCleared());
}

TEST (Oversampler, ConstantComesBackAtTheSameLevelAt8xAndAtTheBaseRate)
{
    Oversampler os;
    os.prepare (48000.0, 256, 2);

    Channels dc{ std::vector<double> (1024, 0.8), std::vector<double> (1024, -0.25) };
    const auto run = runBlocks (os, dc, { 256 });

    for (size_t ch = 0; ch < 2; ++ch)
    {
        const double level = dc[ch][0];

        // The 8x signal carries the constant plus its images at multiples of the base rate,
        // held down by the stop bands; over whole base-rate periods only the constant remains.
        for (size_t i = 8 * 200; i + 8 <= run.up8x[ch].size(); i += 8)
        {
            const double* x = run.up8x[ch].data() + i;
            ASSERT_NEAR ((x[0] + x[1] + x[2] + x[3] + x[4] + x[5] + x[6] + x[7]) / 8, level, 1e-5)
                << "8x sample " << i;
        }

        for (size_t i = 200; i < run.output[ch].size(); ++i)
            ASSERT_NEAR (run.output[ch][i], level, 1e-5) << "sample " << i;
    }
}

class OversamplerAtRate : public ::testing::TestWithParam<double>
{
};

TEST_P (OversamplerAtRate, ReportsTheWholeSampleNearestItsLowFrequencyDelayWhereAnImpulsePeaks)
{
    const double rate = GetParam();
    Oversampler os;
    os.prepare (rate, 512, 1);
    EXPECT_EQ (os.latencySamples, Oversampler::latencyForHosts());

    // A slow sine (rate / 480, 100 Hz at 48 kHz) measures the low-frequency delay.
    const double w = twoPi / 480.0;
    const auto run = runBlocks (os, sine (8192, w, 0.5), { 512 });

    const int start = 2048;
    const auto fit = SineFit::of (run.output[0], start, 4800, w);
    const double delay = delayFromPhase (w * start - twoPi / 4, fit.phase, w);

    EXPECT_NEAR (fit.amplitude, 0.5, 0.5 * 0.001);
    EXPECT_EQ (os.latencySamples, (int) std::lround (delay)) << "delay " << delay;

    // An impulse: its centre of mass is the same delay, and it comes out loudest at the
    // reported latency, so a host that compensates it puts the impulse back where it was.
    Channels impulse (1, std::vector<double> (512, 0.0));
    impulse[0][100] = 1.0;
    os.reset();
    const auto response = runBlocks (os, impulse, { 512 }).output[0];
    double moment = 0.0, sum = 0.0;

    for (size_t i = 0; i < response.size(); ++i)
    {
        moment += (double) i * response[i];
        sum += response[i];
    }

    EXPECT_NEAR (moment / sum - 100.0, delay, 0.01);
    const auto loudest = std::max_element (response.begin(), response.end(),
                                           [] (double a, double b) { return std::abs (a) < std::abs (b); });
    EXPECT_EQ (loudest - response.begin() - 100, os.latencySamples);
}

INSTANTIATE_TEST_SUITE_P (Oversampler, OversamplerAtRate,
                          ::testing::Values (44100.0, 48000.0, 96000.0, 192000.0),
                          [] (const auto& param) { return std::to_string ((int) param.param); });

TEST (Oversampler, RoundTripIsFlatWithinATenthOfADecibelFrom20HzToFourTenthsOfTheRate)
{
    // With no gain reduction at all the plug-in is this round trip: it must not colour the
    // audible band. Sines from 20 Hz to 0.4 of the rate (17.64 kHz at 44.1 kHz, 19.2 kHz at
    // 48 kHz), a few per third of an octave, measured on the real cascade.
    for (double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        for (double hz = 20.0;; hz *= 1.05)
        {
            hz = std::min (hz, 0.4 * rate);
            const double w = twoPi * hz / rate;
            const int settle = 512;
            const int length = std::max (4096, (int) (2.0 * rate / hz)); // two periods at least
            Oversampler os;
            os.prepare (rate, 512, 1);
            const auto run = runBlocks (os, sine (settle + length, w, 0.25), { 512 });
            const double db = decibels (SineFit::of (run.output[0], settle, length, w).amplitude / 0.25);
            EXPECT_NEAR (db, 0.0, 0.1) << hz << " Hz";

            if (hz >= 0.4 * rate)
                break;
        }
    }
}

TEST (Oversampler, SplittingTheAudioIntoOtherBlocksChangesNoSample)
{
    const auto input = noise (2, 128, 7);
    const std::vector<std::vector<int>> splits{ { 64 }, { 1, 127 }, { 37, 91 }, { 5 } };

    Oversampler whole;
    whole.prepare (48000.0, 128, 2);
    const auto reference = runBlocks (whole, input, { 128 });

    for (const auto& split : splits)
    {
        SCOPED_TRACE ("first block " + std::to_string (split[0]));
        Oversampler os;
        os.prepare (48000.0, 128, 2);
        const auto run = runBlocks (os, input, split);
        expectIdentical (run.up8x, reference.up8x, "8x");
        expectIdentical (run.output, reference.output, "output");
    }
}

TEST (Oversampler, SilenceAfterResetOrANewPrepareIsExactlyZero)
{
    const Channels silence (3, std::vector<double> (256, 0.0));

    for (bool rePrepare : { false, true })
    {
        SCOPED_TRACE (rePrepare ? "prepare" : "reset");
        Oversampler os;
        os.prepare (48000.0, 128, 3);
        runBlocks (os, noise (3, 256, 3), { 128 });

        if (rePrepare)
            os.prepare (48000.0, 128, 3);
        else
            os.reset();

        const auto run = runBlocks (os, silence, { 128 });

        for (int ch = 0; ch < 3; ++ch)
        {
            for (double v : run.up8x[(size_t) ch])
                ASSERT_EQ (v, 0.0);

            for (double v : run.output[(size_t) ch])
                ASSERT_EQ (v, 0.0);
        }
    }
}

TEST (Oversampler, ZeroSamplesReturnZeroAndTouchNothing)
{
    const auto input = noise (2, 96, 11);
    Oversampler plain, os;
    plain.prepare (48000.0, 48, 2);
    os.prepare (48000.0, 48, 2);

    const auto reference = runBlocks (plain, input, { 48 });
    const auto run = runBlocks (os, input, { 48, 0 }); // an empty block after every block
    expectIdentical (run.up8x, reference.up8x, "8x");
    expectIdentical (run.output, reference.output, "output");

    const juce::AudioBuffer<double> before8x (os.buffer8x);
    juce::AudioBuffer<double> block (2, 48);
    block.clear();
    block.setSample (0, 0, 0.5);

    EXPECT_EQ (os.upsample (block, 0), 0);
    os.downsample (block, 0);
    EXPECT_EQ (block.getSample (0, 0), 0.5);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < before8x.getNumSamples(); ++i)
            ASSERT_EQ (os.buffer8x.getSample (ch, i), before8x.getSample (ch, i));
}

TEST (Oversampler, ImagesOfATwentyKilohertzToneStayFarBelowIt)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        Oversampler os;
        os.prepare (rate, 512, 1);
        const auto run = runBlocks (os, sine (6144, twoPi * 20000.0 / rate, 0.5), { 512 });

        // Every image sits at a multiple of the rate plus or minus 20 kHz, so all components
        // are multiples of 100 Hz: over whole 100 Hz periods they are orthogonal, and the
        // power that is not the tone is exactly the image power above the base Nyquist.
        const int start = 8 * 1024;
        const int window = 8 * (int) (8 * rate / 100.0);
        const auto fit = SineFit::of (run.up8x[0], start, window, twoPi * 20000.0 / (8 * rate));
        const double tonePower = fit.amplitude * fit.amplitude / 2;
        const double imagePower = meanSquare (run.up8x[0].data() + start, window) - tonePower;

        // The largest image is the 8x stage's own, near 0.45 of the 8x rate; that stage
        // guarantees about 30 dB, the earlier ones far more.
        EXPECT_GT (fit.amplitude, 0.5 * 0.7) << "20 kHz is in the transition band but passes";
        EXPECT_LT (10 * std::log10 (imagePower / tonePower), -30.0);
    }
}

TEST (Oversampler, DownsamplingRejectsWhatLiesAboveTheBaseNyquist)
{
    // The limiter works at 8x; whatever it leaves above the base band must not fold back into
    // it. A tone is rejected by the stage at which it would fold into the base band: the first
    // stage (about 48 dB) up to twice the base Nyquist, the second (38 dB) between three and four
    // times it, the third (30 dB) within a base Nyquist of the 8x Nyquist.
    const struct
    {
        double hz, leastRejectionDb;
    } cases[] = { { 24500, 47.5 }, { 40000, 47.5 },  { 80000, 38 },
                  { 90000, 38 },   { 170000, 29.5 }, { 190000, 29.5 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        Oversampler os;
        os.prepare (48000.0, 480, 1);
        const double w = twoPi * c.hz / (8 * 48000.0);

        const auto run = runBlocks (os, Channels (1, std::vector<double> (9600, 0.0)), { 480 },
                                    [w] (juce::AudioBuffer<double>& x8, int offset, int n)
                                    {
                                        for (int i = 0; i < n; ++i)
                                            x8.setSample (0, i, std::sin (w * (offset + i)));
                                    });

        const double folded = meanSquare (run.output[0].data() + 1000, 8000);
        EXPECT_GT (10 * std::log10 (0.5 / folded), c.leastRejectionDb);
    }
}

class OversamplerKernel : public ::testing::TestWithParam<KernelDispatch::InstructionSet>
{
};

TEST_P (OversamplerKernel, MatchesThePlainCascadeBitForBit)
{
    const auto set = GetParam();
    if (!KernelDispatch::isAvailable (set))
        GTEST_SKIP() << KernelDispatch::nameOf (set)
                     << " is not available in this build or on this processor";

    // Uneven block sizes, including single samples and the prepared maximum, so that every
    // way a block can start and end relative to the filters' internal work is covered.
    const std::vector<int> blockSizes{ 1, 300, 7, 512, 2, 64, 129, 3 };

    for (int numChannels = 1; numChannels <= 16; ++numChannels)
    {
        SCOPED_TRACE (numChannels);
        const auto input = noise (numChannels, 1600, (unsigned) numChannels);

        PlainOversampler plain (numChannels);
        Signals expected{ Channels ((size_t) numChannels), Channels ((size_t) numChannels) };

        for (int ch = 0; ch < numChannels; ++ch)
        {
            for (size_t done = 0, b = 0; done < input[0].size(); ++b)
            {
                const size_t n =
                    std::min ((size_t) blockSizes[b % blockSizes.size()], input[0].size() - done);
                std::vector<double> block (input[(size_t) ch].begin() + (long) done,
                                           input[(size_t) ch].begin() + (long) (done + n));
                std::vector<double> out;
                const auto x8 = plain.roundTrip (ch, block, out);
                expected.up8x[(size_t) ch].insert (expected.up8x[(size_t) ch].end(), x8.begin(), x8.end());
                expected.output[(size_t) ch].insert (expected.output[(size_t) ch].end(), out.begin(),
                                                     out.end());
                done += n;
            }
        }

        Oversampler os;

        for (auto* stage : { &os.stage1, &os.stage2, &os.stage3 })
            stage->setInstructionSet (set);

        os.prepare (48000.0, 512, numChannels);
        const auto run = runBlocks (os, input, blockSizes);
        expectIdentical (run.up8x, expected.up8x, "8x");
        expectIdentical (run.output, expected.output, "output");
    }
}

// The test's own cascade is the reference; the plain kernels are checked against it as well.
INSTANTIATE_TEST_SUITE_P (InstructionSets, OversamplerKernel,
                          ::testing::Values (KernelDispatch::InstructionSet::plain,
                                             KernelDispatch::InstructionSet::sse2,
                                             KernelDispatch::InstructionSet::avx),
                          instructionSetName);

TEST (Oversampler, AllocatesNothingAfterPrepare)
{
    if (!AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable under sanitizers";

    Oversampler os;
    os.prepare (48000.0, 512, 6);
    juce::AudioBuffer<double> block (6, 512);
    block.clear();
    block.setSample (0, 0, 1.0);

    AllocationCounter counter;

    for (int n : { 512, 1, 0, 300 })
    {
        os.upsample (block, n);
        os.downsample (block, n);
    }

    EXPECT_EQ (counter.count(), 0);
}

#include "engine/meters/TruePeakInterpolator.h"

#include "IdealTruePeak.h"
#include "MeterTestSignals.h"

#include "tests/support/InstructionSetNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

using namespace MeterTestSignals;

namespace
{
constexpr int periodLength = 4096;

double decibels (double x)
{
    return 20.0 * std::log10 (x);
}

std::vector<double> sinePeriod (int cycles, double amplitude, double phase)
{
    std::vector<double> v (periodLength);
    for (int i = 0; i < periodLength; ++i)
        v[(size_t) i] = amplitude * std::sin (2.0 * pi * cycles * i / periodLength + phase);
    return v;
}

/** A band-limited impulse centred half-way between two samples: a raised-cosine spectrum
    that reaches zero at the Nyquist frequency, one period of it. */
std::vector<double> betweenSamplesImpulse()
{
    std::vector<double> v (periodLength, 0.0);
    const double centre = periodLength / 2 + 0.5;
    for (int k = 1; k < periodLength / 2; ++k)
    {
        const double taper = 0.5 + 0.5 * std::cos (pi * k / (periodLength / 2));
        for (int i = 0; i < periodLength; ++i)
            v[(size_t) i] += taper * std::cos (2.0 * pi * k * (i - centre) / periodLength);
    }
    const double scale = 0.9 / *std::max_element (v.begin(), v.end());
    for (auto& x : v)
        x *= scale;
    return v;
}

/** Only the content below bandEdge (a fraction of the sample rate) of one period. */
std::vector<double> bandLimited (const std::vector<double>& v, double bandEdge)
{
    std::vector<std::complex<double>> spectrum (v.begin(), v.end());
    IdealTruePeak::fft (spectrum, false);
    const auto n = spectrum.size();
    for (size_t k = 0; k < n; ++k)
        if ((double) std::min (k, n - k) > bandEdge * (double) n)
            spectrum[k] = 0.0;
    IdealTruePeak::fft (spectrum, true);
    std::vector<double> result (n);
    for (size_t i = 0; i < n; ++i)
        result[i] = spectrum[i].real() / (double) n;
    return result;
}

/** Noise, hard-clipped, then band-limited below 0.45 fs as the output's own downsampling
    filter would leave it: the clip edges turn into overshoots between the samples. */
std::vector<double> clippedNoise (unsigned seed, double sigma, double clip, double bandEdge = 0.45)
{
    std::mt19937 rng (seed);
    std::normal_distribution<double> noise (0.0, sigma);
    std::vector<double> v (periodLength);
    for (auto& x : v)
        x = std::clamp (noise (rng), -clip, clip);
    return bandLimited (v, bandEdge);
}

/** Random full-scale samples (+1 or -1) starting out of silence, band-limited below bandEdge
    (a fraction of the rate), as a limiter's output leaves a transient: every sample at full
    scale, so the peaks lie between them. */
std::vector<double> randomSamplesFromSilence (unsigned seed, int length, double bandEdge)
{
    std::mt19937 rng (seed);
    std::vector<double> v (periodLength, 0.0);
    for (int i = 0; i < length; ++i)
        v[(size_t) (1024 + i)] = (rng() & 1) != 0 ? 1.0 : -1.0;
    return bandLimited (v, bandEdge);
}

/** Tones, pink noise and decaying bursts, driven hard into a clip at 0.95 like a loud master. */
std::vector<double> loudProgramme()
{
    PinkishNoise pink (11);
    std::vector<double> v (periodLength);
    for (int i = 0; i < periodLength; ++i)
    {
        const double t = (double) i / periodLength;
        const double burst = std::exp (-40.0 * std::fmod (t * 4.0, 1.0));
        v[(size_t) i] = 0.5 * std::sin (2 * pi * 3 * i / periodLength) +
                        0.3 * std::sin (2 * pi * 181 * i / periodLength) + 0.2 * pink.next() +
                        0.6 * burst * std::sin (2 * pi * 1021 * i / periodLength);
        v[(size_t) i] = std::clamp (1.4 * v[(size_t) i], -0.95, 0.95);
    }
    return v;
}

/** Three periods through the interpolator in 512-sample blocks; the peak of the last two,
    once the histories hold the signal's own past. */
double measuredPeak (const std::vector<double>& period)
{
    TruePeakInterpolator interpolator;
    interpolator.prepare (1, 512);
    double peak = 0.0;
    for (int round = 0; round < 3; ++round)
        for (int start = 0; start < periodLength; start += 512)
        {
            const double p = interpolator.processChannel (0, period.data() + start, 512);
            if (round > 0)
                peak = std::max (peak, p);
        }
    return peak;
}
} // namespace

// The reference is the ideal reconstruction of the same periodic signal; the design should
// stay within 0.1 dB of it and never read below the sample peak. Noise entering from silence,
// with its content up to 0.47 of the rate, is the hardest case: every sample at full scale and
// the peaks between them (a 24-tap windowed sinc read these up to 0.34 dB low).
TEST (TruePeakInterpolator, AgreesWithIdealReconstructionWithinATenthOfADecibel)
{
    struct Case
    {
        const char* name;
        std::function<std::vector<double>()> make;
    };
    const Case cases[] = {
        { "fs/4 at 45 degrees, +3.01 dB over its samples", [] { return sinePeriod (1024, 0.5, pi / 4); } },
        { "fs/8 at 67.5 degrees", [] { return sinePeriod (512, 1.0, 3 * pi / 8); } },
        { "full-scale 20.0 kHz", [] { return sinePeriod (1707, 1.0, 0.3); } },
        { "full-scale 21.0 kHz", [] { return sinePeriod (1792, 1.0, 1.1); } },
        { "full-scale 22.0 kHz", [] { return sinePeriod (1877, 1.0, 2.0); } },
        { "full-scale 22.5 kHz", [] { return sinePeriod (1920, 1.0, 0.5); } },
        { "between-samples impulse", [] { return betweenSamplesImpulse(); } },
        { "clipped noise", [] { return clippedNoise (1, 0.4, 0.5); } },
        { "hard-clipped noise", [] { return clippedNoise (2, 1.0, 0.3); } },
        { "white noise, full band", [] { return clippedNoise (3, 0.25, 10.0, 0.5); } },
        { "loud programme", [] { return loudProgramme(); } },
        { "constant", [] { return std::vector<double> (periodLength, 0.7); } },
        { "random samples from silence, 40, below 0.47",
          [] { return randomSamplesFromSilence (4, 40, 0.47); } },
        { "random samples from silence, 300, below 0.47",
          [] { return randomSamplesFromSilence (5, 300, 0.47); } },
        { "random samples from silence, 2000, below 0.47",
          [] { return randomSamplesFromSilence (6, 2000, 0.47); } },
        { "random samples from silence, 300, below 0.45",
          [] { return randomSamplesFromSilence (7, 300, 0.45); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto period = c.make();
        const double samplePeak = *std::max_element (
            period.begin(), period.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); });
        const double ideal = IdealTruePeak::of (period);
        const double measured = measuredPeak (period);

        EXPECT_NEAR (decibels (measured), decibels (ideal), 0.1);
        EXPECT_GE (measured, std::abs (samplePeak));
    }
}

TEST (TruePeakInterpolator, FindsTheSameInterSamplePeakUnderAnyBlockSplit)
{
    const auto signal = betweenSamplesImpulse();
    const auto peakWithBlocks = [&] (int blockSize, int preparedSize)
    {
        TruePeakInterpolator interpolator;
        interpolator.prepare (1, preparedSize);
        double peak = 0.0;
        for (int start = 0; start < periodLength; start += blockSize)
            peak = std::max (peak, interpolator.processChannel (0, signal.data() + start,
                                                                std::min (blockSize, periodLength - start)));
        return peak;
    };

    const double reference = peakWithBlocks (periodLength, periodLength);
    EXPECT_GT (reference, 0.9 * 1.05); // the peak lies between the samples
    for (const int blockSize : { 1, 7, 512 })
        EXPECT_DOUBLE_EQ (peakWithBlocks (blockSize, 512), reference) << blockSize;
    EXPECT_DOUBLE_EQ (peakWithBlocks (periodLength, 100), reference); // longer than prepared
}

TEST (TruePeakInterpolator, CarriesItsHistoryAcrossBlocksUntilReset)
{
    juce::AudioBuffer<double> loud (2, 64), silent (2, 64);
    silent.clear();
    for (int ch = 0; ch < 2; ++ch)
        fillSine (loud, ch, 12000.0, 48000.0, 0.5 + 0.25 * ch, 0.7);

    TruePeakInterpolator interpolator;
    interpolator.prepare (2, 64);
    EXPECT_GE (interpolator.processBlock (loud, 2, 64), 0.75);
    // The end of the loud block is still ringing out in the next one.
    EXPECT_GT (interpolator.processBlock (silent, 2, 64), 0.1);

    interpolator.processBlock (loud, 2, 64);
    interpolator.reset();
    EXPECT_EQ (interpolator.processBlock (silent, 2, 64), 0.0);
}

using Set = KernelDispatch::InstructionSet;

class TruePeakKernel : public ::testing::TestWithParam<Set>
{
protected:
    void SetUp() override
    {
        if (!KernelDispatch::isAvailable (GetParam()))
            GTEST_SKIP() << KernelDispatch::nameOf (GetParam())
                         << " is not available in this build or on this processor";
    }
};

// Every kernel finds the plain path's peaks: SSE2 with the same sums to the bit, AVX2 with
// fused ones to rounding.
TEST_P (TruePeakKernel, FindsThePlainPathsPeaks)
{
    for (const auto& period : { clippedNoise (4, 0.5, 0.4), loudProgramme(), betweenSamplesImpulse() })
    {
        TruePeakInterpolator plain (Set::plain), vector (GetParam());
        plain.prepare (1, 512);
        vector.prepare (1, 512);
        for (int start = 0; start < periodLength; start += 512)
        {
            const int n = start == 0 ? 509 : 512; // odd blocks, not a multiple of any pass
            const double a = plain.processChannel (0, period.data() + start, n);
            const double b = vector.processChannel (0, period.data() + start, n);
            if (GetParam() == Set::sse2)
                EXPECT_EQ (a, b);
            else
                EXPECT_NEAR (a, b, 1e-12 * a);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (InstructionSets, TruePeakKernel, ::testing::Values (Set::sse2, Set::avx2),
                          instructionSetName);

// A NaN in the output must not wipe out the peak found before it in the same block.
class TruePeakEveryKernel : public TruePeakKernel
{
};

TEST_P (TruePeakEveryKernel, ANanSampleDoesNotWipeOutThePeakFoundBeforeIt)
{
    auto signal = sinePeriod (1024, 0.5, pi / 4);
    signal[612] = std::nan ("");
    std::fill (signal.begin() + 613, signal.end(), 0.0);
    TruePeakInterpolator interpolator (GetParam());
    interpolator.prepare (1, 512);
    interpolator.processChannel (0, signal.data(), 512);
    EXPECT_NEAR (interpolator.processChannel (0, signal.data() + 512, 512), 0.5, 0.01); // samples: 0.354
}

INSTANTIATE_TEST_SUITE_P (InstructionSets, TruePeakEveryKernel, ::testing::Values (Set::plain, Set::sse2, Set::avx2),
                          instructionSetName);

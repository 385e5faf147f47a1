#include "engine/meters/TruePeakInterpolator.h"

#include "engine/meters/MeterMath.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Kaiser window shape, traded between a flat passband up to 0.45 fs and low images: with 24 taps
// per phase, 5 keeps tones, clipped and band-limited noise and loud programme within about
// 0.06 dB of the ideal reconstruction (a steeper window droops near 0.45 fs, a flatter one rings).
constexpr double kaiserBeta = 5.0;

double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 60; ++k)
    {
        const double h = x / (2.0 * k);
        term *= h * h;
        sum += term;
        if (term < 1e-18 * sum)
            break;
    }
    return sum;
}

static_assert (TruePeakInterpolator::numPhases == 16, "the kernels hold sixteen phases in registers");

/** The largest magnitude over every phase of numSamples new inputs; work holds tapsPerPhase - 1
    older inputs before them. Both kernels vectorise across the phases (each phase's sum keeps
    its own order of taps); the AVX2 one takes two inputs per pass so that each coefficient load
    serves two outputs. */
__attribute__ ((target ("avx2,fma"))) double peakAvx2 (const double* coefficients, const double* work,
                                                       int numSamples) noexcept
{
    constexpr int numTaps = TruePeakInterpolator::tapsPerPhase;
    const __m256d signMask = _mm256_set1_pd (-0.0);
    __m256d peak0 = _mm256_setzero_pd(), peak1 = _mm256_setzero_pd();
    __m256d peak2 = _mm256_setzero_pd(), peak3 = _mm256_setzero_pd();

    int i = 0;
    for (; i + 1 < numSamples; i += 2)
    {
        const double* newest = work + i + numTaps - 1;
        __m256d a0 = _mm256_setzero_pd(), a1 = _mm256_setzero_pd();
        __m256d a2 = _mm256_setzero_pd(), a3 = _mm256_setzero_pd();
        __m256d b0 = _mm256_setzero_pd(), b1 = _mm256_setzero_pd();
        __m256d b2 = _mm256_setzero_pd(), b3 = _mm256_setzero_pd();

        for (int k = 0; k < numTaps; ++k)
        {
            const double* c = coefficients + k * 16;
            const __m256d xa = _mm256_broadcast_sd (newest - k);
            const __m256d xb = _mm256_broadcast_sd (newest + 1 - k);
            const __m256d c0 = _mm256_loadu_pd (c), c1 = _mm256_loadu_pd (c + 4);
            const __m256d c2 = _mm256_loadu_pd (c + 8), c3 = _mm256_loadu_pd (c + 12);
            a0 = _mm256_fmadd_pd (c0, xa, a0);
            a1 = _mm256_fmadd_pd (c1, xa, a1);
            a2 = _mm256_fmadd_pd (c2, xa, a2);
            a3 = _mm256_fmadd_pd (c3, xa, a3);
            b0 = _mm256_fmadd_pd (c0, xb, b0);
            b1 = _mm256_fmadd_pd (c1, xb, b1);
            b2 = _mm256_fmadd_pd (c2, xb, b2);
            b3 = _mm256_fmadd_pd (c3, xb, b3);
        }

        peak0 = _mm256_max_pd (
            peak0, _mm256_max_pd (_mm256_andnot_pd (signMask, a0), _mm256_andnot_pd (signMask, b0)));
        peak1 = _mm256_max_pd (
            peak1, _mm256_max_pd (_mm256_andnot_pd (signMask, a1), _mm256_andnot_pd (signMask, b1)));
        peak2 = _mm256_max_pd (
            peak2, _mm256_max_pd (_mm256_andnot_pd (signMask, a2), _mm256_andnot_pd (signMask, b2)));
        peak3 = _mm256_max_pd (
            peak3, _mm256_max_pd (_mm256_andnot_pd (signMask, a3), _mm256_andnot_pd (signMask, b3)));
    }

    for (; i < numSamples; ++i)
    {
        const double* newest = work + i + numTaps - 1;
        __m256d a0 = _mm256_setzero_pd(), a1 = _mm256_setzero_pd();
        __m256d a2 = _mm256_setzero_pd(), a3 = _mm256_setzero_pd();
        for (int k = 0; k < numTaps; ++k)
        {
            const double* c = coefficients + k * 16;
            const __m256d xa = _mm256_broadcast_sd (newest - k);
            a0 = _mm256_fmadd_pd (_mm256_loadu_pd (c), xa, a0);
            a1 = _mm256_fmadd_pd (_mm256_loadu_pd (c + 4), xa, a1);
            a2 = _mm256_fmadd_pd (_mm256_loadu_pd (c + 8), xa, a2);
            a3 = _mm256_fmadd_pd (_mm256_loadu_pd (c + 12), xa, a3);
        }
        peak0 = _mm256_max_pd (peak0, _mm256_andnot_pd (signMask, a0));
        peak1 = _mm256_max_pd (peak1, _mm256_andnot_pd (signMask, a1));
        peak2 = _mm256_max_pd (peak2, _mm256_andnot_pd (signMask, a2));
        peak3 = _mm256_max_pd (peak3, _mm256_andnot_pd (signMask, a3));
    }

    const __m256d m = _mm256_max_pd (_mm256_max_pd (peak0, peak1), _mm256_max_pd (peak2, peak3));
    alignas (32) double lanes[4];
    _mm256_store_pd (lanes, m);
    return std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));
}

/** The same on SSE2, which every x86-64 processor has. */
double peakSse2 (const double* coefficients, const double* work, int numSamples) noexcept
{
    constexpr int numTaps = TruePeakInterpolator::tapsPerPhase;
    const __m128d signMask = _mm_set1_pd (-0.0);
    __m128d peak[8];
    for (auto& p : peak)
        p = _mm_setzero_pd();

    for (int i = 0; i < numSamples; ++i)
    {
        const double* newest = work + i + numTaps - 1;
        __m128d acc[8];
        for (auto& a : acc)
            a = _mm_setzero_pd();

        for (int k = 0; k < numTaps; ++k)
        {
            const double* c = coefficients + k * 16;
            const __m128d x = _mm_set1_pd (newest[-k]);
            for (int j = 0; j < 8; ++j)
                acc[j] = _mm_add_pd (acc[j], _mm_mul_pd (_mm_loadu_pd (c + 2 * j), x));
        }

        for (int j = 0; j < 8; ++j)
            peak[j] = _mm_max_pd (peak[j], _mm_andnot_pd (signMask, acc[j]));
    }

    __m128d m = peak[0];
    for (int j = 1; j < 8; ++j)
        m = _mm_max_pd (m, peak[j]);
    alignas (16) double lanes[2];
    _mm_store_pd (lanes, m);
    return std::max (lanes[0], lanes[1]);
}

using PeakKernel = double (*) (const double*, const double*, int) noexcept;

PeakKernel chooseKernel() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma") ? peakAvx2 : peakSse2;
}

const PeakKernel peakKernel = chooseKernel();
} // namespace

TruePeakInterpolator::TruePeakInterpolator()
    : coefficients ((size_t) (numPhases * tapsPerPhase))
{
    // A windowed sinc at the base rate's Nyquist frequency, sampled sixteen times per input
    // sample. Its centre falls on an input sample, so phase 0 reduces to a unit impulse and
    // returns the samples themselves.
    constexpr int length = numPhases * tapsPerPhase;
    constexpr double centre = length / 2.0;

    std::vector<double> prototype ((size_t) length);
    for (int n = 0; n < length; ++n)
    {
        const double t = (n - centre) / numPhases;
        const double r = (n - centre) / centre;
        const double window =
            besselI0 (kaiserBeta * std::sqrt (std::max (0.0, 1.0 - r * r))) / besselI0 (kaiserBeta);
        const double sinc = t == 0.0 ? 1.0 : std::sin (pi * t) / (pi * t);
        prototype[(size_t) n] = sinc * window;
    }

    // Output phase p after the newest input x[n] is sum_k h[k * numPhases + p] x[n - k]: the
    // reconstructed signal p / numPhases of a sample after x[n - delaySamples]. Each phase is
    // normalised to unit gain at DC so that a constant reads exactly its value.
    for (int p = 0; p < numPhases; ++p)
    {
        double sum = 0.0;
        for (int k = 0; k < tapsPerPhase; ++k)
            sum += prototype[(size_t) (k * numPhases + p)];

        for (int k = 0; k < tapsPerPhase; ++k)
            coefficients[(size_t) (k * numPhases + p)] = prototype[(size_t) (k * numPhases + p)] / sum;
    }
}

void TruePeakInterpolator::prepare (int newNumChannels, int newMaxBlockSize)
{
    numChannels = std::max (0, newNumChannels);
    maxBlockSize = std::max (1, newMaxBlockSize);
    history.assign ((size_t) (numChannels * historyLength), 0.0);
    work.assign ((size_t) (historyLength + maxBlockSize), 0.0);
}

void TruePeakInterpolator::reset() noexcept
{
    std::fill (history.begin(), history.end(), 0.0);
}

double TruePeakInterpolator::processChannel (int channel, const double* samples, int numSamples) noexcept
{
    if (channel < 0 || channel >= numChannels || numSamples < 1 || samples == nullptr)
        return 0.0;

    double* channelHistory = history.data() + channel * historyLength;
    double peak = MeterMath::largestMagnitude (samples, numSamples);

    for (int start = 0; start < numSamples; start += maxBlockSize)
    {
        const int count = std::min (maxBlockSize, numSamples - start);

        std::copy (channelHistory, channelHistory + historyLength, work.begin());
        std::copy (samples + start, samples + start + count, work.begin() + historyLength);

        peak = std::max (peak, peakKernel (coefficients.data(), work.data(), count));

        std::copy (work.begin() + count, work.begin() + count + historyLength, channelHistory);
    }

    return peak;
}

double TruePeakInterpolator::processBlock (const juce::AudioBuffer<double>& buffer, int channelsToMeasure,
                                           int numSamples) noexcept
{
    const int channels = std::min ({ channelsToMeasure, numChannels, buffer.getNumChannels() });
    double peak = 0.0;
    for (int ch = 0; ch < channels; ++ch)
        peak = std::max (peak, processChannel (ch, buffer.getReadPointer (ch), numSamples));
    return peak;
}

void TruePeakInterpolator::skipBlock (const juce::AudioBuffer<double>& buffer, int channelsToKeep,
                                      int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    const int channels = std::min ({ channelsToKeep, numChannels, buffer.getNumChannels() });
    for (int ch = 0; ch < channels; ++ch)
    {
        double* channelHistory = history.data() + ch * historyLength;
        const double* samples = buffer.getReadPointer (ch);
        const int fresh = std::min (numSamples, historyLength);
        const int kept = historyLength - fresh;

        std::copy (channelHistory + fresh, channelHistory + historyLength, channelHistory);
        std::copy (samples + numSamples - fresh, samples + numSamples, channelHistory + kept);
    }
}

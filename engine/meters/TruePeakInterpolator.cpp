#include "engine/meters/TruePeakInterpolator.h"

#include "engine/meters/MeterMath.h"

#include <algorithm>
#include <cmath>

#if T48_VECTOR_KERNELS
#include <immintrin.h>
#endif

namespace
{
constexpr double pi = 3.14159265358979323846;

// Each phase is the least-squares fit of the ideal fractional delay over the band up to 0.46 of
// the rate, with a small weight above it that keeps the fit bounded towards the Nyquist
// frequency. The band takes in all that the plug-in's output carries at full level (its
// downsampling filter is 1.4 dB down at 0.45 and far down past 0.48). With 40 taps per phase,
// noise band-limited to 0.47 of the rate reads within 0.1 dB of the ideal reconstruction even
// where it starts out of silence, as do tones up to 22.5 kHz at 48 kHz; a 24-tap windowed sinc
// read such noise up to 0.47 dB low. Content right up to the Nyquist frequency (full-band white
// noise) no interpolator of a useful length reconstructs that closely.
constexpr double passBand = 0.46;
constexpr double aboveBandWeight = 1e-4;

/** The integral of w(f) cos(2 pi f a) over f in [0, 0.5], w being 1 in the pass band and
    aboveBandWeight above it. */
double weightedCosineIntegral (double a)
{
    if (std::abs (a) < 1e-12)
        return (1.0 - aboveBandWeight) * passBand + aboveBandWeight * 0.5;

    return ((1.0 - aboveBandWeight) * std::sin (2.0 * pi * passBand * a) +
            aboveBandWeight * std::sin (pi * a)) /
           (2.0 * pi * a);
}

/** Solves m x = b for a symmetric positive definite m of order n (row-major), by Cholesky. */
std::vector<double> solvePositiveDefinite (std::vector<double> m, std::vector<double> b, int n)
{
    for (int j = 0; j < n; ++j)
    {
        double d = m[(size_t) (j * n + j)];
        for (int k = 0; k < j; ++k)
            d -= m[(size_t) (j * n + k)] * m[(size_t) (j * n + k)];
        d = std::sqrt (d);
        m[(size_t) (j * n + j)] = d;

        for (int i = j + 1; i < n; ++i)
        {
            double v = m[(size_t) (i * n + j)];
            for (int k = 0; k < j; ++k)
                v -= m[(size_t) (i * n + k)] * m[(size_t) (j * n + k)];
            m[(size_t) (i * n + j)] = v / d;
        }
    }

    for (int i = 0; i < n; ++i) // L y = b
    {
        for (int k = 0; k < i; ++k)
            b[(size_t) i] -= m[(size_t) (i * n + k)] * b[(size_t) k];
        b[(size_t) i] /= m[(size_t) (i * n + i)];
    }

    for (int i = n - 1; i >= 0; --i) // L^T x = y
    {
        for (int k = i + 1; k < n; ++k)
            b[(size_t) i] -= m[(size_t) (k * n + i)] * b[(size_t) k];
        b[(size_t) i] /= m[(size_t) (i * n + i)];
    }

    return b;
}

constexpr int numTaps = TruePeakInterpolator::tapsPerPhase;
constexpr int numFolded = numTaps / 2;
constexpr int numPairs = TruePeakInterpolator::numPhases / 2; // phase pairs (p, 16 - p), p = 1 ... 8
static_assert (numPairs == 8, "the kernels hold eight phase pairs in registers");

/** The largest magnitude over phases 1 ... 15 of numSamples new inputs; work holds numTaps - 1
    older inputs before them. Phase 16 - p is phase p mirrored in time, so with
    u_k = x[n - k] + x[n - 39 + k] and v_k = x[n - k] - x[n - 39 + k] the pair's outputs are
    (S +- D) with S = sum_k sums_k u_k and D = sum_k differences_k v_k over twenty taps, and the
    larger of their magnitudes is |S| + |D|: half the multiplications of the direct form. The
    running maximum keeps its value when a magnitude is NaN, as max does. */
double peakPlain (const double* sums, const double* differences, const double* work, int numSamples) noexcept
{
    double peak = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const double* newest = work + i + numTaps - 1;
        const double* oldest = work + i;
        double s[numPairs] = {}, d[numPairs] = {};

        for (int k = 0; k < numFolded; ++k)
        {
            const double u = newest[-k] + oldest[k];
            const double v = newest[-k] - oldest[k];

            for (int p = 0; p < numPairs; ++p)
            {
                s[p] = s[p] + sums[k * numPairs + p] * u;
                d[p] = d[p] + differences[k * numPairs + p] * v;
            }
        }

        for (int p = 0; p < numPairs; ++p)
        {
            const double magnitude = std::abs (s[p]) + std::abs (d[p]);
            peak = magnitude > peak ? magnitude : peak;
        }
    }

    return peak;
}

#if T48_VECTOR_KERNELS

/** |s| + |d| per lane. The running maxima take it as the first operand of max, which returns
    the second when either is NaN, so a NaN sample cannot stick in them. */
__attribute__ ((target ("avx2,fma"))) inline __m256d magnitude (__m256d s, __m256d d) noexcept
{
    const __m256d signMask = _mm256_set1_pd (-0.0);
    return _mm256_add_pd (_mm256_andnot_pd (signMask, s), _mm256_andnot_pd (signMask, d));
}

/** peakPlain vectorised across the eight pairs, with fused sums; it takes two inputs per pass
    so that each coefficient load serves two outputs. */
__attribute__ ((target ("avx2,fma"))) double peakAvx2 (const double* sums, const double* differences,
                                                       const double* work, int numSamples) noexcept
{
    __m256d peak0 = _mm256_setzero_pd(), peak1 = _mm256_setzero_pd();

    int i = 0;
    for (; i + 1 < numSamples; i += 2)
    {
        const double* newest = work + i + numTaps - 1;
        const double* oldest = work + i;
        __m256d sa0 = _mm256_setzero_pd(), sa1 = _mm256_setzero_pd();
        __m256d da0 = _mm256_setzero_pd(), da1 = _mm256_setzero_pd();
        __m256d sb0 = _mm256_setzero_pd(), sb1 = _mm256_setzero_pd();
        __m256d db0 = _mm256_setzero_pd(), db1 = _mm256_setzero_pd();

        for (int k = 0; k < numFolded; ++k)
        {
            const double xa = newest[-k], ya = oldest[k];
            const double xb = newest[1 - k], yb = oldest[1 + k];
            const __m256d ua = _mm256_set1_pd (xa + ya), va = _mm256_set1_pd (xa - ya);
            const __m256d ub = _mm256_set1_pd (xb + yb), vb = _mm256_set1_pd (xb - yb);
            const __m256d s0 = _mm256_loadu_pd (sums + k * numPairs);
            const __m256d s1 = _mm256_loadu_pd (sums + k * numPairs + 4);
            const __m256d d0 = _mm256_loadu_pd (differences + k * numPairs);
            const __m256d d1 = _mm256_loadu_pd (differences + k * numPairs + 4);
            sa0 = _mm256_fmadd_pd (s0, ua, sa0);
            sa1 = _mm256_fmadd_pd (s1, ua, sa1);
            da0 = _mm256_fmadd_pd (d0, va, da0);
            da1 = _mm256_fmadd_pd (d1, va, da1);
            sb0 = _mm256_fmadd_pd (s0, ub, sb0);
            sb1 = _mm256_fmadd_pd (s1, ub, sb1);
            db0 = _mm256_fmadd_pd (d0, vb, db0);
            db1 = _mm256_fmadd_pd (d1, vb, db1);
        }

        peak0 = _mm256_max_pd (_mm256_max_pd (magnitude (sa0, da0), magnitude (sb0, db0)), peak0);
        peak1 = _mm256_max_pd (_mm256_max_pd (magnitude (sa1, da1), magnitude (sb1, db1)), peak1);
    }

    for (; i < numSamples; ++i)
    {
        const double* newest = work + i + numTaps - 1;
        const double* oldest = work + i;
        __m256d s0 = _mm256_setzero_pd(), s1 = _mm256_setzero_pd();
        __m256d d0 = _mm256_setzero_pd(), d1 = _mm256_setzero_pd();
        for (int k = 0; k < numFolded; ++k)
        {
            const __m256d u = _mm256_set1_pd (newest[-k] + oldest[k]);
            const __m256d v = _mm256_set1_pd (newest[-k] - oldest[k]);
            s0 = _mm256_fmadd_pd (_mm256_loadu_pd (sums + k * numPairs), u, s0);
            s1 = _mm256_fmadd_pd (_mm256_loadu_pd (sums + k * numPairs + 4), u, s1);
            d0 = _mm256_fmadd_pd (_mm256_loadu_pd (differences + k * numPairs), v, d0);
            d1 = _mm256_fmadd_pd (_mm256_loadu_pd (differences + k * numPairs + 4), v, d1);
        }
        peak0 = _mm256_max_pd (magnitude (s0, d0), peak0);
        peak1 = _mm256_max_pd (magnitude (s1, d1), peak1);
    }

    alignas (32) double lanes[4];
    _mm256_store_pd (lanes, _mm256_max_pd (peak0, peak1));
    return std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));
}

/** peakPlain on SSE2, two pairs per register: the same sums, so the same bits. */
double peakSse2 (const double* sums, const double* differences, const double* work, int numSamples) noexcept
{
    const __m128d signMask = _mm_set1_pd (-0.0);
    __m128d peak[numPairs / 2];
    for (auto& p : peak)
        p = _mm_setzero_pd();

    for (int i = 0; i < numSamples; ++i)
    {
        const double* newest = work + i + numTaps - 1;
        const double* oldest = work + i;
        __m128d s[numPairs / 2], d[numPairs / 2];
        for (int j = 0; j < numPairs / 2; ++j)
            s[j] = d[j] = _mm_setzero_pd();

        for (int k = 0; k < numFolded; ++k)
        {
            const __m128d u = _mm_set1_pd (newest[-k] + oldest[k]);
            const __m128d v = _mm_set1_pd (newest[-k] - oldest[k]);
            for (int j = 0; j < numPairs / 2; ++j)
            {
                s[j] = _mm_add_pd (s[j], _mm_mul_pd (_mm_loadu_pd (sums + k * numPairs + 2 * j), u));
                d[j] = _mm_add_pd (d[j], _mm_mul_pd (_mm_loadu_pd (differences + k * numPairs + 2 * j), v));
            }
        }

        for (int j = 0; j < numPairs / 2; ++j)
            peak[j] = _mm_max_pd (_mm_add_pd (_mm_andnot_pd (signMask, s[j]), _mm_andnot_pd (signMask, d[j])),
                                  peak[j]);
    }

    __m128d m = peak[0];
    for (int j = 1; j < numPairs / 2; ++j)
        m = _mm_max_pd (m, peak[j]);
    alignas (16) double lanes[2];
    _mm_store_pd (lanes, m);
    return std::max (lanes[0], lanes[1]);
}
#endif

using Kernel = double (*) (const double*, const double*, const double*, int) noexcept;

Kernel kernelFor (KernelDispatch::InstructionSet set) noexcept
{
#if T48_VECTOR_KERNELS
    if (set >= KernelDispatch::InstructionSet::avx2)
        return peakAvx2;
    if (set >= KernelDispatch::InstructionSet::sse2)
        return peakSse2;
#endif
    (void) set;
    return peakPlain;
}
} // namespace

TruePeakInterpolator::TruePeakInterpolator (KernelDispatch::InstructionSet set)
    : instructionSet (set)
    , sums ((size_t) (numFolded * numPairs))
    , differences ((size_t) (numFolded * numPairs))
{
    // Phase p after the newest input x[n] is sum_k h_p[k] x[n - k], the reconstructed signal
    // p / 16 of a sample after x[n - tapsPerPhase / 2]: h_p minimises the weighted squared error
    // of its response against that delay, R h_p = r_p with R[k][l] = I(k - l) and
    // r_p[k] = I(k - delay), I being weightedCosineIntegral. Phase 0 is the input itself, so it
    // needs no computing. Each phase is normalised to unit gain at DC so that a constant reads
    // exactly its value; phase 16 - p is h_p reversed, its delay mirrored about the centre.
    constexpr int n = tapsPerPhase;
    std::vector<double> gram ((size_t) (n * n));
    for (int k = 0; k < n; ++k)
        for (int l = 0; l < n; ++l)
            gram[(size_t) (k * n + l)] = weightedCosineIntegral (k - l);

    for (int p = 1; p <= numPairs; ++p)
    {
        const double delay = n / 2.0 - (double) p / numPhases;
        std::vector<double> target ((size_t) n);
        for (int k = 0; k < n; ++k)
            target[(size_t) k] = weightedCosineIntegral (k - delay);

        const auto h = solvePositiveDefinite (gram, target, n);
        double sum = 0.0;
        for (const double v : h)
            sum += v;

        for (int k = 0; k < numFolded; ++k)
        {
            const double early = h[(size_t) k] / sum, late = h[(size_t) (n - 1 - k)] / sum;
            sums[(size_t) (k * numPairs + p - 1)] = 0.5 * (early + late);
            differences[(size_t) (k * numPairs + p - 1)] = 0.5 * (early - late);
        }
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

        peak =
            std::max (peak, kernelFor (instructionSet) (sums.data(), differences.data(), work.data(), count));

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

#include "engine/meters/TruePeakInterpolator.h"

#include "engine/meters/MeterMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Kaiser window shape: 7 keeps the images of tones up to 0.45 fs far enough down that the
// interpolated peak stays within a few hundredths of a dB of the ideal one.
constexpr double kaiserBeta = 7.0;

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

/** The largest magnitude of every phase over numSamples new inputs; work holds
    numTaps - 1 older inputs before them. One accumulator per phase, so the loops vectorise
    across the phases; the AVX2 build is picked at run time where the processor has it. */
template <int numPhases, int numTaps>
__attribute__ ((target_clones ("arch=haswell", "default"))) double
    peakOfInterpolated (const double* coefficients, const double* work, int numSamples) noexcept
{
    double peak[numPhases] = {};

    for (int i = 0; i < numSamples; ++i)
    {
        const double* newest = work + i + numTaps - 1;
        double acc[numPhases] = {};

        for (int k = 0; k < numTaps; ++k)
        {
            const double x = newest[-k];
            const double* c = coefficients + k * numPhases;
            for (int p = 0; p < numPhases; ++p)
                acc[p] += c[p] * x;
        }

        for (int p = 0; p < numPhases; ++p)
        {
            const double a = std::abs (acc[p]);
            peak[p] = a > peak[p] ? a : peak[p];
        }
    }

    double result = 0.0;
    for (int p = 0; p < numPhases; ++p)
        result = peak[p] > result ? peak[p] : result;
    return result;
}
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

        peak = std::max (
            peak, peakOfInterpolated<numPhases, tapsPerPhase> (coefficients.data(), work.data(), count));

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

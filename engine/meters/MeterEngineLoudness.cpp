#include "engine/meters/MeterEngine.h"

#include "engine/meters/MeterMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

/** The fold-down channels that count: L, R, C, Ls, Rs. The LFE never does. */
constexpr int foldDownLoudnessChannel[] = { 0, 1, 2, 4, 5 };

constexpr double absoluteGateLufs = -70.0;
constexpr double relativeGateLu = 10.0;
constexpr double rangeRelativeGateLu = 20.0;

inline float toReadout (double lufs) noexcept
{
    return (float) lufs;
}

/** The mean square of a gated set's blocks at or above the relative gate: those of the list
    and those of the histogram the list has moved into once full. */
double relativeGatedMeanSquare (const std::vector<double>& blocks, const LoudnessHistogram& histogram,
                                double sum, int count) noexcept
{
    const double gatedLoudness = MeterMath::loudnessFromMeanSquare (sum / count);
    const double thresholdLufs = gatedLoudness - relativeGateLu;
    const double threshold =
        thresholdLufs <= MeterMath::levelFloorDb
            ? 0.0
            : std::pow (10.0, (thresholdLufs + (double) MeterMath::loudnessOffset) / 10.0);

    const auto binned = histogram.fromMeanSquare (threshold);
    double gatedSum = binned.meanSquare;
    auto gatedCount = binned.count;
    for (const double block : blocks)
    {
        if (block >= threshold)
        {
            gatedSum += block;
            ++gatedCount;
        }
    }
    return gatedCount > 0 ? gatedSum / (double) gatedCount : 0.0;
}

/** Appends a gating block to the exact list while it has room; the block that finds it full
    moves the whole list into the histogram, where every later block goes too. */
void storeGatedBlock (std::vector<double>& blocks, LoudnessHistogram& histogram, double meanSquare,
                      double loudness) noexcept
{
    if (histogram.isEmpty() && (int) blocks.size() < MeterEngine::maxHistory)
    {
        blocks.push_back (meanSquare);
        return;
    }

    for (const double block : blocks)
        histogram.add (MeterMath::loudnessFromMeanSquare (block), block);

    blocks.clear();
    histogram.add (loudness, meanSquare);
}

/** The mean of the newest min(ringCount, maxBlocks) block mean squares of a ring. */
double ringMeanSquare (const double* ring, int ringIndex, int ringCount, int maxBlocks) noexcept
{
    constexpr int ringSize = MeterEngine::ringSize;
    const int count = std::min (ringCount, maxBlocks);
    if (count < 1)
        return 0.0;

    double sum = 0.0;
    for (int k = 1; k <= count; ++k)
        sum += ring[(ringIndex - k + ringSize) % ringSize];
    return sum / count;
}

/** A gated set's integrated loudness; the floor while it holds no block. */
void storeIntegrated (const std::vector<double>& blocks, const LoudnessHistogram& histogram, double sum,
                      int count, std::atomic<float>& integrated) noexcept
{
    if (count < 1)
    {
        integrated.store (MeterMath::levelFloorDb, relaxed);
        return;
    }
    const double gated = relativeGatedMeanSquare (blocks, histogram, sum, count);
    integrated.store (toReadout (MeterMath::loudnessFromMeanSquare (gated)), relaxed);
}
} // namespace

//==================================================================================================

void MeterEngine::processOutputLoudness (const juce::AudioBuffer<double>& buffer, int numSamples) noexcept
{
    servicePendingResets();
    measureLoudness (buffer, numSamples, true);
}

void MeterEngine::processInputLoudness (const juce::AudioBuffer<double>& buffer, int numSamples) noexcept
{
    servicePendingResets();
    measureLoudness (buffer, numSamples, false);
}

void MeterEngine::measureLoudness (const juce::AudioBuffer<double>& buffer, int numSamples,
                                   bool output) noexcept
{
    if (!meteringEnabled)
        return;

    applyReferenceChange();

    const int bufferChannels = buffer.getNumChannels();
    if (bufferChannels < 1 || numSamples < 1 || blockLength < 1)
        return;

    loudnessInputs.clear();
    loudnessFilterSet.clear();

    if (appliedReference51 == 1)
    {
        auto& bank = output ? outputFoldDownFilters : inputFoldDownFilters;
        const int count = std::min ((int) bank.size(), (int) std::size (foldDownLoudnessChannel));
        for (int j = 0; j < count; ++j)
        {
            const int channel = foldDownLoudnessChannel[j];
            if (channel < bufferChannels && loudnessInputs.size() < loudnessInputs.capacity())
            {
                loudnessInputs.push_back (buffer.getReadPointer (channel));
                loudnessFilterSet.push_back (bank[(size_t) j].get());
            }
        }
    }
    else
    {
        auto& bank = output ? outputFilters : inputFilters;
        const int count = std::min ((int) bank.size(), numLoudnessChannels);
        for (int j = 0; j < count; ++j)
        {
            const int channel = loudnessChannels[(size_t) j];
            if (channel >= 0 && channel < bufferChannels && loudnessInputs.size() < loudnessInputs.capacity())
            {
                loudnessInputs.push_back (buffer.getReadPointer (channel));
                loudnessFilterSet.push_back (bank[(size_t) j].get());
            }
        }
    }

    const int numMeasured = (int) loudnessInputs.size();

    double blockSum = output ? outputBlockSum : inputBlockSum;
    int blockCount = output ? outputBlockSampleCount : inputBlockSampleCount;

    constexpr int chunkSize = 64;
    double sums[chunkSize];

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int length = std::min (chunkSize, numSamples - start);
        std::fill (sums, sums + length, 0.0);
        addKWeightedSquares (loudnessFilterSet.data(), loudnessInputs.data(), numMeasured, start, length,
                             sums);

        for (int i = 0; i < length; ++i)
        {
            blockSum += sums[i];
            if (++blockCount >= blockLength)
            {
                const double meanSquare = blockSum / blockCount;
                blockSum = 0.0;
                blockCount = 0;

                if (output)
                    processLoudnessBlock (meanSquare);
                else
                    processInputLoudnessBlock (meanSquare);
            }
        }
    }

    (output ? outputBlockSum : inputBlockSum) = blockSum;
    (output ? outputBlockSampleCount : inputBlockSampleCount) = blockCount;
}

void MeterEngine::applyReferenceChange() noexcept
{
    if (requestedReference51 == appliedReference51)
        return;

    appliedReference51 = requestedReference51;

    clearFilterStates();
    carryOutResets (requestIntegratedLoudness | requestLoudnessRange | requestLoudnessBlocks);
    resetMatchGains();
    matchOffRequest.store (true, relaxed);
    foldDownInterpolator.reset();
}

//==================================================================================================

void MeterEngine::processLoudnessBlock (double meanSquare) noexcept
{
    outputBlockRing[outputRingIndex] = meanSquare;
    outputRingIndex = (outputRingIndex + 1) % ringSize;
    outputRingCount = std::min (outputRingCount + 1, ringSize);

    const double m4 = outputMeanSquare (4);
    const double m30 = outputMeanSquare (ringSize);
    const double momentary = MeterMath::loudnessFromMeanSquare (m4);
    const double shortTerm = MeterMath::loudnessFromMeanSquare (m30);
    outputMomentary.store (toReadout (momentary), relaxed);
    outputShortTerm.store (toReadout (shortTerm), relaxed);

    if (outputRingCount >= 4)
    {
        if (m4 > 1e-20 && momentary > absoluteGateLufs)
        {
            storeGatedBlock (outputGatedBlocks, outputGatedHistogram, m4, momentary);
            outputGatedSum += m4;
            outputGatedCount.store (outputGatedCount.load (relaxed) + 1, relaxed);
        }
        computeOutputIntegrated();
    }

    if (++lraBlockCounter < 10)
        return;
    lraBlockCounter = 0;

    if (outputRingCount < ringSize)
        return;

    {
        // Once the list is full it moves into the histogram, and every later value goes there.
        const std::lock_guard<std::mutex> lock (lraMutex);
        if (shortTermHistogram.isEmpty() && (int) shortTermHistory.size() < maxHistory)
        {
            shortTermHistory.push_back (shortTerm);
        }
        else
        {
            for (const double v : shortTermHistory)
                shortTermHistogram.add (v, 0.0);
            shortTermHistory.clear();
            shortTermHistogram.add (shortTerm, 0.0);
        }
    }
    computeLoudnessRange();
}

void MeterEngine::processInputLoudnessBlock (double meanSquare) noexcept
{
    inputBlockRing[inputRingIndex] = meanSquare;
    inputRingIndex = (inputRingIndex + 1) % ringSize;
    inputRingCount = std::min (inputRingCount + 1, ringSize);

    if (inputRingCount < 4)
        return;

    const double m4 = inputMomentaryMeanSquare();
    const double momentary = MeterMath::loudnessFromMeanSquare (m4);
    if (m4 > 1e-20 && momentary > absoluteGateLufs)
    {
        storeGatedBlock (inputGatedBlocks, inputGatedHistogram, m4, momentary);
        inputGatedSum += m4;
        inputGatedCount.store (inputGatedCount.load (relaxed) + 1, relaxed);
    }
    computeInputIntegrated();
}

double MeterEngine::outputMeanSquare (int maxBlocks) const noexcept
{
    return ringMeanSquare (outputBlockRing, outputRingIndex, outputRingCount, maxBlocks);
}

double MeterEngine::inputMomentaryMeanSquare() const noexcept
{
    return ringMeanSquare (inputBlockRing, inputRingIndex, inputRingCount, 4);
}

void MeterEngine::computeOutputIntegrated() noexcept
{
    storeIntegrated (outputGatedBlocks, outputGatedHistogram, outputGatedSum, outputGatedCount.load (relaxed),
                     outputIntegrated);
}

void MeterEngine::computeInputIntegrated() noexcept
{
    storeIntegrated (inputGatedBlocks, inputGatedHistogram, inputGatedSum, inputGatedCount.load (relaxed),
                     inputIntegrated);
}

//==================================================================================================

void MeterEngine::computeLoudnessRange() noexcept
{
    // Beyond the list's ten hours the same gates and percentiles on the histogram, whose values
    // all lie above the absolute gate.
    if (!shortTermHistogram.isEmpty())
    {
        const auto& all = shortTermHistogram.all();
        float range = 0.0f;
        if (all.count >= 2)
        {
            const double threshold = all.loudness / (double) all.count - rangeRelativeGateLu;
            if (shortTermHistogram.fromLoudness (threshold).count >= 2)
                range = (float) std::max (0.0, shortTermHistogram.percentile (0.95, threshold) -
                                                   shortTermHistogram.percentile (0.10, threshold));
        }
        loudnessRangeLu.store (range, relaxed);
        return;
    }

    {
        const std::lock_guard<std::mutex> lock (lraMutex);
        lraSnapshot.assign (shortTermHistory.begin(), shortTermHistory.end());
    }

    lraAbsoluteGated.clear();
    lraRelativeGated.clear();

    if (lraSnapshot.size() >= 2)
    {
        for (const double v : lraSnapshot)
            if (v > absoluteGateLufs)
                lraAbsoluteGated.push_back (v);
    }

    if (lraAbsoluteGated.size() >= 2)
    {
        // The arithmetic mean of the loudness values, not of their powers.
        double sum = 0.0;
        for (const double v : lraAbsoluteGated)
            sum += v;
        const double threshold = sum / (double) lraAbsoluteGated.size() - rangeRelativeGateLu;

        for (const double v : lraAbsoluteGated)
            if (v >= threshold)
                lraRelativeGated.push_back (v);
    }

    if (lraRelativeGated.size() >= 2)
    {
        lraSorter.sort (lraRelativeGated);
        const double range =
            interpolatedPercentile (lraRelativeGated, 0.95) - interpolatedPercentile (lraRelativeGated, 0.10);
        loudnessRangeLu.store ((float) std::max (0.0, range), relaxed);
        return;
    }

    loudnessRangeLu.store (0.0f, relaxed);
}

double MeterEngine::interpolatedPercentile (const std::vector<double>& sorted, double p) noexcept
{
    const int n = (int) sorted.size();
    if (n < 1)
        return 0.0;

    const double x = (n - 1) * p;
    const int i = std::clamp ((int) std::floor (x), 0, n - 1);
    const double fraction = x - i;
    return (1.0 - fraction) * sorted[(size_t) i] + fraction * sorted[(size_t) std::min (i + 1, n - 1)];
}

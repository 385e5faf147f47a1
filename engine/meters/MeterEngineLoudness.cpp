/*
 * Turns buffers into 100-ms mean squares of K-weighted samples and derives the momentary,
 * short-term, integrated and range readouts from them. Output and input share measureLoudness but
 * have their own filters, partial sums, rings and gating. Each finished block goes to
 * processLoudnessBlock or processInputLoudnessBlock, which puts it in the ring, feeds the gating
 * and publishes the result. Only the output side has momentary, short-term and range values; the
 * input is measured just for its integrated loudness.
 */
#include "engine/meters/MeterEngine.h"

#include "engine/meters/MeterMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

/** The fold-down channels that count: L, R, C, Ls, Rs. The LFE never does. */
constexpr int foldDownLoudnessChannel[] = { 0, 1, 2, 4, 5 };

inline float toReadout (double lufs) noexcept
{
    return (float) lufs;
}

/** The mean of the newest min(ringCount, maxBlocks) block mean squares of a ring. */
double ringMeanSquare (const double* ring, int ringIndex, int ringCount, int maxBlocks, int ringSize) noexcept
{
    // A ring that is still filling is averaged over the blocks it has, not padded with silence.
    const int count = std::min (ringCount, maxBlocks);
    if (count < 1)
        return 0.0;

    double sum = 0.0;
    // ringIndex is the slot to be written next, so the newest block lies one before it. Adding
    // ringSize keeps the index from going negative: with ringIndex 0 and k 1 it reads slot 29 of
    // 30.
    for (int k = 1; k <= count; ++k)
        sum += ring[(ringIndex - k + ringSize) % ringSize];
    return sum / count;
}
} // namespace

//==================================================================================================

void MeterEngine::processOutputLoudness (const juce::AudioBuffer<double>& buffer, int numSamples) noexcept
{
    // Comes before the metering check in measureLoudness, so resets are carried out even while
    // metering is disabled.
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

    // Must come before the bank is chosen and the partial sums are read, since it can change the
    // reference and restart loudness. Whichever side is measured first makes the change for both;
    // the other then finds nothing to do. While metering is disabled the change waits.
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
            // A channel the buffer lacks is skipped together with its filter, so both lists stay
            // paired by index. The filter goes by position and not by channel number: channel 4
            // uses bank entry 3. The capacity test keeps push_back from allocating on the audio
            // thread.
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

    // The partial sum and count carry over between calls, so a block may span several buffers.
    // With 4800-sample blocks and 512-sample buffers, the first block ends 192 samples into the
    // tenth call, and the remaining 320 samples start the next one.
    double blockSum = output ? outputBlockSum : inputBlockSum;
    int blockCount = output ? outputBlockSampleCount : inputBlockSampleCount;

    constexpr int chunkSize = 64;
    double sums[chunkSize];

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int length = std::min (chunkSize, numSamples - start);
        // The squares are added onto this array, so it has to start each chunk at zero.
        std::fill (sums, sums + length, 0.0);
        addKWeightedSquares (loudnessFilterSet.data(), loudnessInputs.data(), numMeasured, start, length,
                             sums);

        for (int i = 0; i < length; ++i)
        {
            blockSum += sums[i];
            // Tested at every sample, so blocks end at the exact sample whatever the buffer size,
            // and one long buffer can finish several.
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

    // Values gathered on the old reference cannot be averaged or compared with new ones. Both
    // sides therefore start again, and the Match gains learned from them are dropped along with a
    // request to switch the parameter off.
    appliedReference51 = requestedReference51;

    clearFilterStates();
    carryOutResets (requestIntegratedLoudness | requestLoudnessRange | requestLoudnessBlocks);
    resetMatchGains();
    published.matchOffRequest.store (true, relaxed);
    foldDownInterpolator.reset();
}

//==================================================================================================

void MeterEngine::processLoudnessBlock (double meanSquare) noexcept
{
    // The ring, its index and its count are all updated before the means are taken, because
    // outputMeanSquare finds the newest block from them.
    outputBlockRing[outputRingIndex] = meanSquare;
    outputRingIndex = (outputRingIndex + 1) % ringSize;
    outputRingCount = std::min (outputRingCount + 1, ringSize);

    // Averaging is done on mean squares and only the result is converted to LUFS; averaging the
    // decibel values would give a different loudness.
    const double m4 = outputMeanSquare (momentaryBlocks);
    const double m30 = outputMeanSquare (ringSize);
    const double shortTerm = MeterMath::loudnessFromMeanSquare (m30);
    published.outputMomentary.store (toReadout (MeterMath::loudnessFromMeanSquare (m4)), relaxed);
    published.outputShortTerm.store (toReadout (shortTerm), relaxed);
    published.outputWindowBlocks.store (outputRingCount, relaxed);

    // A gating block is the mean of the newest four 100-ms blocks and one is formed every 100 ms,
    // so neighbours share three of their four. Before the fourth block there is no complete one to
    // gate.
    if (outputRingCount >= momentaryBlocks)
    {
        if (outputGating.add (m4))
            published.outputGatedCount.store (outputGating.count(), relaxed);
        computeOutputIntegrated();
    }

    // One short-term value a second, once the 3-s window is full.
    if (++lraBlockCounter < 10)
        return;
    // The counter restarts even if the window is not yet full. Counting from 0 on an empty ring,
    // blocks 10 and 20 return just below and block 30 gives the first value.
    lraBlockCounter = 0;

    if (outputRingCount < ringSize)
        return;

    loudnessRange.add (shortTerm);
    computeLoudnessRange();
}

void MeterEngine::processInputLoudnessBlock (double meanSquare) noexcept
{
    inputBlockRing[inputRingIndex] = meanSquare;
    inputRingIndex = (inputRingIndex + 1) % ringSize;
    inputRingCount = std::min (inputRingCount + 1, ringSize);

    // Nothing is published for the input before its first full gating block.
    if (inputRingCount < momentaryBlocks)
        return;

    if (inputGating.add (inputMomentaryMeanSquare()))
        published.inputGatedCount.store (inputGating.count(), relaxed);
    computeInputIntegrated();
}

double MeterEngine::outputMeanSquare (int maxBlocks) const noexcept
{
    return ringMeanSquare (outputBlockRing, outputRingIndex, outputRingCount, maxBlocks, ringSize);
}

double MeterEngine::inputMomentaryMeanSquare() const noexcept
{
    return ringMeanSquare (inputBlockRing, inputRingIndex, inputRingCount, momentaryBlocks, ringSize);
}

void MeterEngine::computeOutputIntegrated() noexcept
{
    published.outputIntegrated.store (toReadout (outputGating.integratedLufs()), relaxed);
}

void MeterEngine::computeInputIntegrated() noexcept
{
    published.inputIntegrated.store (toReadout (inputGating.integratedLufs()), relaxed);
}

void MeterEngine::computeLoudnessRange() noexcept
{
    published.loudnessRangeLu.store ((float) loudnessRange.rangeLu(), relaxed);
}

/*
 * Combines the published atomics into derived readouts and puts the engine into a defined starting
 * state. The Readouts methods work only on values that the measurements have stored, so any thread
 * may call them and they keep no state of their own. prepareMeters turns the sample rate and the
 * channel layout into filters, block lengths and buffers, all sized there so that measuring need
 * not allocate. It ends in resetMeters, which can also be called alone to start again with the
 * same sizes.
 */
#include "engine/meters/MeterEngine.h"

#include "engine/meters/MeterMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
constexpr int foldDownChannels = 6;
constexpr int foldDownLoudnessChannels = 5;
} // namespace

//==================================================================================================

bool MeterEngine::Readouts::hasBothIntegrated() const noexcept
{
    return outputGatedCount.load (relaxed) > 0 && inputGatedCount.load (relaxed) > 0;
}

float MeterEngine::Readouts::matchDifference() const noexcept
{
    const float input = inputIntegrated.load (relaxed);
    const float output = outputIntegrated.load (relaxed);

    // The negated comparisons also turn away NaN, which a plain <= would let through. With the
    // input at -20 and the output at -14 LUFS the result is -6.
    if (!hasBothIntegrated() || !(input > MeterMath::levelFloorDb) || !(output > MeterMath::levelFloorDb))
        return std::nanf ("");

    return input - output;
}

float MeterEngine::Readouts::peakToLoudnessRatio() const noexcept
{
    const float peak = truePeakDb.load (relaxed);
    const float loudness = outputIntegrated.load (relaxed);
    if (!(peak > MeterMath::levelFloorDb) || !(loudness > MeterMath::levelFloorDb))
        return 0.0f;
    return peak - loudness;
}

bool MeterEngine::Readouts::momentaryWindowFull() const noexcept
{
    // The count stops at ringSize, so after a reset this turns true with the fourth 100-ms block
    // and stays true until the next one.
    return outputWindowBlocks.load (relaxed) >= momentaryBlocks;
}

bool MeterEngine::Readouts::shortTermWindowFull() const noexcept
{
    return outputWindowBlocks.load (relaxed) >= ringSize;
}

MeterEngine::MeterEngine() = default;

//==================================================================================================

void MeterEngine::prepareMeters (double newSampleRate, double newOversampledRate,
                                 const ChannelLayoutInfo& layout, int maxBlockSize)
{
    sampleRate = newSampleRate;
    oversampledRate = newOversampledRate;
    loudnessChannels = layout.loudnessChannels;
    numLoudnessChannels = std::max (0, (int) loudnessChannels.size());
    lfeChannels = layout.lfeChannels;

    buildKWeightingBank (outputFilters, numLoudnessChannels, sampleRate);
    buildKWeightingBank (inputFilters, numLoudnessChannels, sampleRate);
    // The fold-down banks are built for every layout, so the audio thread can change the loudness
    // reference without building filters.
    buildKWeightingBank (outputFoldDownFilters, foldDownLoudnessChannels, sampleRate);
    buildKWeightingBank (inputFoldDownFilters, foldDownLoudnessChannels, sampleRate);

    const int blockSize = std::max (1, maxBlockSize);
    foldDownInterpolator.prepare (foldDownChannels, blockSize);
    truePeakInterpolator.prepare (std::max (1, layout.numChannels), blockSize);

    // 4800 samples at 48 kHz, and never 0, because measureLoudness returns early on a length below
    // 1.
    blockLength = std::max (1, (int) std::lround (sampleRate * 100.0 / 1000.0));
    grHoldSamples = (int) std::lround (sampleRate * 0.5);
    // A fall of 20 dB per second, spread over samples: about 0.000417 dB each at 48 kHz.
    grDecayPerSample = 20.0f / (float) sampleRate;

    outputGating.prepare();
    inputGating.prepare();
    loudnessRange.prepare();

    // Room for the larger of the two channel sets. measureLoudness checks this capacity before
    // each push_back, so a smaller reserve would drop channels instead of allocating.
    const auto maxMeasured = (size_t) std::max (numLoudnessChannels, foldDownLoudnessChannels);
    loudnessInputs.reserve (maxMeasured);
    loudnessFilterSet.reserve (maxMeasured);

    correlationWindow = std::max (1, (int) std::lround (sampleRate));
    correlationLeft.assign ((size_t) correlationWindow, 0.0);
    correlationRight.assign ((size_t) correlationWindow, 0.0);

    resetMeters();
}

void MeterEngine::resetMeters()
{
    // Older requests are dropped first, since everything they could ask for is carried out
    // directly below.
    pendingResets.store (0, relaxed);

    clearFilterStates();
    foldDownInterpolator.reset();
    truePeakInterpolator.reset();

    grFastHeld = 0.0f;
    grHoldCounter = 0;
    published.grSlowDb.store (0.0f, relaxed);
    published.grFastDb.store (0.0f, relaxed);

    carryOutResets (requestTruePeak | requestOverFlag | requestSamplePeak | requestLfePeak | requestTrimPeak |
                    requestFoldDownTruePeak | requestInputPeakLeft | requestInputPeakRight |
                    requestGainReductionMax | requestIntegratedLoudness | requestLoudnessRange |
                    requestLoudnessBlocks);

    std::fill (correlationLeft.begin(), correlationLeft.end(), 0.0);
    std::fill (correlationRight.begin(), correlationRight.end(), 0.0);
    correlationPos = 0;
    correlationCount = 0;
    // The sums describe exactly what the two rings hold, so they, the position and the count must
    // be cleared together.
    sumL = sumR = sumLL = sumRR = sumLR = 0.0;
    published.correlation.store (1.0f, relaxed);

    resetMatchGains();
    // A request still waiting here would otherwise be taken after the reset and switch Match off.
    published.matchOffRequest.store (false, relaxed);
}

#include "engine/meters/MeterEngine.h"

#include "engine/meters/MeterMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
constexpr int foldDownChannels = 6;
constexpr int foldDownLoudnessChannels = 5;

void rebuildFilters (std::vector<std::unique_ptr<KWeightingFilter>>& bank, int count, double sampleRate)
{
    bank.clear();
    for (int i = 0; i < count; ++i)
    {
        auto filter = std::make_unique<KWeightingFilter>();
        designKWeighting (*filter, sampleRate);
        bank.push_back (std::move (filter));
    }
}

void clearFilters (std::vector<std::unique_ptr<KWeightingFilter>>& bank) noexcept
{
    for (auto& filter : bank)
        if (filter != nullptr)
            filter->resetKWeighting();
}
} // namespace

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

    rebuildFilters (outputFilters, numLoudnessChannels, sampleRate);
    rebuildFilters (inputFilters, numLoudnessChannels, sampleRate);
    rebuildFilters (outputFoldDownFilters, foldDownLoudnessChannels, sampleRate);
    rebuildFilters (inputFoldDownFilters, foldDownLoudnessChannels, sampleRate);

    const int blockSize = std::max (1, maxBlockSize);
    foldDownInterpolator.prepare (foldDownChannels, blockSize);
    truePeakInterpolator.prepare (std::max (1, layout.numChannels), blockSize);

    blockLength = std::max (1, (int) std::lround (sampleRate * 100.0 / 1000.0));
    grHoldSamples = (int) std::lround (sampleRate * 0.5);
    grDecayPerSample = 20.0f / (float) sampleRate;

    for (auto* history : { &shortTermHistory, &outputGatedBlocks, &inputGatedBlocks, &lraSnapshot,
                           &lraAbsoluteGated, &lraRelativeGated })
    {
        history->clear();
        history->reserve ((size_t) maxHistory);
    }
    lraSorter.prepare (maxHistory);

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
    pendingResets.store (0, relaxed);

    clearFilterStates();
    foldDownInterpolator.reset();
    truePeakInterpolator.reset();
    foldDownTruePeakRaw.store (0.0f, relaxed);
    foldDownTruePeakDb.store (MeterMath::levelFloorDb, relaxed);

    clearLoudnessBlocks();
    clearGatedBlocks();
    lraBlockCounter = 0;

    grFastHeld = 0.0f;
    grHoldCounter = 0;
    grSlowDb.store (0.0f, relaxed);
    grFastDb.store (0.0f, relaxed);

    storeFloors (requestTruePeak | requestOverFlag | requestSamplePeak | requestLfePeak | requestTrimPeak |
                 requestInputPeakLeft | requestInputPeakRight | requestGainReductionMax |
                 requestIntegratedLoudness | requestLoudnessRange | requestLoudnessBlocks);
    clearShortTermHistory();

    std::fill (correlationLeft.begin(), correlationLeft.end(), 0.0);
    std::fill (correlationRight.begin(), correlationRight.end(), 0.0);
    correlationPos = 0;
    correlationCount = 0;
    sumL = sumR = sumLL = sumRR = sumLR = 0.0;
    correlation.store (1.0f, relaxed);

    resetMatchGains();
    matchOffRequest.store (false, relaxed);
}

void MeterEngine::resetAllMeters (bool alsoMatch)
{
    resetIntegratedLoudness (alsoMatch);
    resetLoudnessRange();
    requestReset (requestTruePeak | requestOverFlag | requestSamplePeak | requestLfePeak | requestTrimPeak |
                  requestInputPeakLeft | requestInputPeakRight | requestGainReductionMax |
                  requestLoudnessBlocks);
}

void MeterEngine::resetTruePeak()
{
    requestReset (requestTruePeak);
}
void MeterEngine::clearOverFlag()
{
    requestReset (requestOverFlag);
}
void MeterEngine::resetSamplePeak()
{
    requestReset (requestSamplePeak);
}
void MeterEngine::resetLfePeak()
{
    requestReset (requestLfePeak);
}
void MeterEngine::resetTrimPeak()
{
    requestReset (requestTrimPeak);
}
void MeterEngine::resetFoldDownTruePeak()
{
    requestReset (requestFoldDownTruePeak);
}
void MeterEngine::resetInputPeakLeft()
{
    requestReset (requestInputPeakLeft);
}
void MeterEngine::resetInputPeakRight()
{
    requestReset (requestInputPeakRight);
}
void MeterEngine::resetInputPeaks()
{
    requestReset (requestInputPeakLeft | requestInputPeakRight);
}
void MeterEngine::resetGainReductionMax()
{
    requestReset (requestGainReductionMax);
}

void MeterEngine::resetIntegratedLoudness (bool alsoMatch)
{
    if (alsoMatch)
    {
        resetMatchGains();
        matchOffRequest.store (true, relaxed);
    }
    requestReset (requestIntegratedLoudness);
}

void MeterEngine::resetLoudnessRange()
{
    requestReset (requestLoudnessRange);
}

void MeterEngine::resetMatchGains()
{
    matchGainProcessed.store (0.0f, relaxed);
    matchGainBypassed.store (0.0f, relaxed);
}

//==================================================================================================

void MeterEngine::requestReset (std::uint32_t requests) noexcept
{
    storeFloors (requests);
    pendingResets.fetch_or (requests, std::memory_order_release);
}

void MeterEngine::servicePendingResets() noexcept
{
    if (pendingResets.load (relaxed) == 0)
        return;

    const std::uint32_t requests = pendingResets.exchange (0, std::memory_order_acquire);

    if ((requests & requestIntegratedLoudness) != 0)
        clearGatedBlocks();

    if ((requests & requestLoudnessRange) != 0)
    {
        clearShortTermHistory();
        lraBlockCounter = 0;
    }

    if ((requests & requestLoudnessBlocks) != 0)
        clearLoudnessBlocks();

    // Again now: a measurement that was running while the reset came may have stored its
    // value over the floor.
    storeFloors (requests);
}

void MeterEngine::storeFloors (std::uint32_t requests) noexcept
{
    constexpr float floorDb = MeterMath::levelFloorDb;

    if ((requests & requestTruePeak) != 0)
    {
        truePeakRaw.store (0.0f, relaxed);
        truePeakTrimRaw.store (0.0f, relaxed);
        truePeakDb.store (floorDb, relaxed);
    }
    if ((requests & requestOverFlag) != 0)
        overFlag.store (false, relaxed);
    if ((requests & requestSamplePeak) != 0)
    {
        samplePeakRaw.store (0.0f, relaxed);
        samplePeakDb.store (floorDb, relaxed);
    }
    if ((requests & requestLfePeak) != 0)
    {
        lfePeakRaw.store (0.0f, relaxed);
        lfePeakDb.store (floorDb, relaxed);
    }
    if ((requests & requestTrimPeak) != 0)
    {
        trimPeakRaw.store (0.0f, relaxed);
        trimPeakDb.store (floorDb, relaxed);
    }
    if ((requests & requestFoldDownTruePeak) != 0)
    {
        foldDownTruePeakRaw.store (0.0f, relaxed);
        foldDownTruePeakDb.store (floorDb, relaxed);
    }
    for (int side = 0; side < 2; ++side)
    {
        if ((requests & (side == 0 ? requestInputPeakLeft : requestInputPeakRight)) != 0)
        {
            inputPeakRaw[side].store (0.0f, relaxed);
            inputPeakHoldDb[side].store (floorDb, relaxed);
        }
    }
    if ((requests & requestGainReductionMax) != 0)
        grMaxDb.store (0.0f, relaxed);
    if ((requests & requestIntegratedLoudness) != 0)
    {
        outputIntegrated.store (floorDb, relaxed);
        inputIntegrated.store (floorDb, relaxed);
    }
    if ((requests & requestLoudnessRange) != 0)
        loudnessRangeLu.store (0.0f, relaxed);
    if ((requests & requestLoudnessBlocks) != 0)
    {
        outputMomentary.store (floorDb, relaxed);
        outputShortTerm.store (floorDb, relaxed);
    }
}

void MeterEngine::clearLoudnessBlocks() noexcept
{
    outputBlockSampleCount = 0;
    outputBlockSum = 0.0;
    std::fill (std::begin (outputBlockRing), std::end (outputBlockRing), 0.0);
    outputRingIndex = 0;
    outputRingCount = 0;

    inputBlockSampleCount = 0;
    inputBlockSum = 0.0;
    std::fill (std::begin (inputBlockRing), std::end (inputBlockRing), 0.0);
    inputRingIndex = 0;
    inputRingCount = 0;
}

void MeterEngine::clearGatedBlocks() noexcept
{
    outputGatedBlocks.clear();
    outputGatedSum = 0.0;
    outputGatedCount.store (0, relaxed);
    inputGatedBlocks.clear();
    inputGatedSum = 0.0;
    inputGatedCount.store (0, relaxed);
    outputIntegrated.store (MeterMath::levelFloorDb, relaxed);
    inputIntegrated.store (MeterMath::levelFloorDb, relaxed);
}

void MeterEngine::clearShortTermHistory() noexcept
{
    const std::lock_guard<std::mutex> lock (lraMutex);
    shortTermHistory.clear();
}

void MeterEngine::clearFilterStates() noexcept
{
    clearFilters (outputFilters);
    clearFilters (inputFilters);
    clearFilters (outputFoldDownFilters);
    clearFilters (inputFoldDownFilters);
}

//==================================================================================================

bool MeterEngine::hasBothIntegrated() const noexcept
{
    return outputGatedCount.load (relaxed) > 0 && inputGatedCount.load (relaxed) > 0;
}

float MeterEngine::matchDifference() const noexcept
{
    const float input = inputIntegrated.load (relaxed);
    const float output = outputIntegrated.load (relaxed);

    if (!hasBothIntegrated() || !(input > MeterMath::levelFloorDb) || !(output > MeterMath::levelFloorDb))
        return std::nanf ("");

    return input - output;
}

void MeterEngine::setMatch (float value, std::atomic<float>& matchState)
{
    if (!(value > 0.5f))
    {
        resetMatchGains();
        matchState.exchange (0.0f);
        return;
    }

    if (updateMatchGains())
    {
        matchState.exchange (1.0f);
    }
    else
    {
        matchState.exchange (0.0f);
        matchOffRequest.store (true, relaxed);
    }
}

bool MeterEngine::updateMatchGains()
{
    const float d = matchDifference();
    if (!std::isfinite (d))
    {
        resetMatchGains();
        return false;
    }

    // The louder side is turned down by up to 18 dB, softly limited.
    const float g = 18.0f * std::tanh (d / 18.0f);
    matchGainProcessed.store (std::min (0.0f, g), relaxed);
    matchGainBypassed.store (std::min (0.0f, -g), relaxed);
    return true;
}

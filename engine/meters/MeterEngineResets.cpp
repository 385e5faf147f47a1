/*
 * Every reset here comes down to a bit mask. The public methods pick bits and hand them to
 * requestReset, which writes the resting readouts and adds the bits to pendingResets.
 * servicePendingResets later takes the whole mask at once and passes it to carryOutResets, which
 * clears the histories behind the readouts. The match gains stand outside this scheme and are
 * stored directly.
 */
#include "engine/meters/MeterEngine.h"

#include "engine/meters/MeterMath.h"

#include <algorithm>

// The editor's resets run on the message thread while the audio thread may be measuring: each one
// stores the readouts it affects at once and leaves a request bit; the audio thread clears its
// own state (rings, accumulators, gating histories) when it next measures, and stores the floors
// once more there.

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

void clearFilters (std::vector<std::unique_ptr<KWeightingFilter>>& bank) noexcept
{
    for (auto& filter : bank)
        filter->resetKWeighting();
}

void storeLevelFloor (std::atomic<float>& raw, std::atomic<float>& db) noexcept
{
    raw.store (0.0f, relaxed);
    db.store (MeterMath::levelFloorDb, relaxed);
}
} // namespace

// This raises its bits in three separate steps, so the audio thread may carry them out in more
// than one pass. The fold-down true peak has its own bit, which is not in this mask.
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
        published.matchOffRequest.store (true, relaxed);
    }
    requestReset (requestIntegratedLoudness);
}

void MeterEngine::resetLoudnessRange()
{
    requestReset (requestLoudnessRange);
}

// No request bit is involved, so these zeros are stored once and not repeated by carryOutResets.
void MeterEngine::resetMatchGains()
{
    published.matchGainProcessed.store (0.0f, relaxed);
    published.matchGainBypassed.store (0.0f, relaxed);
}

//==================================================================================================

void MeterEngine::requestReset (std::uint32_t requests) noexcept
{
    // The floors go first: were the bit visible earlier, the audio thread could service it and
    // publish a new value, which these late stores would then wipe out.
    storeFloors (requests);
    // Or-ing keeps requests that are still waiting: with 0b001 pending, raising 0b100 leaves
    // 0b101, and raising the same bit twice changes nothing.
    pendingResets.fetch_or (requests, std::memory_order_release);
}

void MeterEngine::servicePendingResets() noexcept
{
    // This plain load spares the usual idle call an atomic exchange; a bit it just misses stays
    // pending for the next call.
    if (pendingResets.load (relaxed) == 0)
        return;

    // Reading and zeroing in one step loses no request, whereas a load followed by a store of 0
    // would drop a bit raised in between. The acquire pairs with the release in requestReset.
    carryOutResets (pendingResets.exchange (0, std::memory_order_acquire));
}

void MeterEngine::carryOutResets (std::uint32_t requests) noexcept
{
    if ((requests & requestIntegratedLoudness) != 0)
        clearGatedBlocks();

    if ((requests & requestLoudnessRange) != 0)
    {
        clearShortTermHistory();
        lraBlockCounter = 0;
    }

    if ((requests & requestLoudnessBlocks) != 0)
        clearLoudnessBlocks();

    // A request raised on another thread stored its floors already; again now, because a
    // measurement that was running meanwhile may have stored its value over them.
    storeFloors (requests);
}

// Runs on the requesting thread and again on the servicing one, so it may touch only atomics, not
// the rings or gating histories.
void MeterEngine::storeFloors (std::uint32_t requests) noexcept
{
    constexpr float floorDb = MeterMath::levelFloorDb;
    const auto requested = [requests] (std::uint32_t request) { return (requests & request) != 0; };

    auto& out = published;

    if (requested (requestTruePeak))
        storeLevelFloor (truePeakTrimRaw, out.truePeakDb);
    if (requested (requestOverFlag))
        out.overFlag.store (false, relaxed);
    if (requested (requestSamplePeak))
        storeLevelFloor (samplePeakRaw, out.samplePeakDb);
    if (requested (requestLfePeak))
        storeLevelFloor (lfePeakRaw, out.lfePeakDb);
    if (requested (requestTrimPeak))
        storeLevelFloor (trimPeakRaw, out.trimPeakDb);
    if (requested (requestFoldDownTruePeak))
        storeLevelFloor (foldDownTruePeakRaw, out.foldDownTruePeakDb);
    if (requested (requestInputPeakLeft))
        storeLevelFloor (inputPeakRaw[0], out.inputPeakHoldDb[0]);
    if (requested (requestInputPeakRight))
        storeLevelFloor (inputPeakRaw[1], out.inputPeakHoldDb[1]);
    // Gain reduction and loudness range rest at 0, not at the level floor.
    if (requested (requestGainReductionMax))
        out.grMaxDb.store (0.0f, relaxed);
    if (requested (requestIntegratedLoudness))
    {
        out.outputIntegrated.store (floorDb, relaxed);
        out.inputIntegrated.store (floorDb, relaxed);
    }
    if (requested (requestLoudnessRange))
        out.loudnessRangeLu.store (0.0f, relaxed);
    if (requested (requestLoudnessBlocks))
    {
        out.outputMomentary.store (floorDb, relaxed);
        out.outputShortTerm.store (floorDb, relaxed);
        out.outputWindowBlocks.store (0, relaxed);
    }
}

// Sum, sample count and ring position must be cleared together: a count left over a zeroed sum
// would stand for samples whose energy is gone.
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
    outputGating.clear();
    inputGating.clear();
    published.outputGatedCount.store (0, relaxed);
    published.inputGatedCount.store (0, relaxed);
    // Stored here too, so the readouts match the emptied histories whichever caller clears them.
    published.outputIntegrated.store (MeterMath::levelFloorDb, relaxed);
    published.inputIntegrated.store (MeterMath::levelFloorDb, relaxed);
}

void MeterEngine::clearShortTermHistory() noexcept
{
    loudnessRange.clear();
}

// No request bit leads here, so carrying out a meter reset leaves the filters' running state
// alone.
void MeterEngine::clearFilterStates() noexcept
{
    clearFilters (outputFilters);
    clearFilters (inputFilters);
    clearFilters (outputFoldDownFilters);
    clearFilters (inputFoldDownFilters);
}

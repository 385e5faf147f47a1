/*
 * Keeps the blocks that pass the absolute gate, together with their running sum and count, and
 * applies the relative gate only when a reading is asked for. The sum and count must cover exactly
 * the blocks handed to the history, so they change together.
 */
#include "engine/meters/GatedLoudness.h"

#include "engine/meters/MeterMath.h"

#include <cmath>

namespace
{
constexpr double relativeGateLu = 10.0;
} // namespace

void GatedLoudness::prepare()
{
    blocks.prepare();
    sum = 0.0;
    numBlocks = 0;
}

void GatedLoudness::clear() noexcept
{
    blocks.clear();
    sum = 0.0;
    numBlocks = 0;
}

bool GatedLoudness::add (double meanSquare) noexcept
{
    // Written as a negated test so that NaN is rejected too; the tiny bound comes first and keeps
    // zero away from the logarithm.
    if (!(meanSquare > 1e-20 && MeterMath::loudnessFromMeanSquare (meanSquare) > MeterMath::absoluteGateLufs))
        return false;

    blocks.add (meanSquare);
    sum += meanSquare;
    ++numBlocks;
    return true;
}

double GatedLoudness::integratedLufs() const noexcept
{
    if (numBlocks < 1)
        return MeterMath::levelFloorDb;

    return MeterMath::loudnessFromMeanSquare (relativeGatedMeanSquare());
}

double GatedLoudness::relativeGatedMeanSquare() const noexcept
{
    const double gatedLoudness = MeterMath::loudnessFromMeanSquare (sum / numBlocks);
    const double thresholdLufs = gatedLoudness - relativeGateLu;
    // Ten LU down is a tenth in power: a mean of 0.01 gives a threshold of 0.001. Zero admits
    // every block.
    const double threshold =
        thresholdLufs <= MeterMath::levelFloorDb
            ? 0.0
            : std::pow (10.0, (thresholdLufs + (double) MeterMath::loudnessOffset) / 10.0);

    // Binned, the histogram holds every block and the list none; before, the list holds them all.
    const auto binned =
        blocks.isBinned() ? blocks.histogram().fromMeanSquare (threshold) : LoudnessHistogram::Sums{};
    double gatedSum = binned.meanSquare;
    auto gatedCount = binned.count;

    for (const double block : blocks.list())
    {
        if (block >= threshold)
        {
            gatedSum += block;
            ++gatedCount;
        }
    }

    return gatedCount > 0 ? gatedSum / (double) gatedCount : 0.0;
}

/*
 * Sorts loudness values into fixed bins and answers gate and percentile queries by walking only
 * the range between the lowest and highest bin used. Adding updates a bin, the total and that
 * range together; clearing relies on the range to find what needs zeroing. An empty histogram has
 * its highest index below its lowest, so the walks do nothing.
 */
#include "engine/meters/LoudnessHistogram.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int numBins = (int) ((LoudnessHistogram::highestLoudness - LoudnessHistogram::lowestLoudness) /
                                   LoudnessHistogram::binWidth +
                               0.5);
} // namespace

void LoudnessHistogram::prepare()
{
    bins.assign ((size_t) numBins, Sums{});
    total = {};
    lowestUsed = 0;
    highestUsed = -1;
}

void LoudnessHistogram::clear() noexcept
{
    if (highestUsed >= lowestUsed)
        std::fill (bins.begin() + lowestUsed, bins.begin() + highestUsed + 1, Sums{});

    total = {};
    lowestUsed = 0;
    highestUsed = -1;
}

void LoudnessHistogram::add (double loudness, double meanSquare) noexcept
{
    // The negated comparison also drops NaN, and values arriving before prepare are ignored.
    if (!(loudness > lowestLoudness) || bins.empty())
        return;

    const int index = std::min (numBins - 1, (int) ((loudness - lowestLoudness) / binWidth));
    const Sums value{ 1, loudness, meanSquare };
    bins[(size_t) index] += value;
    total += value;

    // The first value sets both ends; otherwise the initial 0 would remain the lowest index.
    if (highestUsed < lowestUsed)
        lowestUsed = highestUsed = index;

    lowestUsed = std::min (lowestUsed, index);
    highestUsed = std::max (highestUsed, index);
}

LoudnessHistogram::Sums LoudnessHistogram::fromMeanSquare (double leastMeanSquare) const noexcept
{
    Sums sums;

    for (int i = lowestUsed; i <= highestUsed; ++i)
    {
        const auto& bin = bins[(size_t) i];

        // Compares the bin's mean without dividing, so a bin passes or fails as a whole.
        if (bin.count > 0 && bin.meanSquare >= leastMeanSquare * (double) bin.count)
            sums += bin;
    }

    return sums;
}

int LoudnessHistogram::firstBinFromLoudness (double leastLoudness) const noexcept
{
    // Bins below the one that holds the bound lie wholly under it; that one counts by its mean.
    int first = lowestUsed;

    if (leastLoudness > lowestLoudness)
        first = std::max (first, std::min (numBins - 1, (int) ((leastLoudness - lowestLoudness) / binWidth)));

    if (first <= highestUsed)
    {
        const auto& bin = bins[(size_t) first];

        // With a bound of -20.005 the bin is 4999; if its values average -20.008 it is skipped
        // whole. The result may pass highestUsed, which leaves callers an empty range.
        if (bin.count > 0 && bin.loudness < leastLoudness * (double) bin.count)
            ++first;
    }

    return first;
}

LoudnessHistogram::Sums LoudnessHistogram::fromLoudness (double leastLoudness) const noexcept
{
    Sums sums;

    for (int i = firstBinFromLoudness (leastLoudness); i <= highestUsed; ++i)
        sums += bins[(size_t) i];

    return sums;
}

double LoudnessHistogram::valueAtRank (std::int64_t rank, int firstBin) const noexcept
{
    for (int i = firstBin; i <= highestUsed; ++i)
    {
        const auto& bin = bins[(size_t) i];

        // Counts of 2, 0 and 3 put rank 3 in the third bin. An empty bin can't match, so the
        // division is never by zero.
        if (rank < bin.count)
            return bin.loudness / (double) bin.count;

        rank -= bin.count;
    }

    return 0.0;
}

double LoudnessHistogram::percentile (double p, double leastLoudness) const noexcept
{
    const int first = firstBinFromLoudness (leastLoudness);
    std::int64_t n = 0;

    for (int i = first; i <= highestUsed; ++i)
        n += bins[(size_t) i].count;

    if (n < 1)
        return 0.0;

    const double x = (double) (n - 1) * p;
    // Five values at p = 0.1 give x = 0.4: 0.6 of rank 0 plus 0.4 of rank 1.
    const auto i = std::clamp ((std::int64_t) std::floor (x), (std::int64_t) 0, n - 1);
    const double fraction = x - (double) i;
    return (1.0 - fraction) * valueAtRank (i, first) +
           fraction * valueAtRank (std::min (i + 1, n - 1), first);
}

#include "engine/meters/LoudnessRange.h"

#include "engine/meters/MeterMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double relativeGateLu = 20.0;
} // namespace

void LoudnessRange::prepare()
{
    history.prepare();
    sortedAboveGate.clear();
    sortedAboveGate.reserve ((size_t) LoudnessHistory::capacity);
    sumAboveGate = 0.0;
}

void LoudnessRange::clear() noexcept
{
    history.clear();
    sortedAboveGate.clear();
    sumAboveGate = 0.0;
}

void LoudnessRange::add (double shortTermLufs) noexcept
{
    history.add (shortTermLufs);

    // The value that switched the history over to its histogram (or let its list start again)
    // leaves the list empty: the sorted values go with it.
    if (history.list().empty())
    {
        sortedAboveGate.clear();
        sumAboveGate = 0.0;
        return;
    }

    if (shortTermLufs > MeterMath::absoluteGateLufs)
    {
        sortedAboveGate.insert (
            std::upper_bound (sortedAboveGate.begin(), sortedAboveGate.end(), shortTermLufs), shortTermLufs);
        sumAboveGate += shortTermLufs;
    }
}

double LoudnessRange::rangeLu() const noexcept
{
    if (history.isBinned())
        return binnedRangeLu();

    const int n = (int) sortedAboveGate.size();
    if (n < 2)
        return 0.0;

    // The arithmetic mean of the loudness values, not of their powers.
    const double threshold = sumAboveGate / (double) n - relativeGateLu;
    const auto first = std::lower_bound (sortedAboveGate.begin(), sortedAboveGate.end(), threshold);
    const int count = (int) (sortedAboveGate.end() - first);
    if (count < 2)
        return 0.0;

    const double* gated = &*first;
    return std::max (0.0, interpolatedPercentile (gated, count, 0.95) -
                              interpolatedPercentile (gated, count, 0.10));
}

double LoudnessRange::binnedRangeLu() const noexcept
{
    // The histogram holds only values above the absolute gate.
    const auto& bins = history.histogram();
    const auto& all = bins.all();
    if (all.count < 2)
        return 0.0;

    const double threshold = all.loudness / (double) all.count - relativeGateLu;
    if (bins.fromLoudness (threshold).count < 2)
        return 0.0;

    return std::max (0.0, bins.percentile (0.95, threshold) - bins.percentile (0.10, threshold));
}

double LoudnessRange::interpolatedPercentile (const double* sorted, int n, double p) noexcept
{
    if (n < 1)
        return 0.0;

    const double x = (n - 1) * p;
    const int i = std::clamp ((int) std::floor (x), 0, n - 1);
    const double fraction = x - i;
    return (1.0 - fraction) * sorted[i] + fraction * sorted[std::min (i + 1, n - 1)];
}

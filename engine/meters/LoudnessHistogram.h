#pragma once

#include "engine/meters/MeterMath.h"

#include <cstdint>
#include <vector>

/** Loudness values of a programme longer than a list can hold: bins 0.01 LU wide from -70 to
    +30 LUFS (louder values count in the top bin), each with its count and the sums of its values
    and of their mean squares. Means over whole bins are therefore exact, and a bin stands for
    its values at their mean, which is what gating and percentiles read. Memory stays bounded
    however long the programme runs; clearing touches only the bins in use. Allocation-free
    after prepare.
*/
class LoudnessHistogram
{
public:
    /** Values at the absolute gate or below are not counted. */
    static constexpr double lowestLoudness = MeterMath::absoluteGateLufs;
    static constexpr double highestLoudness = 30.0;
    static constexpr double binWidth = 0.01;

    /** Counts, sums of the values (LUFS) and sums of their mean squares. */
    struct Sums
    {
        std::int64_t count = 0;
        double loudness = 0.0;
        double meanSquare = 0.0;

        Sums& operator+= (const Sums& other) noexcept
        {
            count += other.count;
            loudness += other.loudness;
            meanSquare += other.meanSquare;
            return *this;
        }
    };

    /** Allocates the bins; the only allocation. */
    void prepare();

    void clear() noexcept;
    bool isEmpty() const noexcept { return total.count == 0; }

    /** One value, its loudness in LUFS and the mean square it came from. Values at or below
        -70 LUFS are left out, as every gate that reads the histogram drops them. */
    void add (double loudness, double meanSquare) noexcept;

    /** Everything added. */
    const Sums& all() const noexcept { return total; }

    /** The bins whose mean square is at least the given one. */
    Sums fromMeanSquare (double leastMeanSquare) const noexcept;

    /** The bins whose mean loudness is at least the given one. */
    Sums fromLoudness (double leastLoudness) const noexcept;

    /** The p-th percentile (0 ... 1) of the values in the bins whose mean loudness is at least
        leastLoudness, interpolated between neighbouring ranks as over a sorted list, each value
        taken at its bin's mean; 0 when there is none. */
    double percentile (double p, double leastLoudness) const noexcept;

private:
    /** The value at a rank among the counted bins, from the first counted bin on. */
    double valueAtRank (std::int64_t rank, int firstBin) const noexcept;
    int firstBinFromLoudness (double leastLoudness) const noexcept;

    std::vector<Sums> bins;
    Sums total;
    int lowestUsed = 0; // the bins in use lie in [lowestUsed, highestUsed]
    int highestUsed = -1;
};

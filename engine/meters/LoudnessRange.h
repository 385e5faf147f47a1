#pragma once

#include "engine/meters/LoudnessHistory.h"

#include <vector>

/** The loudness range of a programme from its short-term loudness values: of the values above
    -70 LUFS (the absolute gate), those at least their arithmetic mean minus 20 LU (the relative
    gate), and between those the distance from the 10th to the 95th percentile.

    The values above the absolute gate are kept sorted as they come and summed in the order they
    came, so that a new value costs one insertion and the range two binary searches: nothing is
    copied or sorted again. Once the history is binned its histogram answers, with the same gates
    and percentiles on its bins.

    One thread; allocation-free after prepare.
*/
class LoudnessRange
{
public:
    void prepare();
    void clear() noexcept;

    /** One short-term value, LUFS. */
    void add (double shortTermLufs) noexcept;

    /** LU; 0 while fewer than two values pass both gates. */
    double rangeLu() const noexcept;

    /** The p-th percentile (0 ... 1) of n ascending values, interpolated between neighbouring
        ranks; 0 for none. */
    static double interpolatedPercentile (const double* sorted, int n, double p) noexcept;

private:
    double binnedRangeLu() const noexcept;

    LoudnessHistory history{ LoudnessHistory::Values::loudness };
    std::vector<double> sortedAboveGate;
    double sumAboveGate = 0.0;
};

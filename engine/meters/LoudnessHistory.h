#pragma once

#include "engine/meters/LoudnessHistogram.h"

#include <vector>

/** The values behind one gated loudness figure (the gating blocks of an integrated loudness, the
    short-term values of a loudness range), kept exactly in the order they came while a list can
    hold them, and beyond that in a LoudnessHistogram, which follows a programme however long.

    The move into the histogram is spread over the second half of the list's filling: from then
    on each value appended also moves the two oldest values not yet moved. No reader sees that
    histogram until the value that finds the list full switches over to it, by which time every
    value is in it, in the order it came, so the histogram is the one a move of the whole list
    at once would have built. No single append costs more than a few histogram additions.

    One thread; allocation-free after prepare.
*/
class LoudnessHistory
{
public:
    /** What the values are: the mean squares of gating blocks, which count in the histogram at
        their loudness, or loudness values (LUFS) themselves. */
    enum class Values
    {
        meanSquares,
        loudness
    };

    /** One hour of 100-ms gating blocks, or ten hours of values once a second. */
    static constexpr int capacity = 36000;

    explicit LoudnessHistory (Values whatTheValuesAre);

    /** Reserves the list and allocates the histogram; the only allocation. */
    void prepare();
    void clear() noexcept;

    void add (double value) noexcept;

    /** Whether the histogram holds the history. It does from the value that found the list full
        on, unless every value up to it lay at or below -70 LUFS (which the histogram leaves out):
        then the list starts again. */
    bool isBinned() const noexcept { return binned; }

    /** The history in the order it came while it is not binned; empty once it is. */
    const std::vector<double>& list() const noexcept { return values; }

    /** The whole history once isBinned(); until then only part of the list on its way there. */
    const LoudnessHistogram& histogram() const noexcept { return bins; }

    /** Values of the list that are not in the histogram yet. */
    int valuesToMove() const noexcept { return (int) values.size() - moved; }

private:
    void moveOldest (int count) noexcept;
    void addToHistogram (double value) noexcept;

    Values kind;
    std::vector<double> values;
    LoudnessHistogram bins;
    int moved = 0;
    bool binned = false;
};

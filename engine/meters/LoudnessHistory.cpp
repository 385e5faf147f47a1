/*
 * Collects values in a list and feeds them to the histogram in arrival order, with an index
 * marking how far that has got. Once the switch is made, new values go straight to the histogram.
 */
#include "engine/meters/LoudnessHistory.h"

#include "engine/meters/MeterMath.h"

LoudnessHistory::LoudnessHistory (Values whatTheValuesAre)
    : kind (whatTheValuesAre)
{
}

void LoudnessHistory::prepare()
{
    values.clear();
    values.reserve ((size_t) capacity);
    bins.prepare();
    moved = 0;
    binned = false;
}

void LoudnessHistory::clear() noexcept
{
    values.clear();
    bins.clear();
    moved = 0;
    binned = false;
}

void LoudnessHistory::add (double value) noexcept
{
    if (binned)
    {
        addToHistogram (value);
        return;
    }

    if ((int) values.size() < capacity)
    {
        values.push_back (value);

        // Two per value over the second half: the last one moves as the list fills up.
        if ((int) values.size() > capacity / 2)
            moveOldest (2);

        return;
    }

    // Must precede the clear, which would lose anything not yet moved; clearing keeps the reserved
    // storage, so later appends don't allocate.
    moveOldest (valuesToMove());
    values.clear();
    moved = 0;
    addToHistogram (value);
    binned = !bins.isEmpty();
}

void LoudnessHistory::moveOldest (int count) noexcept
{
    // 18000 appends past the half, two moves each, cover all 36000 values.
    for (; count > 0 && moved < (int) values.size(); --count)
        addToHistogram (values[(size_t) moved++]);
}

void LoudnessHistory::addToHistogram (double value) noexcept
{
    if (kind == Values::meanSquares)
        bins.add (MeterMath::loudnessFromMeanSquare (value), value);
    else
        bins.add (value, 0.0);
}

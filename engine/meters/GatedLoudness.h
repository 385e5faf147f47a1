#pragma once

#include "engine/meters/LoudnessHistory.h"

/** Gated integrated loudness from 400-ms gating blocks: a block at or below -70 LUFS stays out
    (the absolute gate); of the blocks kept, those whose mean square is at least the mean of them
    all lowered by 10 LU count (the relative gate), averaged in power.

    One thread; allocation-free after prepare.
*/
class GatedLoudness
{
public:
    void prepare();
    void clear() noexcept;

    /** One gating block's channel-summed mean square; false when the absolute gate keeps it out. */
    bool add (double meanSquare) noexcept;

    /** Blocks that passed the absolute gate. */
    int count() const noexcept { return numBlocks; }

    /** LUFS; the level floor while no block passed. */
    double integratedLufs() const noexcept;

private:
    double relativeGatedMeanSquare() const noexcept;

    LoudnessHistory blocks{ LoudnessHistory::Values::meanSquares };
    double sum = 0.0;
    int numBlocks = 0;
};

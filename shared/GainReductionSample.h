#pragma once

/** One gain-reduction sample pulled by the display: the current slow reduction and the
    current value minus the deepest fast reduction since the previous pull (both dB, <= 0). */
struct GainReductionSample
{
    float currentDb = 0.0f;
    float deepestDb = 0.0f;
};

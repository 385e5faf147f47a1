#pragma once

#include "engine/PluginProcessor.h"

#include <cmath>

namespace MovingMeterValues
{
/** Publishes what the audio thread would have published at a step (one 33-ms meter tick) of a
    moving programme: input levels and holds, both reductions, loudness and the sample peak.
    Returns the programme's slow wave at that step, for the values a caller moves itself. The
    true and trim peaks, the LFE peak and the correlation are left to the caller. */
inline float publish (PluginProcessor& processor, int step)
{
    const auto t = (float) step * 0.033f;
    const auto wave = std::sin (t * 2.0f);
    auto& audio = processor.audioReadoutsForDisplayTests();
    auto& m = processor.meters.readoutsForDisplayTests();
    audio.inputLevelDbLeft = -14.0f + 6.0f * wave;
    audio.inputLevelDbRight = -15.0f + 6.0f * std::sin (t * 2.3f);
    m.inputPeakHoldDb[0] = -3.0f + wave;
    m.inputPeakHoldDb[1] = -3.5f + wave;
    audio.slowReductionDisplayDb = -2.0f - 1.5f * wave;
    audio.fastReductionPeak = step % 4 == 0 ? 2.5f : 0.0f;
    m.outputMomentary = -12.0f + 3.0f * wave;
    m.outputShortTerm = -13.0f + wave;
    m.outputIntegrated = -14.0f;
    m.loudnessRangeLu = 5.5f;
    m.samplePeakDb = -1.2f + 0.1f * wave;
    m.grSlowDb = 2.0f + 1.5f * wave;
    m.grFastDb = 1.0f;
    m.grMaxDb = 6.0f;
    return wave;
}
} // namespace MovingMeterValues

#pragma once

#include "engine/meters/MeterEngine.h"

/** Everything the audio callback asks of the meters for one processed block, in the order it asks (stereo, no
 * fold-down). */
inline void meterCallback (MeterEngine& meters, const juce::AudioBuffer<double>& block,
                           int numSamples) noexcept
{
    meters.processInputLoudness (block, numSamples);
    meters.processInputPeaks (block, numSamples);
    meters.updateGainReductionMeter (1.0f, 0.5f, numSamples);
    meters.processTruePeak (block, numSamples);
    meters.processSamplePeaks (block, numSamples);
    meters.processTrimPeak (block, numSamples);
    meters.processOutputLoudness (block, numSamples);
    meters.processCorrelation (block, numSamples);
}

#pragma once

#include "engine/dsp/KernelDispatch.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The last gain stage before the true-peak measurement: an instantaneous soft knee centred on
    the Ceiling, each sample of each channel on its own. Samples above the knee leave at exactly
    the Ceiling level, so nothing leaves above it.
*/
class SoftKneeStage
{
public:
    SoftKneeStage() noexcept;

    /** Stores the Ceiling (dBFS) and recomputes the bounds. */
    void setCeilingDb (float ceiling) noexcept;

    /** Recomputes the knee bounds, its slope and their linear equivalents. */
    void updateBounds() noexcept;

    /** Every channel of the buffer in place. */
    void process (juce::AudioBuffer<double>& buffer, int numSamples) noexcept;

    /** Picks the instruction set (its widest variant at or below it); a new stage uses the
        widest available one. All give the same samples. */
    void setInstructionSet (KernelDispatch::InstructionSet set) noexcept { instructionSet = set; }

    float ceilingDb = -1.0f;
    double kneeWidthDb = 0.2;
    double lowerBoundDb = -1.1;
    double upperBoundDb = -0.9;
    double kneeSlope = 2.5;

    /** Linear shortcuts kept in step by updateBounds: magnitudes at or below belowKneeMagnitude
        are untouched for certain, those at or above aboveKneeMagnitude lie above the knee for
        certain; only the ones between need a logarithm. ceilingGain is the Ceiling as a
        magnitude. */
    double belowKneeMagnitude = 0.0;
    double aboveKneeMagnitude = 0.0;
    double ceilingGain = 0.0;

private:
    KernelDispatch::InstructionSet instructionSet = KernelDispatch::widest();
};

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A gain applied to the channels of a block that never steps: where it changes from one block
    to the next it moves linearly across the block, from the gain the previous block ended on to
    the new one. A gain that stays the same costs one multiplication per sample, or nothing when
    it is within 1e-6 of unity.
*/
class RampedGain
{
public:
    /** The next block takes its gain at once, with no ramp from the last: for the first block
        after preparing. */
    void restart() noexcept { started = false; }

    /** Channels 0 ... numChannels - 1 of the block, numSamples each, ending on gain. */
    void apply (juce::AudioBuffer<double>& buffer, int numChannels, int numSamples, double gain) noexcept;

private:
    double current = 1.0;
    bool started = false;
};

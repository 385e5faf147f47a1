#pragma once

#include "engine/dsp/OversamplingStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Takes a block to eight times its rate and back through three cascaded 2x stages
    (65, 49 and 33 taps, the steepest at the base rate). The audio callback works on
    buffer8x in place between upsample and downsample.
*/
class Oversampler
{
public:
    Oversampler();

    /** Allocates the stages' histories and the 2x, 4x and 8x buffers; the only allocation.
        The sample rate changes nothing in the filters. */
    void prepare (double sampleRate, int maxBlockSize, int numChannels);

    /** The first numChannels channels of input, numSamples each, up to buffer8x. Returns the
        number of valid 8x samples, 8 * numSamples. */
    int upsample (const juce::AudioBuffer<double>& input, int numSamples) noexcept;

    /** buffer8x (8 * numSamples samples) back down into the first numChannels channels of
        output, overwriting numSamples samples of each. */
    void downsample (juce::AudioBuffer<double>& output, int numSamples) noexcept;

    /** Clears the three stages and the buffers. */
    void reset() noexcept;

    /** The latency hosts are told, in base-rate samples: the delay of low frequencies through
        the round trip, to the nearest whole sample. It is the same at every rate, so a host
        can be told it before the first prepare, and the bypassed path is delayed by it too. */
    static int latencyForHosts() noexcept;

    OversamplingStage stage1;
    OversamplingStage stage2;
    OversamplingStage stage3;

    juce::AudioBuffer<double> buffer2x;
    juce::AudioBuffer<double> buffer4x;
    juce::AudioBuffer<double> buffer8x;

    /** The latency the plug-in reports, in base-rate samples. */
    int latencySamples = 0;
    int numChannels = 0;
};

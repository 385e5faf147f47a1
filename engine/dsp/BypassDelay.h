#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Delays the bypassed signal by the latency the plug-in reports, so that a latency-
    compensating host keeps the master in time while Bypass is on, and switching Bypass moves
    nothing in time. It hears every block, processed ones too (remember), so its contents are
    always the input's latest samples and a switch continues the signal seamlessly.
*/
class BypassDelay
{
public:
    /** Allocates and clears one line per channel; the only allocation. */
    void prepare (int numChannels, int delaySamples);

    /** Clears the lines, keeping their storage. */
    void reset() noexcept;

    /** Takes the newest samples of a block that is not delayed (the processed path). */
    template <typename SampleType>
    void remember (const juce::AudioBuffer<SampleType>& buffer, int numSamples) noexcept;

    /** Delays the block in place: its first channels, as many as were prepared. */
    template <typename SampleType>
    void process (juce::AudioBuffer<SampleType>& buffer, int numSamples) noexcept;

private:
    int delaySamples = 0;
    int position = 0; // the oldest sample of every line, and where the next one goes
    std::vector<std::vector<double>> lines;
};

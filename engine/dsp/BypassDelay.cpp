/*
 * Delays audio by a fixed number of samples through one ring buffer per channel, all sharing one
 * position. After prepare has sized the rings, remember records a block without changing it, while
 * process records it and puts the delayed signal in its place. Both advance the position alike, so
 * calls can alternate without a break in the history.
 */
#include "engine/dsp/BypassDelay.h"

#include <algorithm>

void BypassDelay::prepare (int numChannels, int delay)
{
    delaySamples = std::max (0, delay);
    position = 0;
    lines.assign ((size_t) std::max (0, numChannels), std::vector<double> ((size_t) delaySamples, 0.0));
}

void BypassDelay::reset() noexcept
{
    position = 0;

    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0);
}

template <typename SampleType>
void BypassDelay::remember (const juce::AudioBuffer<SampleType>& buffer, int numSamples) noexcept
{
    // With no delay the rings are empty, and the modulo at the end would divide by zero.
    if (delaySamples == 0 || numSamples < 1)
        return;

    // Only the last delaySamples of the block can still come out.
    const int fresh = std::min (numSamples, delaySamples);
    // With a delay of 4 and a block of 6, samples 2 to 5 fill the ring and position ends where it
    // began.
    const int first = numSamples - fresh;
    const int channels = std::min ((int) lines.size(), buffer.getNumChannels());

    for (int ch = 0; ch < channels; ++ch)
    {
        const SampleType* x = buffer.getReadPointer (ch);
        double* line = lines[(size_t) ch].data();
        int p = position;

        for (int i = first; i < numSamples; ++i)
        {
            line[p] = (double) x[i];
            p = p + 1 == delaySamples ? 0 : p + 1;
        }
    }

    position = (position + fresh) % delaySamples;
}

template <typename SampleType>
void BypassDelay::process (juce::AudioBuffer<SampleType>& buffer, int numSamples) noexcept
{
    if (delaySamples == 0 || numSamples < 1)
        return;

    // Buffer channels beyond the prepared ones pass through undelayed.
    const int channels = std::min ((int) lines.size(), buffer.getNumChannels());

    for (int ch = 0; ch < channels; ++ch)
    {
        SampleType* x = buffer.getWritePointer (ch);
        double* line = lines[(size_t) ch].data();
        int p = position;

        for (int i = 0; i < numSamples; ++i)
        {
            // The slot holds the sample from delaySamples ago, so it must be read before being
            // overwritten.
            const double delayed = line[p];
            line[p] = (double) x[i];
            x[i] = (SampleType) delayed;
            p = p + 1 == delaySamples ? 0 : p + 1;
        }
    }

    // The sum is widened so that a huge block cannot overflow int.
    position = (int) ((position + (std::int64_t) numSamples) % delaySamples);
}

template void BypassDelay::remember (const juce::AudioBuffer<float>&, int) noexcept;
template void BypassDelay::remember (const juce::AudioBuffer<double>&, int) noexcept;
template void BypassDelay::process (juce::AudioBuffer<float>&, int) noexcept;
template void BypassDelay::process (juce::AudioBuffer<double>&, int) noexcept;

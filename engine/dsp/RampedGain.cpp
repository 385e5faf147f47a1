#include "engine/dsp/RampedGain.h"

#include <cmath>

namespace
{
/** Gains this close to unity are not applied at all, so 0 dB leaves samples untouched. */
inline bool isUnity (double gain) noexcept
{
    return std::abs (gain - 1.0) <= 1e-6;
}
} // namespace

void RampedGain::apply (juce::AudioBuffer<double>& buffer, int numChannels, int numSamples,
                        double gain) noexcept
{
    if (!started)
    {
        current = gain;
        started = true;
    }

    const double from = current;
    current = gain;

    if (numSamples < 1 || (isUnity (from) && isUnity (gain)))
        return;

    // JUCE's ramp starts on the first gain and steps by (to - from) / numSamples, so the next
    // block's first sample continues the line.
    for (int ch = 0; ch < numChannels; ++ch)
        buffer.applyGainRamp (ch, 0, numSamples, from, gain);
}

#include "engine/dsp/Oversampler.h"

#include "engine/dsp/OversamplerCoefficients.h"

namespace
{
/** A filter's delay at low frequencies, in its own samples: the centre of mass of its taps,
    which sum to 1. */
constexpr double delayAtDc (const double* taps, int numTaps)
{
    double delay = 0.0;

    for (int k = 0; k < numTaps; ++k)
        delay += k * taps[k];

    return delay;
}

/** Each stage delays low frequencies by its filter's delay going up and again coming down,
    counted at the stage's higher rate (twice, four and eight times the base rate); each
    decimator takes its output at the odd input after an even one, which wins back one
    input sample per stage. With the tables as designed this is 2.74 base-rate samples. */
constexpr double roundTripDelay =
    2.0 * (delayAtDc (OversamplerCoefficients::stage1, OversamplerCoefficients::stage1NumTaps) / 2.0 +
           delayAtDc (OversamplerCoefficients::stage2, OversamplerCoefficients::stage2NumTaps) / 4.0 +
           delayAtDc (OversamplerCoefficients::stage3, OversamplerCoefficients::stage3NumTaps) / 8.0) -
    (1.0 / 2.0 + 1.0 / 4.0 + 1.0 / 8.0);

/** Hosts are told the whole number of samples nearest to the delay. */
constexpr int latencyInSamples = (int) (roundTripDelay + 0.5);
} // namespace

Oversampler::Oversampler()
{
    stage1.setTaps (OversamplerCoefficients::stage1, OversamplerCoefficients::stage1NumTaps);
    stage2.setTaps (OversamplerCoefficients::stage2, OversamplerCoefficients::stage2NumTaps);
    stage3.setTaps (OversamplerCoefficients::stage3, OversamplerCoefficients::stage3NumTaps);
}

void Oversampler::prepare (double, int maxBlockSize, int channels)
{
    numChannels = channels;
    stage1.prepare (channels);
    stage2.prepare (channels);
    stage3.prepare (channels);

    buffer2x.setSize (channels, 2 * maxBlockSize);
    buffer4x.setSize (channels, 4 * maxBlockSize);
    buffer8x.setSize (channels, 8 * maxBlockSize);
    buffer2x.clear();
    buffer4x.clear();
    buffer8x.clear();

    latencySamples = latencyForHosts();
}

int Oversampler::latencyForHosts() noexcept
{
    return latencyInSamples;
}

int Oversampler::upsample (const juce::AudioBuffer<double>& input, int numSamples) noexcept
{
    if (numSamples <= 0 || numChannels <= 0)
        return 0;

    jassert (input.getNumChannels() >= numChannels);
    jassert (buffer8x.getNumSamples() >= 8 * numSamples);

    // Writing through getWritePointer marks each buffer as not clear.
    stage1.processUp (input.getArrayOfReadPointers(), numSamples, buffer2x.getArrayOfWritePointers(),
                      numChannels);
    stage2.processUp (buffer2x.getArrayOfReadPointers(), 2 * numSamples, buffer4x.getArrayOfWritePointers(),
                      numChannels);
    stage3.processUp (buffer4x.getArrayOfReadPointers(), 4 * numSamples, buffer8x.getArrayOfWritePointers(),
                      numChannels);
    return 8 * numSamples;
}

void Oversampler::downsample (juce::AudioBuffer<double>& output, int numSamples) noexcept
{
    if (numSamples <= 0 || numChannels <= 0)
        return;

    jassert (output.getNumChannels() >= numChannels);

    stage3.processDown (buffer8x.getArrayOfReadPointers(), 8 * numSamples, buffer4x.getArrayOfWritePointers(),
                        numChannels);
    stage2.processDown (buffer4x.getArrayOfReadPointers(), 4 * numSamples, buffer2x.getArrayOfWritePointers(),
                        numChannels);
    stage1.processDown (buffer2x.getArrayOfReadPointers(), 2 * numSamples, output.getArrayOfWritePointers(),
                        numChannels);
}

void Oversampler::reset() noexcept
{
    stage1.clear();
    stage2.clear();
    stage3.clear();
    buffer2x.clear();
    buffer4x.clear();
    buffer8x.clear();
}

#pragma once

#include "engine/dsp/ChannelLayoutInfo.h"
#include "engine/meters/MeterEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <functional>
#include <random>

/** Signal generators and a driver that feeds a MeterEngine the way the audio callback does. */
namespace MeterTestSignals
{
constexpr double pi = 3.14159265358979323846;

inline double gainOf (double db)
{
    return std::pow (10.0, db / 20.0);
}

inline void fillSine (juce::AudioBuffer<double>& buffer, int channel, double frequency, double sampleRate,
                      double amplitude, double phase = 0.0, int start = 0, int count = -1)
{
    if (count < 0)
        count = buffer.getNumSamples() - start;
    auto* d = buffer.getWritePointer (channel);
    for (int i = start; i < start + count; ++i)
        d[i] = amplitude * std::sin (2.0 * pi * frequency * i / sampleRate + phase);
}

/** Pink-ish noise: white noise through three one-pole low-passes summed, unit-ish RMS. */
class PinkishNoise
{
public:
    explicit PinkishNoise (unsigned seed)
        : engine (seed)
    {
    }

    double next()
    {
        const double w = dist (engine);
        b0 = 0.99765 * b0 + w * 0.0990460;
        b1 = 0.96300 * b1 + w * 0.2965164;
        b2 = 0.57000 * b2 + w * 1.0526913;
        return (b0 + b1 + b2 + w * 0.1848) * 0.25;
    }

private:
    std::mt19937 engine;
    std::normal_distribution<double> dist{ 0.0, 1.0 };
    double b0 = 0, b1 = 0, b2 = 0;
};

inline ChannelLayoutInfo layoutFor (const juce::AudioChannelSet& set)
{
    return channelLayoutInfoForSet (set);
}

/** One host block through the meters in the order the audio callback calls them: loudness
    reads loudnessBlock (the 5.1 fold-down when that is the reference), the fold-down true peak
    runs only when a fold-down is given. */
inline void feedBlock (MeterEngine& meters, const juce::AudioBuffer<double>& block,
                       const juce::AudioBuffer<double>& loudnessBlock,
                       const juce::AudioBuffer<double>* foldDown, int n)
{
    meters.processInputLoudness (loudnessBlock, n);
    meters.processInputPeaks (block, n);
    meters.processTruePeak (block, n);
    meters.processSamplePeaks (block, n);
    meters.processTrimPeak (block, n);
    meters.processOutputLoudness (loudnessBlock, n);
    if (foldDown != nullptr)
        meters.processFoldDownTruePeak (*foldDown, n);
    meters.processCorrelation (block, n);
}

/** Feeds a whole signal to a meter in host blocks, in the order of the audio callback, and
    calls onBlock after each host block with the number of samples fed so far. */
struct Feeder
{
    MeterEngine& meters;
    int blockSize = 512;

    void run (const juce::AudioBuffer<double>& signal, const std::function<void (int)>& onBlock = {})
    {
        const int total = signal.getNumSamples();
        for (int start = 0; start < total; start += blockSize)
        {
            const int n = std::min (blockSize, total - start);
            juce::AudioBuffer<double> block (const_cast<double* const*> (signal.getArrayOfReadPointers()),
                                             signal.getNumChannels(), start, n);
            feedBlock (meters, block, block, nullptr, n);
            if (onBlock)
                onBlock (start + n);
        }
    }
};
} // namespace MeterTestSignals

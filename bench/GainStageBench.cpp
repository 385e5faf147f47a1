// Cost of the gain-stage blocks per channel and second of 48 kHz audio ("per_ch_s" is the CPU
// time one channel-second takes). The limiter, the knee and the slope detector run at 8x.

#include "engine/dsp/CeilingLimiter.h"
#include "engine/dsp/SkyReferenceTracker.h"
#include "engine/dsp/SlopeDetector.h"
#include "engine/dsp/SoftKneeStage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace
{
constexpr int baseBlock = 512;
constexpr int block8x = 8 * baseBlock;
constexpr double baseRate = 48000.0;

enum Level
{
    quiet,   // peaks well under the knee: the common case on a mastered mix
    program, // peaks now and then into the knee and above it
    loud     // a full-scale sine, reduced on every sample
};

/** Two tones plus noise, scaled for the level (program lifts 200 samples in every 1000 by 1.6,
    about 4 dB); the loud case is a steady full-scale sine. */
void fill (juce::AudioBuffer<double>& buffer, Level level, double samplesPerSecond)
{
    std::mt19937 random (11);
    std::normal_distribution<double> noise (0.0, 1.0);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        double* x = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const double t = i / samplesPerSecond;
            if (level == loud)
            {
                x[i] = std::sin (6.283185307179586 * 997.0 * t + ch);
                continue;
            }
            const double tones = 0.5 * std::sin (6.283185307179586 * 110.0 * t + ch) +
                                 0.3 * std::sin (6.283185307179586 * 2300.0 * t);
            const double burst = level == program && (i / 200) % 5 == 0 ? 1.6 : 1.0;
            x[i] = (level == quiet ? 0.1 : 0.55) * burst * (tones + 0.2 * noise (random));
        }
    }
}

void reportPerChannelSecond (benchmark::State& state, int channels, int baseSamplesPerIteration)
{
    const double channelSeconds = (double) state.iterations() * channels * baseSamplesPerIteration / baseRate;
    state.counters["per_ch_s"] =
        benchmark::Counter (channelSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** The instruction set of the second argument (0 plain, 1 SSE2, 3 AVX2); false when it is not
    available here, after telling the benchmark. */
bool takeInstructionSet (benchmark::State& state, KernelDispatch::InstructionSet& set)
{
    set = (KernelDispatch::InstructionSet) state.range (1);
    if (KernelDispatch::isAvailable (set))
        return true;
    state.SkipWithError ("instruction set not available here");
    return false;
}

void limiterBench (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const auto level = (Level) state.range (0);
    const int channels = 2;
    KernelDispatch::InstructionSet set;
    if (!takeInstructionSet (state, set))
        return;

    CeilingLimiter limiter;
    limiter.setInstructionSet (set);
    limiter.prepare (8.0 * baseRate, defaultChannelLayoutInfo (channels));

    juce::AudioBuffer<double> source (channels, block8x), buffer (channels, block8x);
    fill (source, level, 8.0 * baseRate);

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        limiter.setAmount (0.5f, -1.0f);
        limiter.process (buffer, block8x);
        limiter.maxReductionDb = 0.0f;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerChannelSecond (state, channels, baseBlock);
}

void kneeBench (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const int channels = 2;
    KernelDispatch::InstructionSet set;
    if (!takeInstructionSet (state, set))
        return;

    SoftKneeStage knee;
    knee.setInstructionSet (set);
    juce::AudioBuffer<double> source (channels, block8x), buffer (channels, block8x);
    const int mode = (int) state.range (0);

    if (mode == 1)
    {
        // Every sample inside the 0.2 dB knee around -1 dBFS.
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < block8x; ++i)
                source.setSample (
                    ch, i, (i % 2 ? -1.0 : 1.0) * std::pow (10.0, (-1.1 + 0.2 * (i % 97) / 97.0) / 20.0));
    }
    else
    {
        fill (source, mode == 0 ? quiet : loud, 8.0 * baseRate);
        if (mode == 2)
            source.applyGain (2.0); // every sample past the knee
    }

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        knee.setCeilingDb (-1.0f);
        knee.process (buffer, block8x);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerChannelSecond (state, channels, baseBlock);
}

void copyBench (benchmark::State& state)
{
    const int channels = 2;
    juce::AudioBuffer<double> source (channels, block8x), buffer (channels, block8x);
    fill (source, quiet, 8.0 * baseRate);

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerChannelSecond (state, channels, baseBlock);
}

void trackerBench (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const auto layout = state.range (0) == 2
                            ? defaultChannelLayoutInfo (2)
                            : channelLayoutInfoForSet (juce::AudioChannelSet::create5point1());

    SkyReferenceTracker tracker;
    tracker.prepare (baseRate, layout);
    juce::AudioBuffer<double> buffer (layout.numChannels, baseBlock);
    fill (buffer, program, baseRate);

    for (auto _ : state)
    {
        tracker.adaptTau (12.0f, 0.5f);
        tracker.process (buffer, baseBlock);
        benchmark::DoNotOptimize (tracker.loudnessLufs());
    }
    reportPerChannelSecond (state, layout.numLoudnessChannels, baseBlock);
}

void slopeBench (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    SlopeDetector detector;
    detector.prepare (8.0 * baseRate);

    juce::AudioBuffer<double> source (1, block8x);
    fill (source, program, 8.0 * baseRate);
    std::vector<double> peaks ((size_t) block8x);
    for (int i = 0; i < block8x; ++i)
        peaks[(size_t) i] = std::abs (source.getSample (0, i));

    for (auto _ : state)
    {
        detector.process (peaks.data(), block8x);
        detector.updateSlopes();
        benchmark::DoNotOptimize (detector.longSlope);
    }
    // One detector serves all channels: its figure is per second of audio.
    reportPerChannelSecond (state, 1, baseBlock);
}
} // namespace

// The second argument is the instruction set: 0 plain, 1 SSE2, 3 AVX2.
BENCHMARK (limiterBench)
    ->Name ("CeilingLimiter/stereo")
    ->ArgNames ({ "quiet0_program1_loud2", "set" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 0, 1, 3 } });
BENCHMARK (kneeBench)
    ->Name ("SoftKneeStage/stereo")
    ->ArgNames ({ "below0_inside1_above2", "set" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 0, 1, 3 } });
BENCHMARK (copyBench)->Name ("BlockCopy8x/stereo");
BENCHMARK (trackerBench)->Name ("SkyReferenceTracker")->ArgName ("channels")->Arg (2)->Arg (6);
BENCHMARK (slopeBench)->Name ("SlopeDetector");

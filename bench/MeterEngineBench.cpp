/*
 * Times the audio callback's metering as a whole, then its costlier parts alone: output loudness,
 * true-peak interpolation, K-weighting and the loudness-range update. Except for the last, an
 * iteration replays one prepared noisy block 94 times and counts as one item, so items per second
 * reads as a multiple of real time. Meters, filters and test signal are built before the timed
 * loop, and their state carries over from one iteration to the next. The loudness-range benchmark
 * times a single update per iteration and refills its history with the clock stopped.
 */
#include "bench/MeterCallback.h"
#include "engine/dsp/ChannelLayoutInfo.h"
#include "engine/dsp/KWeightingFilter.h"
#include "engine/meters/LoudnessRange.h"
#include "engine/meters/MeterEngine.h"
#include "engine/meters/TruePeakInterpolator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

// Every figure is per second of 48 kHz audio: the items counted are seconds processed.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// 48000 / 512 is 93.75, so a timed second runs about 0.27 % long.
constexpr int blocksPerSecond = 94; // 48128 samples, the nearest whole number of blocks

// The fixed seed gives every run the same samples. Channel 0 carries a sine of about 76 Hz at 48
// kHz (0.01 rad per sample), channel 1 twice that, and so on, each with its own stretch of the
// noise.
juce::AudioBuffer<double> programme (int numChannels, int numSamples)
{
    juce::AudioBuffer<double> b (numChannels, numSamples);
    std::mt19937 rng (7);
    std::normal_distribution<double> noise (0.0, 0.1);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (ch, i, 0.3 * std::sin (0.01 * i * (ch + 1)) + noise (rng));
    return b;
}

/** One second of the metering that the audio callback runs per block. */
void fullMetering (benchmark::State& state, const juce::AudioChannelSet& set)
{
    const auto layout = channelLayoutInfoForSet (set);
    MeterEngine meters;
    meters.prepareMeters (sampleRate, 8 * sampleRate, layout, blockSize);
    // The channel count comes from the same set as the layout, so the two must change together.
    auto block = programme (set.size(), blockSize);

    for (auto _ : state)
    {
        for (int b = 0; b < blocksPerSecond; ++b)
        {
            meterCallback (meters, block, blockSize);
        }
        // Nothing reads the meters' results here; this makes the compiler treat their writes to
        // memory as needed.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations());
}

void BM_FullMeteringStereo (benchmark::State& state)
{
    fullMetering (state, juce::AudioChannelSet::stereo());
}
void BM_FullMetering7point1point4 (benchmark::State& state)
{
    fullMetering (state, juce::AudioChannelSet::create7point1point4());
}

/** Loudness of one side alone, stereo. */
void BM_OutputLoudnessStereo (benchmark::State& state)
{
    MeterEngine meters;
    meters.prepareMeters (sampleRate, 8 * sampleRate,
                          channelLayoutInfoForSet (juce::AudioChannelSet::stereo()), blockSize);
    auto block = programme (2, blockSize);
    // Covers one of the two loudness passes that the full stereo run makes per block.
    for (auto _ : state)
        for (int b = 0; b < blocksPerSecond; ++b)
            meters.processOutputLoudness (block, blockSize);
    state.SetItemsProcessed (state.iterations());
}

/** The true-peak interpolator alone, one second of one channel, on the instruction set of the
    argument (0 plain, 1 SSE2, 3 AVX2 with FMA). */
void BM_TruePeakInterpolatorOneChannel (benchmark::State& state)
{
    const auto set = (KernelDispatch::InstructionSet) state.range (0);
    // SkipWithError doesn't leave the function, so the return is what keeps the interpolator from
    // being built for a set this machine lacks.
    if (!KernelDispatch::isAvailable (set))
    {
        state.SkipWithError ("instruction set not available here");
        return;
    }

    TruePeakInterpolator interpolator (set);
    interpolator.prepare (1, blockSize);
    auto block = programme (1, blockSize);
    for (auto _ : state)
    {
        double peak = 0.0;
        for (int b = 0; b < blocksPerSecond; ++b)
            peak = std::max (peak, interpolator.processBlock (block, 1, blockSize));
        benchmark::DoNotOptimize (peak);
    }
    state.SetItemsProcessed (state.iterations());
}

/** The K-weighting of one second of audio in 512-sample blocks, on the instruction set of the
    second argument (0 plain, 1 SSE2 channel pairs). */
void BM_KWeightingChannels (benchmark::State& state)
{
    const int channels = (int) state.range (0);
    const auto set = (KernelDispatch::InstructionSet) state.range (1);
    if (!KernelDispatch::isAvailable (set))
    {
        state.SkipWithError ("instruction set not available here");
        return;
    }

    // Sized once and never grown, because the pointers collected below would dangle if the vector
    // reallocated.
    std::vector<KWeightingFilter> filters ((size_t) channels);
    std::vector<KWeightingFilter*> pointers;
    for (auto& f : filters)
    {
        designKWeighting (f, 48000.0);
        pointers.push_back (&f);
    }

    auto block = programme (channels, blockSize);
    // A separate output keeps the input unchanged, so every pass filters the same signal.
    juce::AudioBuffer<double> out (channels, blockSize);
    for (auto _ : state)
    {
        for (int b = 0; b < blocksPerSecond; ++b)
            processKWeightingChannels (pointers.data(), block.getArrayOfReadPointers(),
                                       out.getArrayOfWritePointers(), channels, blockSize, set);
        benchmark::DoNotOptimize (out.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations());
}

/** The once-a-second loudness-range update (one value in, the range out) with the history
    close to its ten hours. */
void BM_LoudnessRangeUpdateNearTenHours (benchmark::State& state)
{
    std::mt19937 rng (3);
    std::normal_distribution<double> level (-20.0, 6.0);
    LoudnessRange range;
    range.prepare();
    const auto fill = [&]
    {
        range.clear();
        for (int i = 0; i < LoudnessHistory::capacity - 1000; ++i)
            range.add (level (rng));
    };
    fill();

    int added = 0;
    for (auto _ : state)
    {
        // The 1000th iteration refills to capacity - 1000 and then adds its own value; 999 more
        // follow before the next refill, so at most capacity values are added between clears.
        if (++added == 1000)
        {
            // A refill adds almost a whole history, which would swamp the single update being
            // timed.
            state.PauseTiming();
            fill();
            added = 0;
            state.ResumeTiming();
        }

        range.add (level (rng));
        benchmark::DoNotOptimize (range.rangeLu());
    }
}
} // namespace

BENCHMARK (BM_FullMeteringStereo)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FullMetering7point1point4)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OutputLoudnessStereo)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TruePeakInterpolatorOneChannel)
    ->ArgName ("set")
    ->Arg (0)
    ->Arg (1)
    ->Arg (3)
    ->Unit (benchmark::kMicrosecond);
// Four runs: 2 and 12 channels, each with sets 0 and 1. The order of the lists must match range
// (0) and range (1) in the function.
BENCHMARK (BM_KWeightingChannels)
    ->ArgNames ({ "channels", "set" })
    ->ArgsProduct ({ { 2, 12 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LoudnessRangeUpdateNearTenHours)->Unit (benchmark::kMicrosecond);

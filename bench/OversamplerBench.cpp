#include "engine/dsp/Oversampler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int samplesPerSecond = 48000;

// Multiply-adds of one round trip per base-rate sample and channel: the polyphase
// interpolators use every tap once per input sample (65 + 2 * 49 + 4 * 33 going up) and
// the decimators every tap once per output sample (the same 295 coming down).
constexpr double multiplyAddsPerSample = 590.0;

/** One second of 48 kHz audio per iteration, up to 8x and back, in host-sized blocks. */
void oversamplerRoundTrip (benchmark::State& state)
{
    const int numChannels = (int) state.range (0);
    const int blockSize = (int) state.range (1);
    const auto set = (OversamplingStage::InstructionSet) state.range (2);

    if (!KernelDispatch::isAvailable (set))
    {
        state.SkipWithError ("instruction set not available here");
        return;
    }

    Oversampler oversampler;

    for (auto* stage : { &oversampler.stage1, &oversampler.stage2, &oversampler.stage3 })
        stage->setInstructionSet (set);

    oversampler.prepare (sampleRate, blockSize, numChannels);

    juce::AudioBuffer<double> block (numChannels, blockSize);
    std::mt19937 random (1);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            block.setSample (ch, i, noise (random));

    for (auto _ : state)
    {
        for (int done = 0; done < samplesPerSecond; done += blockSize)
        {
            const int n = std::min (blockSize, samplesPerSecond - done);
            oversampler.upsample (block, n);
            oversampler.downsample (block, n);
        }

        benchmark::DoNotOptimize (block.getReadPointer (0)[0]);
    }

    state.counters["multiplyAdds"] =
        benchmark::Counter (multiplyAddsPerSample * samplesPerSecond * numChannels,
                            benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

// Channels x block size x instruction set (0 plain, 1 SSE2, 2 AVX); stereo at 480 samples is the figure
// that matters on the master bus, six channels is the meter engine's 5.1 fold-down. The time is
// per second of audio; "min" over repetitions shows the figure least disturbed by other load.
BENCHMARK (oversamplerRoundTrip)
    ->ArgNames ({ "channels", "block", "set" })
    ->ArgsProduct ({ { 1, 2, 6 }, { 480 }, { 0, 1, 2 } })
    ->Args ({ 2, 32, 0 })
    ->Args ({ 2, 32, 1 })
    ->Args ({ 2, 32, 2 })
    ->ComputeStatistics ("min",
                         [] (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); })
    ->Unit (benchmark::kMillisecond);

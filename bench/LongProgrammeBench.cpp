// The meters' share of single audio callbacks deep into a long programme: the work some
// callbacks do for the whole history so far (the integrated loudness over its gating blocks, the
// loudness range over its short-term values, the move of an hour of blocks into a histogram)
// shows in the worst callback long before it shows in the mean.
//
// Each run meters stereo 48 kHz programme in 512-sample callbacks, as fast as the machine goes,
// up to ten seconds before its mark (loudness alone, which is what carries the history), then
// times every callback of the twenty seconds around the mark with all the meters the audio
// callback runs. "worst_us" and "mean_us" are per callback; "worst_at_s" is where in the
// programme the worst one fell. The programme never falls below the gates, so its hour of
// gating blocks is complete 3600.3 s in, and its ten hours of short-term values 36002 s in.

#include "bench/MeterCallback.h"
#include "engine/dsp/ChannelLayoutInfo.h"
#include "engine/meters/MeterEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Blocks of noise at levels from -30 to -10 dBFS, played in an order that keeps the loudness
    moving, so that the histograms fill many bins as programme does. */
class VaryingProgramme
{
public:
    VaryingProgramme()
    {
        std::mt19937 rng (11);
        std::normal_distribution<double> noise (0.0, 1.0);

        for (int b = 0; b < numBlocks; ++b)
        {
            const double gain =
                std::pow (10.0, (-30.0 + 20.0 * (double) ((b * 37) % numBlocks) / numBlocks) / 20.0);
            auto& block = blocks.emplace_back (2, blockSize);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (ch, i, gain * noise (rng));
        }
    }

    const juce::AudioBuffer<double>& block (std::int64_t index) const
    {
        return blocks[(size_t) ((index * 7) % numBlocks)];
    }

private:
    static constexpr int numBlocks = 97;
    std::vector<juce::AudioBuffer<double>> blocks;
};

void BM_MeterCallbackOverLongProgramme (benchmark::State& state)
{
    const double markSeconds = (double) state.range (0);
    const auto callbackAt = [] (double seconds) { return (std::int64_t) (seconds * sampleRate / blockSize); };
    const auto windowStart = callbackAt (std::max (0.0, markSeconds - 10.0));
    const auto windowEnd = callbackAt (markSeconds + 10.0);

    const VaryingProgramme programme;
    MeterEngine meters;
    meters.prepareMeters (sampleRate, 8.0 * sampleRate,
                          channelLayoutInfoForSet (juce::AudioChannelSet::stereo()), blockSize);

    for (auto _ : state)
    {
        for (std::int64_t b = 0; b < windowStart; ++b)
        {
            meters.processInputLoudness (programme.block (b), blockSize);
            meters.processOutputLoudness (programme.block (b), blockSize);
        }

        double worst = 0.0, total = 0.0;
        std::int64_t worstAt = windowStart;

        for (auto b = windowStart; b < windowEnd; ++b)
        {
            const auto start = std::chrono::steady_clock::now();
            meterCallback (meters, programme.block (b), blockSize);
            const auto seconds =
                std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

            total += seconds;
            if (seconds > worst)
            {
                worst = seconds;
                worstAt = b;
            }
        }

        state.SetIterationTime (total);
        state.counters["worst_us"] = worst * 1.0e6;
        state.counters["mean_us"] = total / (double) (windowEnd - windowStart) * 1.0e6;
        state.counters["worst_at_s"] = (double) worstAt * blockSize / sampleRate;
    }
}
} // namespace

BENCHMARK (BM_MeterCallbackOverLongProgramme)
    ->ArgName ("mark_s")
    ->Arg (60)
    ->Arg (3600)
    ->Arg (7200)
    ->Arg (36000)
    ->Iterations (1)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);

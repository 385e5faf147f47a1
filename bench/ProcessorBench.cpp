// Cost of the whole plug-in (8x chain and every meter) per second of audio: processBlock in
// 512-sample blocks on loud programme that keeps the limiter busy. "per_s" is the CPU time
// one second of audio takes; real time is 1 s, so 150x real time is about 6.7 ms.

#include "engine/PluginProcessor.h"
#include "tests/support/TestSignals.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
    struct Config
    {
        juce::AudioChannelSet set;
        double sampleRate;
    };

    Config configFor (int index)
    {
        switch (index)
        {
            case 0: return { juce::AudioChannelSet::stereo(), 44100.0 };
            case 1: return { juce::AudioChannelSet::stereo(), 48000.0 };
            case 2: return { juce::AudioChannelSet::stereo(), 96000.0 };
            case 3: return { juce::AudioChannelSet::create5point1(), 48000.0 };
            case 4: return { juce::AudioChannelSet::create7point1point4(), 48000.0 };
            case 5: return { juce::AudioChannelSet::create7point1point4(), 96000.0 };
            default: return { juce::AudioChannelSet::create9point1point6(), 48000.0 };
        }
    }

    template <typename SampleType>
    void processBlockCost (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        const auto config = configFor ((int) state.range (0));
        constexpr int blockSize = 512;

        PluginProcessor processor;
        PluginProcessor::BusesLayout layout;
        layout.inputBuses.add (config.set);
        layout.outputBuses.add (config.set);
        processor.setBusesLayout (layout);
        processor.setRateAndBufferSizeDetails (config.sampleRate, blockSize);
        processor.prepareToPlay (config.sampleRate, blockSize);

        const int channels = config.set.size();
        const auto programme = TestSignals::loudProgramme (channels, config.sampleRate, 4.0);
        juce::AudioBuffer<SampleType> block (channels, blockSize);
        juce::MidiBuffer midi;
        int position = 0;
        std::int64_t samples = 0;

        for (auto _ : state)
        {
            if (position + blockSize > programme.getNumSamples())
                position = 0;

            state.PauseTiming();
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (ch, i, (SampleType) programme.getSample (ch, position + i));
            state.ResumeTiming();

            processor.processBlock (block, midi);
            position += blockSize;
            samples += blockSize;
        }

        state.counters["per_s"] = benchmark::Counter ((double) samples / config.sampleRate,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.SetLabel (config.set.getDescription().toStdString() + " @ " + std::to_string ((int) config.sampleRate));
        processor.releaseResources();
    }
} // namespace

BENCHMARK_TEMPLATE (processBlockCost, float)->DenseRange (0, 6)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (processBlockCost, double)->DenseRange (0, 6)->Unit (benchmark::kMillisecond);
// The same 200 blocks every run (stereo and 9.1.6 at 48 kHz), for comparing instruction counts
// under callgrind, where the machine's load does not matter: run it with --tool=callgrind,
// --toggle-collect on the float processBlock and --benchmark_filter='processBlockCost<float>/fixed',
// and divide the count by the 200 calls.
BENCHMARK_TEMPLATE (processBlockCost, float)
    ->Name ("processBlockCost<float>/fixed")
    ->Arg (1)
    ->Arg (6)
    ->Iterations (200);

#pragma once

#include "engine/PluginProcessor.h"
#include "tests/support/MessageLoop.h"

#include <atomic>
#include <thread>

/** The host's audio thread for an editor test: plays a programme through the processor in
    512-sample blocks on its own thread, holding the callback lock for each block as the
    wrappers do, while the test's thread runs the message loop, where the editor's meter
    timers pull their data sources at the same time. */
class BlockRunner
{
public:
    BlockRunner (PluginProcessor& p, juce::AudioBuffer<double> programmeToPlay)
        : processor (p)
        , programme (std::move (programmeToPlay))
    {
    }

    /** Plays the next seconds of the programme (from where the last call stopped, looping),
        and returns when they have been processed. */
    void play (double seconds)
    {
        constexpr int blockSize = 512;
        const auto blocks = (int) std::ceil (seconds * 48000.0 / blockSize);
        std::atomic<bool> done{ false };

        std::thread audio (
            [&]
            {
                juce::AudioBuffer<float> block (programme.getNumChannels(), blockSize);
                juce::MidiBuffer midi;

                for (int b = 0; b < blocks; ++b)
                {
                    for (int ch = 0; ch < block.getNumChannels(); ++ch)
                        for (int i = 0; i < blockSize; ++i)
                            block.setSample (ch, i,
                                             (float) programme.getSample (
                                                 ch, (int) ((position + i) % programme.getNumSamples())));

                    position += blockSize;
                    const juce::ScopedLock lock (processor.getCallbackLock());
                    processor.processBlock (block, midi);
                }

                done = true;
            });

        MessageLoop::runUntil ([&] { return done.load(); }, 600000);
        audio.join();
        // The panel's and meters' next ticks bring the last block's figures.
        MessageLoop::runUntil ([] { return false; }, 120);
    }

private:
    PluginProcessor& processor;
    juce::AudioBuffer<double> programme;
    juce::int64 position = 0;
};

/*
 * Runs a real PluginProcessor in tests as a host would: the harness sets the layout, attaches a
 * controllable play head, prepares, and then feeds buffers block by block. Tests change the play
 * head's public fields between runs, and the next position query reports them.
 */
#pragma once

#include "engine/PluginProcessor.h"
#include "shared/Identifiers.h"

#include <cmath>
#include <memory>
#include <optional>

/** A host transport for tests: playing or stopped, with or without a position at all. */
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        /* An empty result means the host gives no position, which differs from a stopped
           transport. */
        if (! hasPosition)
            return {};

        PositionInfo info;
        info.setIsPlaying (playing);
        /* A tempo of zero or less is left unset instead of being reported as a number. */
        if (bpm > 0.0)
            info.setBpm (bpm);
        return info;
    }

    bool hasPosition = true;
    bool playing = true;
    double bpm = 120.0;
};

/** A processor prepared on a layout, fed in host-sized blocks. */
struct ProcessorHarness
{
    explicit ProcessorHarness (const juce::AudioChannelSet& set = juce::AudioChannelSet::stereo(),
                               double rate = 48000.0, int block = 512)
        : sampleRate (rate), blockSize (block)
    {
        processor = std::make_unique<PluginProcessor>();
        PluginProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        /* Called outside jassert, which drops its expression in release builds and would take the
           layout change with it. */
        const bool accepted = processor->setBusesLayout (layout);
        jassert (accepted);
        juce::ignoreUnused (accepted);
        processor->setPlayHead (&playHead);
        processor->setRateAndBufferSizeDetails (rate, block);
        processor->prepareToPlay (rate, block);
    }

    ~ProcessorHarness()
    {
        processor->releaseResources();
        /* The processor holds only a raw pointer to the play head. */
        processor->setPlayHead (nullptr);
    }

    void setParameter (const juce::String& id, float value)
    {
        /* The id must exist, as the result is used unchecked; the value is in the parameter's own
           units and is normalised to 0..1 for the host call. */
        auto* parameter = processor->valueTreeState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Runs the whole buffer through the processor in blocks of blockSize, in place. */
    template <typename SampleType>
    void run (juce::AudioBuffer<SampleType>& buffer, int block = 0)
    {
        const int step = block > 0 ? block : blockSize;
        juce::MidiBuffer midi;

        for (int start = 0; start < buffer.getNumSamples(); start += step)
        {
            /* The last block may be shorter: 1200 samples in steps of 512 run as 512, 512 and 176. */
            const int length = std::min (step, buffer.getNumSamples() - start);
            /* The view shares the caller's memory, so the output replaces the input. */
            juce::AudioBuffer<SampleType> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                                length);
            processor->processBlock (view, midi);
        }
    }

    double sampleRate;
    int blockSize;
    /* Declared before processor, so it is destroyed after it. */
    TestPlayHead playHead;
    std::unique_ptr<PluginProcessor> processor;
};

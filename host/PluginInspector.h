#pragma once

#include "HostReport.h"
#include "PluginParameters.h"

/** Describes a processor as a host finds it: name, reported latency, which channel layouts
    its bus-layout checks accept, and its parameters with their current and default values. */
class PluginInspector
{
public:
    PluginInspector (juce::AudioProcessor& processor, PluginParameters& parameters);

    /** Adds the description to the report. The layout checks run first, while the processor
        is not prepared (a VST3 plug-in is only asked about layouts while inactive); the
        latency is then read from a preparation at the given rate and block size, after
        one empty block, as a render reads it. */
    void describe (HostReport& report, double sampleRate, int blockSize);

private:
    juce::Array<juce::var> probeLayouts();
    juce::Array<juce::var> parameterRows();

    juce::AudioProcessor& processor;
    PluginParameters& parameters;
};

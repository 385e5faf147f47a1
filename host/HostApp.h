#pragma once

#include "HostOptions.h"
#include "HostReport.h"
#include "PluginParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** One run of the host: load, restore, set, describe, render, save, report, in that order. */
class HostApp
{
public:
    explicit HostApp (HostOptions options);

    /** Returns the exit code; throws HostError for a failure with a one-line message. */
    int run();

private:
    void writeProgramme();
    void renderInto (juce::AudioProcessor& processor, PluginParameters& parameters);
    void applySettings (juce::AudioProcessor& processor, PluginParameters& parameters);
    /** Switches Match off where it switched itself off, as the editor does; true when it did. */
    bool serveMatchSwitchOff (juce::AudioProcessor& processor, PluginParameters& parameters);
    /** Throws "state not applied" with the reason where the host can tell it. */
    static void loadState (juce::AudioProcessor& processor, const juce::File& file,
                           const juce::String& formatName);
    static juce::MemoryBlock readState (const juce::File& file);
    static void writeState (juce::AudioProcessor& processor, const juce::File& file);

    HostOptions options;
    HostReport report;
};

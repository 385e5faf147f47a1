#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Makes the processor a run works on: the one linked into the host (createPluginFilter), or
    a built VST3 or LV2 bundle through JUCE's plug-in hosting. Keeps what the hosted plug-in
    needs alive for as long as the loader lives, so destroy the processor first. */
class PluginLoader
{
public:
    PluginLoader();
    ~PluginLoader();

    /** Throws HostError when the bundle is missing or cannot be loaded. */
    std::unique_ptr<juce::AudioProcessor> load (const juce::File& bundle, double sampleRate, int blockSize);

    /** "direct", "VST3" or "LV2", for the report. */
    juce::String getFormatName() const { return formatName; }

    /** The LV2 plug-in URI read from the bundle's manifest (empty for other formats). */
    juce::String getPluginUri() const { return pluginUri; }

private:
    /** The first plug-in URI declared in an LV2 bundle's manifest.ttl, or empty. */
    static juce::String readLv2PluginUri (const juce::File& bundle);

    std::unique_ptr<juce::AudioProcessor> loadVst3 (const juce::File& bundle, double sampleRate,
                                                    int blockSize);
    std::unique_ptr<juce::AudioProcessor> loadLv2 (const juce::File& bundle, double sampleRate,
                                                   int blockSize);
    std::unique_ptr<juce::AudioProcessor> instantiate (juce::AudioPluginFormat& format,
                                                       const juce::PluginDescription& description,
                                                       double sampleRate, int blockSize);

    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::File privateLv2Home;
    int temporaryKey = -1; // the private folder, removed on an interruption
    juce::String formatName{ "direct" };
    juce::String pluginUri;
};

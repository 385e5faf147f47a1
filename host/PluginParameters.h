#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The parameters of a processor as a host sees them, with the IDs a user types.

    The ID a wrapper shows a host is not always the plug-in's own: JUCE's LV2 wrapper puts the
    plug-in URI and ":" in front, its VST3 wrapper uses a 31-bit hash. Both are translated back
    to the plug-in's own ID so that --set and the report use the same names in every format. */
class PluginParameters
{
public:
    struct Info
    {
        juce::String id;     // the plug-in's own ID where it can be told
        juce::String hostId; // the ID as the format reports it
        juce::String name;
        float value = 0.0f; // normalised 0 ... 1
        juce::String text;
        float defaultValue = 0.0f;
        juce::String defaultText;
    };

    /** knownIds: the IDs the plug-in declares (to read VST3 hashes back); lv2Uri: the LV2
        plug-in URI, empty for other formats. */
    PluginParameters (juce::AudioProcessor& processor, const juce::StringArray& knownIds,
                      const juce::String& lv2Uri);

    juce::Array<Info> list() const;

    /** By ID (exact, then ignoring case), then by name ignoring case; null when none fits. */
    juce::AudioProcessorParameter* find (const juce::String& idOrName) const;

    /** Sets the parameter from a text read by its own conversion. Throws HostError for an
        unknown parameter. */
    void set (const juce::String& idOrName, const juce::String& valueText);

    /** The parameter IDs of the processor linked into the host, in their order. */
    static juce::StringArray idsOfLinkedProcessor();

private:
    juce::String idOf (const juce::AudioProcessorParameter& parameter) const;
    static juce::String hostIdOf (const juce::AudioProcessorParameter& parameter);

    juce::AudioProcessor& processor;
    juce::StringArray knownIds;
    juce::String lv2Prefix;
};

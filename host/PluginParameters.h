#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The parameters of a processor as a host sees them, with the IDs a user types.

    The ID a wrapper shows a host is not always the plug-in's own: JUCE's LV2 host shows
    "des:", the plug-in URI, ":" and the ID; its VST3 wrapper uses a 31-bit hash. Both are
    read back to the plug-in's own ID so that --set and the report use the same IDs in every
    format. */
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

    /** What the plug-in itself declares: its parameter IDs and the ID of its bypass. */
    struct OwnIds
    {
        juce::StringArray ids;
        /** For each of ids, the unit its texts put after the number ("dB"), or empty. */
        juce::StringArray units;
        juce::String bypassId;
    };

    /** lv2Uri: the LV2 plug-in URI, empty for other formats. */
    PluginParameters (juce::AudioProcessor& processor, OwnIds ownIds, const juce::String& lv2Uri);

    juce::Array<Info> list() const;

    /** By ID (exact, then ignoring case), then by name ignoring case, the plug-in's own
        parameters before any a wrapper adds; null when none fits. */
    juce::AudioProcessorParameter* find (const juce::String& idOrName) const;

    /** The normalised value a typed text stands for. A switch (or another parameter whose
        texts are words) takes its texts in any case, a switch 0 and 1 as well; any other
        parameter takes a number, optionally followed by its unit, read by the parameter's
        own text conversion and limited to its range. Throws HostError (exit code 2) for an
        unknown parameter and for a text with no number or with anything after it, naming
        the values the parameter takes. */
    float normalisedValueFor (const juce::String& idOrName, const juce::String& valueText) const;

    /** Sets the parameter to normalisedValueFor the text, as a host's automation does. */
    void set (const juce::String& idOrName, const juce::String& valueText);

    /** The IDs of the processor linked into the host, the same plug-in as the bundles. */
    static OwnIds idsOfLinkedProcessor();

private:
    juce::String idOf (const juce::AudioProcessorParameter& parameter) const;
    juce::String unitOf (const juce::AudioProcessorParameter& parameter) const;
    std::optional<float> valueFor (const juce::AudioProcessorParameter& parameter,
                                   const juce::String& text) const;
    static juce::StringArray wordsOf (const juce::AudioProcessorParameter& parameter);
    static juce::String acceptedValues (const juce::AudioProcessorParameter& parameter);
    static juce::String hostIdOf (const juce::AudioProcessorParameter& parameter);

    juce::AudioProcessor& processor;
    OwnIds own;
    juce::String lv2Prefix;
};

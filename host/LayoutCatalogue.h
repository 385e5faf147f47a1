#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The channel layouts the host knows: the ones a master-bus plug-in may be asked for, and a
    few that it should refuse, with the names the report uses. */
class LayoutCatalogue
{
public:
    struct NamedLayout
    {
        juce::String name;
        juce::AudioChannelSet input, output;
    };

    /** Every layout the description tries, the usual ones first, then a few odd ones. */
    static juce::Array<NamedLayout> probeLayouts();

    /** Layouts with equal input and output of the given channel count, in the order to try
        them for an audio file; the file's own layout, when it has one, comes first. */
    static juce::Array<juce::AudioChannelSet> candidatesFor (int numChannels,
                                                             const juce::AudioChannelSet& fileLayout);

    /** The report's name of a set, e.g. "5.1.4", or "N channels". */
    static juce::String nameOf (const juce::AudioChannelSet& set);

private:
    static juce::Array<NamedLayout> usualLayouts();
};

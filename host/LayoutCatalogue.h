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

    /** The layouts to try, in order, for an audio file with this many channels and no
        speakers of its own: the usual ones of that size, then JUCE's canonical one. */
    static juce::Array<juce::AudioChannelSet> candidatesFor (int numChannels);

    /** The layouts to try for a file that names its speakers: the file's own set, then the
        usual sets of its size that put LFE channels where the file has them, those sharing
        most speakers with it first. Channels stay in the file's order, so a set that moved
        an LFE channel would limit the LFE and leave a full-range channel unlimited; sets
        that differ only in which surround or height speakers they name measure and limit
        the same way. */
    static juce::Array<juce::AudioChannelSet> candidatesFor (const juce::AudioChannelSet& declared);

    /** The report's name of a set, e.g. "5.1.4", or "N channels". */
    static juce::String nameOf (const juce::AudioChannelSet& set);

    /** The name with the speakers, for messages: "5.1 (L R C Lfe Ls Rs)", or JUCE's own
        description for a set the catalogue lacks: "6.0 Surround (L R C Ls Rs Cs)". */
    static juce::String describe (const juce::AudioChannelSet& set);

private:
    static juce::Array<NamedLayout> usualLayouts();
};

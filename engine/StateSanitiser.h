#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Checks and repairs for state that comes from outside (a host project, a preset file),
    so that no blob can crash the parser or put a non-finite value into a parameter. */
class StateSanitiser
{
public:
    /** The XML of a state blob, or null for a blob that must be ignored (too short, without
        the "VC2!" signature, cut short, broken XML, or text UntrustedXml refuses); refusal then
        says why, in a few words for the user ("it is cut short: ..."). JUCE's reader takes a
        root start tag cut short ("<T48Osk") as a complete, empty element, so a blob truncated
        there would wipe the state instead of being ignored. */
    static std::unique_ptr<juce::XmlElement> readBlob (const void* data, int sizeInBytes,
                                                       juce::String& refusal);

    /** Every PARAM child of the tree that names one of the parameters gets a finite value:
        no number or NaN becomes the parameter's default, an infinity its range's end.
        Finite values are left for the parameter's range to limit and snap as usual. */
    static void sanitiseParameterValues (juce::ValueTree& tree,
                                         const juce::AudioProcessorValueTreeState& state);

    /** Adds a PARAM child holding the parameter's current value for every parameter the tree
        lacks. Replacing the state with such a tree leaves those parameters where they are;
        without their children in the tree they would be saved without a value and come
        back at their defaults. */
    static void addMissingParameters (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& state);

    /** Removes every child of the given type, however many a hand-made blob put there. */
    static void removeChildrenOfType (juce::ValueTree& tree, const juce::Identifier& type);

    /** The properties of a PARAM or EXTRA child: its key and its value. */
    static const juce::Identifier idProperty;
    static const juce::Identifier valueProperty;
};

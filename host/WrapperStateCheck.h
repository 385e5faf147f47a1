#pragma once

#include <juce_core/juce_core.h>

/** A state file looked at before it goes to JUCE's hosting of a wrapper, which parses it in
    this process: the VST3 host reads the wrapper's own "VC2!" XML with JUCE's XML reader
    (which a document type's entities or deep nesting crash), the LV2 host reads Turtle text
    with serd (which deep nesting of blank nodes or collections crashes). A state in the
    plug-in's own form (a preset, or one saved without --plugin) is named as such: no wrapper
    takes it. */
class WrapperStateCheck
{
public:
    /** Deepest nesting of blank nodes, collections and graphs taken in LV2 state text; the
        state the LV2 host saves nests two deep. */
    static constexpr int maxTurtleDepth = 32;

    /** Why the wrapper's host must not be given the blob, in a few words ("its XML nests
        deeper than 32 levels"); empty when it may. formatName is the loader's ("VST3",
        "LV2"). */
    static juce::String refusalFor (const juce::String& formatName, const juce::MemoryBlock& blob);
};

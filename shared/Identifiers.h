#pragma once

#include <juce_core/juce_core.h>

// The strings the engine, the editor and the preset browser share. Code compares against
// these constants and never spells the literals again.

namespace ParamIDs
{
    extern const juce::String gain;
    extern const juce::String composure;
    extern const juce::String grip;
    extern const juce::String energy;
    extern const juce::String foresight;
    extern const juce::String ceiling;
    extern const juce::String trim;
    extern const juce::String bypass;
    extern const juce::String match;
} // namespace ParamIDs

namespace ExtraKeys
{
    extern const juce::String windowHeight;
    extern const juce::String windowWidth;
    extern const juce::String presetName;
    extern const juce::String redDotState;
    extern const juce::String grStripMaxRange;
    extern const juce::String meterReference51;
} // namespace ExtraKeys

namespace ProductStrings
{
    /** Shown to the user, for instance in the about window. */
    extern const juce::String productName;
    /** Used to build folder and file names (presets root, user guides, settings files). */
    extern const juce::String productFolderName;
    /** The maker's folder above the product's, in the documents and the settings folders. */
    extern const juce::String makerFolderName;
    extern const juce::String presetExtension;
    /** Type of the parameter tree's state and root tag of the state XML. */
    extern const juce::String stateType;
    extern const juce::String paramTag;
    extern const juce::String extraTag;
} // namespace ProductStrings

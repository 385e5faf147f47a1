#pragma once

#include <juce_core/juce_core.h>

// The texts the editor's metering display and about window show, in one place. Anything
// beyond ASCII is built from UTF-8 in EditorTexts.cpp.

namespace EditorTexts
{
namespace InputMeter
{
    extern const juce::String title;
    extern const juce::String leftLabel;
    extern const juce::String rightLabel;
    extern const juce::String hover;
    /** What the readout shows for the level floor. */
    extern const juce::String floorReadout;
} // namespace InputMeter

namespace GRStrip
{
    extern const juce::String title;
    extern const juce::String threeSecondsAgo;
    extern const juce::String now;
    extern const juce::String widerRangeButton;
    extern const juce::String narrowerRangeButton;
    extern const juce::String markerUnit;
    extern const juce::String hover;
} // namespace GRStrip

namespace LoudnessPanel
{
    /** Row labels by row index (0..17); the reset button's row holds its button text. */
    const juce::String& rowLabel (int row);
    /** Hover help by row index; empty for an index that is no row. */
    const juce::String& rowHover (int row);

    extern const juce::String referenceLive;
    extern const juce::String reference51;
} // namespace LoudnessPanel

namespace About
{
    extern const juce::String logoModel;
    extern const juce::String logoName;
    extern const juce::String versionPrefix;
    extern const juce::String buildDatePrefix;
    extern const juce::String pluginFor;
    extern const juce::String makerWebsite;
} // namespace About

/** The minus sign U+2212 that the input meter and MATCH readouts use. */
extern const juce::String minusSign;
} // namespace EditorTexts

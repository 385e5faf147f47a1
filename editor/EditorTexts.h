#pragma once

#include <juce_core/juce_core.h>

// The texts the editor's controls show, in one place. Anything beyond ASCII is built from
// UTF-8 in EditorTexts.cpp.

namespace EditorTexts
{
namespace Knobs
{
    /** The unit of the GAIN and CEILING readouts (the percentage knobs have none). */
    extern const juce::String decibelSuffix;

    extern const juce::String gainCaption;
    extern const juce::String composureCaption;
    extern const juce::String gripCaption;
    extern const juce::String energyCaption;
    extern const juce::String foresightCaption;
    extern const juce::String ceilingCaption;

    extern const juce::String gainHover;
    extern const juce::String composureHover;
    extern const juce::String gripHover;
    extern const juce::String energyHover;
    extern const juce::String foresightHover;
    extern const juce::String ceilingHover;
} // namespace Knobs

namespace SkyTau
{
    extern const juce::String caption;
    extern const juce::String scaleTop;
    extern const juce::String scaleBottom;
    /** Follows the value in the readout ("1.0s"). */
    extern const juce::String secondsSuffix;
    extern const juce::String hover;
} // namespace SkyTau

namespace UtilityRow
{
    extern const juce::String slotA;
    extern const juce::String slotB;
    extern const juce::String copyAToB;
    extern const juce::String copyBToA;
    extern const juce::String match;
    extern const juce::String bypass;

    extern const juce::String compareHover;
    extern const juce::String matchHover;
    extern const juce::String bypassHover;
} // namespace UtilityRow

namespace TooltipStrip
{
    /** What the strip shows while no control speaks. */
    extern const juce::String defaultText;
} // namespace TooltipStrip
} // namespace EditorTexts

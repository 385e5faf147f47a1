#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The texts hosts and the editor show for the parameters, and the reverse parsing of a
    typed text. The maximum-length argument hosts pass is ignored by all of them. */
class ParameterText
{
public:
    /** "0.0 dB", "-12.0 dB": one decimal place. Values a hair either side of zero read
        "0.0 dB", never "-0.0 dB". */
    static juce::String decibels (float value);

    /** The shortest form of the number (up to six significant digits): "50", "12.5". */
    static juce::String plainNumber (float value);

    /** "ON" above 0.5, else "OFF". */
    static juce::String onOff (float value);

    /** The leading number of a typed text; any unit after it is ignored. A text without a
        number, or one that spells NaN, gives 0, so nothing non-finite can come out of a
        text; infinities stay infinite for the parameter's range to clamp. */
    static float parseNumber (const juce::String& text);

    /** A switch's text: "ON" and "OFF" in any letter case (around white space) are 1 and 0,
        so the text a switch shows sets it back; anything else reads as parseNumber. */
    static float parseSwitch (const juce::String& text);

    /** The leading number of a text, or nothing when it does not start with one (after
        white space). NaN and infinities are numbers here; callers decide. */
    static std::optional<double> leadingNumber (const juce::String& text);
};

/*
 * Turns a float into readout text; both signed variants build on fixed and take the sign from its
 * rounded text, not from the value.
 */
#include "editor/ReadoutFormat.h"

#include "editor/EditorTexts.h"

juce::String ReadoutFormat::fixed (float value, int decimals)
{
    auto text = juce::String (value, decimals);

    // -0.04 at one decimal gives "-0.0": only zeros and the point follow the minus, so "0.0" is
    // returned.
    if (text.startsWithChar ('-') && text.substring (1).containsOnly ("0."))
        return text.substring (1);

    return text;
}

juce::String ReadoutFormat::withPlusSign (float value, int decimals)
{
    auto text = fixed (value, decimals);
    return text.startsWithChar ('-') ? text : "+" + text;
}

juce::String ReadoutFormat::withMinusSign (float value, int decimals, bool plusForPositive)
{
    auto text = fixed (value, decimals);

    if (text.startsWithChar ('-'))
        return EditorTexts::minusSign + text.substring (1);

    return plusForPositive ? "+" + text : text;
}

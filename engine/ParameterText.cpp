#include "engine/ParameterText.h"

#include <cmath>

juce::String ParameterText::decibels (float value)
{
    auto v = (double) value;

    // The window is lopsided on purpose: tiny negative rounding residue must not show a
    // minus sign in front of a zero.
    if (v > -0.00001 && v < 0.000001)
        v = 0.0;

    return juce::String (v, 1, false) + " dB";
}

juce::String ParameterText::plainNumber (float value)
{
    return juce::String ((double) value, 0, false);
}

juce::String ParameterText::onOff (float value)
{
    return value > 0.5f ? "ON" : "OFF";
}

std::optional<double> ParameterText::leadingNumber (const juce::String& text)
{
    auto start = text.getCharPointer().findEndOfWhitespace();
    auto end = start;
    const auto number = juce::CharacterFunctions::readDoubleValue (end);

    // The reader leaves the pointer at the start when it finds no number at all.
    if (end == start)
        return std::nullopt;

    return number;
}

float ParameterText::parseNumber (const juce::String& text)
{
    const auto number = leadingNumber (text);

    if (!number.has_value() || std::isnan (*number))
        return 0.0f;

    return (float) *number;
}

float ParameterText::parseSwitch (const juce::String& text)
{
    const auto word = text.trim();

    if (word.equalsIgnoreCase (onOff (1.0f)))
        return 1.0f;

    if (word.equalsIgnoreCase (onOff (0.0f)))
        return 0.0f;

    return parseNumber (text);
}

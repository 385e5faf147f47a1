/*
 * Builds the parameter set and carries later value changes into the atomics that the audio code
 * reads. createParameterLayout goes through two helpers, which record each id and take the
 * parameter's default from the matching atomic, its mirror. Changes then arrive in
 * parameterChanged, which filters them through makeFinite before they reach a mirror, or hands
 * them to the meters for Match. settleSwitchesOnRestoredState belongs to the restore path and runs
 * right after the tree's state is replaced.
 */
#include "engine/PluginProcessor.h"

#include "engine/ParameterText.h"
#include "shared/Identifiers.h"

#include <cmath>
#include <iterator>

// The mirrors must be initialised before this runs, because the helpers load them for the
// parameters' defaults.
juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    const ValueToText decibels = ParameterText::decibels;
    const ValueToText plainNumber = ParameterText::plainNumber;
    const ValueToText onOff = ParameterText::onOff;
    const TextToValue number = ParameterText::parseNumber;
    const TextToValue onOrOff = ParameterText::parseSwitch;

    // The four numbers are minimum, maximum, step and skew. A skew of 1 keeps the mapping linear,
    // so 0 dB of Gain lies at (0 + 12) / 24 = 0.5 of the normalised range.
    addFloatParameter (layout, ParamIDs::gain, "Gain", gainDb, -12.0f, 12.0f, 0.1f, 1.0f, decibels, number);
    addFloatParameter (layout, ParamIDs::composure, "Composure", composurePercent, 0.0f, 100.0f, 0.1f, 1.0f,
                       plainNumber, number);
    addFloatParameter (layout, ParamIDs::grip, "Grip", gripPercent, 0.0f, 100.0f, 0.1f, 1.0f, plainNumber,
                       number);
    addFloatParameter (layout, ParamIDs::energy, "Energy", energyPercent, 0.0f, 100.0f, 0.1f, 1.0f,
                       plainNumber, number);
    addFloatParameter (layout, ParamIDs::foresight, "Foresight", foresightPercent, 0.0f, 100.0f, 0.1f, 1.0f,
                       plainNumber, number);
    addFloatParameter (layout, ParamIDs::ceiling, "Ceiling", ceilingDb, -24.0f, 0.0f, 0.1f, 1.0f, decibels,
                       number);
    addFloatParameter (layout, ParamIDs::trim, "Trim", trimDb, -6.0f, 6.0f, 0.1f, 1.0f, decibels, number);
    addBoolParameter (layout, ParamIDs::bypass, "Bypass", bypassState, onOff, onOrOff);
    addBoolParameter (layout, ParamIDs::match, "Match", matchState, onOff, onOrOff);

    return layout;
}

void PluginProcessor::addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                         const juce::String& id, const juce::String& name,
                                         std::atomic<float>& mirror, float min, float max, float interval,
                                         float skew, ValueToText valueToText, TextToValue textToValue)
{
    parameterIds.add (id);

    // The formatter is captured by copy because the parameter keeps using it long after this call
    // has returned. The length limit the host may pass is ignored.
    const auto attributes =
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([valueToText] (float v, int) { return valueToText (v); })
            .withValueFromStringFunction (std::move (textToValue));

    // The 1 is JUCE's version hint for the parameter. Hosts and saved states find a parameter by
    // its id, so changing an id cuts both off from it.
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{ id, 1 }, name, juce::NormalisableRange<float> (min, max, interval, skew),
        mirror.load(), attributes));
}

void PluginProcessor::addBoolParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                        const juce::String& id, const juce::String& name,
                                        std::atomic<float>& mirror, ValueToText valueToText,
                                        TextToValue textToValue)
{
    parameterIds.add (id);

    // The text functions work in floats, so the switch is wrapped around them: on is shown as the
    // text for 1, and any parsed number other than 0 means on.
    const auto attributes = juce::AudioParameterBoolAttributes()
                                .withStringFromValueFunction ([valueToText] (bool on, int)
                                                              { return valueToText (on ? 1.0f : 0.0f); })
                                .withValueFromStringFunction ([textToValue] (const juce::String& text)
                                                              { return textToValue (text) != 0.0f; });

    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ id, 1 }, name,
                                                            mirror.load() != 0.0f, attributes));
}

// Returns false when the value must not be used, and the caller then keeps its old one. An
// infinity becomes the nearest end of the range, so plus infinity on Gain turns into 12 dB. Finite
// values pass unchanged, even outside the range.
bool PluginProcessor::makeFinite (const juce::String& parameterID, float& value) const
{
    if (std::isnan (value))
        return false;

    if (std::isinf (value))
    {
        const auto* parameter = valueTreeState.getParameter (parameterID);

        if (parameter == nullptr)
            return false;

        const auto& range = parameter->getNormalisableRange();
        value = value > 0 ? range.end : range.start;
    }

    return true;
}

void PluginProcessor::settleSwitchesOnRestoredState()
{
    // The tree passes a restored value on only when it differs from the current one, and every
    // normalised value below 0.5 is the same OFF: without this a host would go on reading the
    // 0.194 it set before the restore, not the 0 the state holds.
    for (const auto* id : { &ParamIDs::bypass, &ParamIDs::match })
    {
        auto* parameter = valueTreeState.getParameter (*id);
        // The raw value is in the parameter's own units and getValue is normalised, so it is
        // converted before the two are compared.
        const auto restored = parameter->convertTo0to1 (valueTreeState.getRawParameterValue (*id)->load());

        if (parameter->getValue() != restored)
            parameter->setValueNotifyingHost (restored);
    }
}

void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Mirrors and ids pair up by index, so both tables must keep the same order and length. Match
    // is left out because its mirror is not a plain copy of the parameter.
    std::atomic<float>* const mirrors[] = { &gainDb,        &composurePercent, &gripPercent,
                                            &energyPercent, &foresightPercent, &ceilingDb,
                                            &trimDb,        &bypassState };
    const juce::String* const ids[] = { &ParamIDs::gain,   &ParamIDs::composure, &ParamIDs::grip,
                                        &ParamIDs::energy, &ParamIDs::foresight, &ParamIDs::ceiling,
                                        &ParamIDs::trim,   &ParamIDs::bypass };

    for (size_t i = 0; i < std::size (ids); ++i)
    {
        if (parameterID == *ids[i])
        {
            if (makeFinite (parameterID, newValue))
                mirrors[i]->exchange (newValue);

            return;
        }
    }

    if (parameterID == ParamIDs::match)
    {
        // A NaN leaves Match and its gains as they were.
        if (!makeFinite (parameterID, newValue))
            return;

        // Computes the Match gains from the loudness measured so far, or clears them; the
        // mirror says on only while the gains are valid.
        meters.setMatch (newValue, matchState);
    }
}

/*
 * Binds a knob to the gain parameter and lets the limiting flag pick the brightness of its
 * readout.
 */
#include "editor/GainKnob.h"

#include "shared/Identifiers.h"

GainKnob::GainKnob (PhosphorTheme& t, juce::AudioProcessorValueTreeState& state, const juce::String& knobName,
                    const juce::String& unitSuffix, const juce::String& hoverText)
    : PhosphorKnob (t, state, ParamIDs::gain, knobName, unitSuffix, hoverText)
{
}

float GainKnob::getValueTextLevel() const
{
    return limiting ? 0.95f : 0.7f;
}

void GainKnob::setLimiting (bool isLimiting)
{
    if (isLimiting == limiting)
        return;

    // Stored first, because getValueTextLevel() reads the flag on the next line.
    limiting = isLimiting;
    valueLabel.setColour (juce::Label::textColourId, theme->colourAt (getValueTextLevel()));
}

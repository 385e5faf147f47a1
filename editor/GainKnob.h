#pragma once

#include "editor/PhosphorKnob.h"

/** The GAIN knob: its readout turns to the theme's highlight while the limiter works. */
class GainKnob : public PhosphorKnob
{
public:
    GainKnob (PhosphorTheme& theme, juce::AudioProcessorValueTreeState& state, const juce::String& name,
              const juce::String& suffix, const juce::String& tooltip);

    /** 0.95 (the highlight) while limiting, else 0.7. */
    float getValueTextLevel() const override;

    /** The processor's limiting indicator; recolours the readout only on a change. */
    void setLimiting (bool isLimiting);
    bool isLimiting() const noexcept { return limiting; }

private:
    bool limiting = false;
};

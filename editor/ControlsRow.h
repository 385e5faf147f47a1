#pragma once

#include "editor/ForesightKnob.h"
#include "editor/GainKnob.h"
#include "editor/TabChain.h"

#include <array>

/** The band of the six main knobs in equal columns: GAIN, COMPOSURE, GRIP, ENERGY,
    FORESIGHT, CEILING, with the band's background and a rule along its top. */
class ControlsRow : public juce::Component, public PhosphorTheme::Listener
{
public:
    ControlsRow (PhosphorTheme& theme, juce::AudioProcessorValueTreeState& state);
    ~ControlsRow() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged() override;

    /** Gives each knob a copy of the callback as its onHoverText. */
    void setOnHoverText (std::function<void (const juce::String&)> callback);
    /** Adds the six value labels to the chain, left to right. */
    void addValueLabelsTo (TabChain& chain);

private:
    PhosphorTheme* theme;

public:
    GainKnob gainKnob;
    PhosphorKnob composureKnob;
    PhosphorKnob gripKnob;
    PhosphorKnob energyKnob;
    ForesightKnob foresightKnob;
    PhosphorKnob ceilingKnob;
    /** The six knobs in row order, left to right. */
    std::array<PhosphorKnob*, 6> knobs;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlsRow)
};

#pragma once

#include "editor/PhosphorKnob.h"

#include <optional>

/** The FORESIGHT knob: with a host tempo, a marker on the dial shows the Foresight value
    that matches it (a tick, inside a window of +-10 around it). */
class ForesightKnob : public PhosphorKnob
{
public:
    ForesightKnob (PhosphorTheme& theme, juce::AudioProcessorValueTreeState& state, const juce::String& name,
                   const juce::String& suffix, const juce::String& tooltip);

    /** The host tempo in beats per minute, or none; repaints only on a change. */
    void setHostTempo (std::optional<double> newTempo);
    std::optional<double> getHostTempo() const { return hostTempo; }

    /** The Foresight value (0..100) of a tempo: 88.8 / bpm x 65, clamped; -1 for a tempo
        that is not positive and finite. */
    static double tempoToPosition (double bpm);
    /** The dial angle of a Foresight value, on the knobs' 300-degree sweep. */
    static float positionToAngle (double position);

    void paint (juce::Graphics& g) override;

private:
    std::optional<double> hostTempo;
};

/*
 * Adds a tempo marker to the inherited knob. setHostTempo stores the tempo and requests a repaint;
 * paint turns it into a 0..100 position and then into a dial angle. Without a usable tempo, or on
 * a dial too small for the arc, the plain knob is all that shows.
 */
#include "editor/ForesightKnob.h"

#include "shared/Identifiers.h"

#include <cmath>

ForesightKnob::ForesightKnob (PhosphorTheme& t, juce::AudioProcessorValueTreeState& state,
                              const juce::String& knobName, const juce::String& unitSuffix,
                              const juce::String& hoverText)
    : PhosphorKnob (t, state, ParamIDs::foresight, knobName, unitSuffix, hoverText)
{
}

void ForesightKnob::setHostTempo (std::optional<double> newTempo)
{
    if (newTempo == hostTempo)
        return;

    hostTempo = newTempo;
    repaint();
}

double ForesightKnob::tempoToPosition (double bpm)
{
    // The negated comparison also catches NaN, and -1 lies outside the clamped range, so paint can
    // tell it from a real position.
    if (!(bpm > 0.0) || !std::isfinite (bpm))
        return -1.0;

    // 120 bpm gives 48.1; tempos below about 57.7 bpm reach the clamp at 100.
    return juce::jlimit (0.0, 100.0, 88.8 / bpm * 65.0);
}

float ForesightKnob::positionToAngle (double position)
{
    const auto proportion = juce::jlimit (0.0, 1.0, position / 100.0);
    return (float) (rotaryStartAngle + proportion * (rotaryEndAngle - rotaryStartAngle));
}

void ForesightKnob::paint (juce::Graphics& g)
{
    PhosphorKnob::paint (g);

    if (!hostTempo.has_value())
        return;

    const auto position = tempoToPosition (*hostTempo);

    if (position < 0.0)
        return;

    const auto dial = slider.getBounds().toFloat();
    const auto cx = dial.getCentreX();
    const auto cy = dial.getCentreY();
    // Six pixels inside the dial's ring, which the look-and-feel draws 4 pixels in.
    const auto radius = juce::jmin (dial.getWidth(), dial.getHeight()) * 0.5f - 4.0f - 6.0f;

    if (radius <= 0.0f)
        return;

    // Position 96 gives a window from 86 to 100, cut at the sweep's end.
    const auto lo = juce::jlimit (0.0, 100.0, position - 10.0);
    const auto hi = juce::jlimit (0.0, 100.0, position + 10.0);

    juce::Path window;
    window.addCentredArc (cx, cy, radius, radius, 0.0f, positionToAngle (lo), positionToAngle (hi), true);
    g.setColour (theme->colourAt (0.3f));
    g.strokePath (window,
                  juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto angle = positionToAngle (position);
    // Angles run clockwise from twelve o'clock, hence sine for x and negated cosine for y.
    const auto sinA = std::sin (angle);
    const auto cosA = std::cos (angle);
    g.setColour (theme->colourAt (0.7f));
    g.drawLine (cx + radius * sinA, cy - radius * cosA, cx + (radius + 7.0f) * sinA,
                cy - (radius + 7.0f) * cosA, 2.0f);
}

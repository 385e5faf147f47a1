#pragma once

#include "theme/PhosphorTheme.h"

/** The small bipolar TRIM knob: a 56 x 56 design square scaled to fit, always spanning 270
    degrees centred on twelve o'clock, whatever the slider's own rotary angles. Its palettes
    are fixed per theme type and ignore the brightness offset. */
class TrimKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit TrimKnobLookAndFeel (PhosphorTheme& theme);

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    PhosphorTheme* theme;
};

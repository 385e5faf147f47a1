#pragma once

#include "theme/PhosphorTheme.h"

// The small pictures beside two knob captions. Each draws into a grid of 16 x 11 cells over
// the area, in a fixed colour per look: the brightness offset does not change them.

/** A band along the top that sags into a smooth bowl (COMPOSURE). */
void paintComposureIcon (juce::Graphics& g, juce::Rectangle<float> area, PhosphorTheme& theme);

/** Three bars of different lengths hanging from the top edge (GRIP). */
void paintGripIcon (juce::Graphics& g, juce::Rectangle<float> area, PhosphorTheme& theme);

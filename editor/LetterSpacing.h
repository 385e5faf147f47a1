#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Captions drawn with extra space between the letters. Each character is measured and drawn
// on its own, so the gap does not depend on the font's kerning.

/** The sum of the characters' widths in the font, each measured alone, plus the gap
    between every two of them; 0 for an empty text. */
float getLetterSpacedWidth (const juce::String& text, const juce::Font& font, float gap);

/** Draws the text with the Graphics' current font and colour, centred horizontally in the
    area (each character centred vertically in it). */
void drawLetterSpaced (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float gap);

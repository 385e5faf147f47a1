#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws single-line text whose symbols neither embedded font carries.

    VT323 and Share Tech Mono have no glyphs for → △ τ ★ ☆ ✔ ✘, and JUCE does not fall back
    to another font: in amber they would draw nothing, in green empty boxes. These functions
    draw every other character with the Graphics' current font, exactly as Graphics::drawText
    would, and each of those symbols as a filled path sized to the font's capital height,
    in the current colour. Use them wherever such a symbol is drawn; for text without one
    they lay out like drawText.
*/
class SymbolGlyphs
{
public:
    /** True for the characters drawn as paths. */
    static bool isPathSymbol (juce::juce_wchar character);
    static bool containsPathSymbol (const juce::String& text);

    /** The horizontal space a symbol takes in that font. */
    static float getSymbolAdvance (const juce::Font& font);

    /** Width of the text as these functions draw it. */
    static float getStringWidth (const juce::String& text, const juce::Font& font);

    /** Like Graphics::drawText: one line in the area, placed by the justification; text
        that does not fit is cut at the area's edges rather than with an ellipsis. */
    static void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                          juce::Justification justification);

    /** Like Graphics::drawFittedText for one line: text wider than the area is squeezed
        horizontally, down to minimumHorizontalScale (0 means JUCE's default, 0.7), and cut
        below that. */
    static void drawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                                juce::Justification justification, float minimumHorizontalScale = 0.0f);

private:
    static void drawPlaced (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                            juce::Justification justification, float horizontalScale);
    static void drawLine (juce::Graphics& g, const juce::String& text, float x, float baseline,
                          float horizontalScale);
};

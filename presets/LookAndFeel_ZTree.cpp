/*
 * Forwards the tree's button drawing to drawChevron, which strokes an open three-point path and
 * reads the theme pointer afresh at each call.
 */
#include "presets/LookAndFeel_ZTree.h"

LookAndFeel_ZTree::LookAndFeel_ZTree() = default;
LookAndFeel_ZTree::~LookAndFeel_ZTree() = default;

void LookAndFeel_ZTree::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                                  juce::Colour, bool isItemOpen, bool isMouseOver)
{
    drawChevron (g, area, isItemOpen, isMouseOver);
}

void LookAndFeel_ZTree::drawChevron (juce::Graphics& g, juce::Rectangle<float> area, bool isItemOpen,
                                     bool isMouseOver) const
{
    const auto cx = area.getCentreX(), cy = area.getCentreY();
    // Scales the chevron by the smaller side: in a 20 x 16 area d is 5.6, so the closed chevron is
    // 5.6 wide and 11.2 high, the open one 11.2 wide and about 6.2 high.
    const auto d = juce::jmin (area.getWidth(), area.getHeight()) * 0.35f;

    juce::Path chevron;

    if (isItemOpen)
    {
        chevron.startNewSubPath (cx - d, cy - d / 2.0f);
        chevron.lineTo (cx, cy + 0.6f * d);
        chevron.lineTo (cx + d, cy - d / 2.0f);
    }
    else
    {
        chevron.startNewSubPath (cx - 0.4f * d, cy - d);
        chevron.lineTo (cx + 0.6f * d, cy);
        chevron.lineTo (cx - 0.4f * d, cy + d);
    }

    const auto colour = theme != nullptr ? theme->colourAt (0.85f) : juce::Colours::white;
    // The cast picks the withAlpha overload that counts from 0 to 255, not the float one from 0 to
    // 1; 230 is about 90 % opacity.
    g.setColour (colour.withAlpha ((juce::uint8) (isMouseOver ? 255 : 230)));
    g.strokePath (chevron,
                  juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

/*
 * Draws one line of help text below a thin rule. setText replaces the text, and an empty one
 * brings back the default kept since construction; both it and a theme change only request a
 * repaint.
 */
#include "editor/TooltipStrip.h"

#include "editor/EditorTexts.h"

TooltipStrip::TooltipStrip (PhosphorTheme& t)
    : theme (&t)
    , defaultText (EditorTexts::TooltipStrip::defaultText)
    , text (defaultText)
{
    theme->addListener (this);
}

TooltipStrip::~TooltipStrip()
{
    theme->removeListener (this);
}

void TooltipStrip::setText (const juce::String& newText)
{
    text = newText.isEmpty() ? defaultText : newText;
    repaint();
}

void TooltipStrip::themeChanged()
{
    repaint();
}

void TooltipStrip::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (w > 0)
    {
        g.setColour (theme->colourAt (0.18f));
        g.drawHorizontalLine (0, 0.0f, (float) w);
    }

    g.setColour (theme->colourAt (0.3f));
    g.setFont (theme->fontOfSize (10.0f));
    // Starts at y 1, clear of the rule; at 780 x 20 the box is 772 x 19.
    g.drawText (
        text,
        juce::Rectangle<float> (8.0f, 1.0f, (float) juce::jmax (0, w - 8), (float) juce::jmax (0, h - 1)),
        juce::Justification::centredLeft, true);
}

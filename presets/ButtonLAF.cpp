/*
 * Paints a toggle button as a rounded box holding text or a chevron, and ends its flash after a
 * click. Painting is also what attaches the listener, so a button that has not been drawn yet does
 * not flash. From then on a click that leaves the button on starts a timer, and its callback
 * clears the state and repaints. The theme is a plain pointer read at each paint, so it must stay
 * alive until setTheme replaces it.
 */
#include "presets/ButtonLAF.h"

#include "theme/SymbolGlyphs.h"

namespace LAFs
{
ButtonLAF::ButtonLAF (int styleToUse)
    : style (styleToUse)
{
}

ButtonLAF::~ButtonLAF()
{
    // The safe pointer turns null when the button is deleted first, so either may go before the
    // other.
    if (target != nullptr)
        target->removeListener (this);
}

void ButtonLAF::setButtonSize (float width, float height)
{
    buttonWidth = width;
    buttonHeight = height;
}

void ButtonLAF::setTheme (PhosphorTheme* newTheme)
{
    theme = newTheme;
    // A null theme also drops the typeface taken from the one before.
    setDefaultSansSerifTypeface (theme != nullptr ? theme->getTypeface() : nullptr);
}

void ButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // True at the first paint and whenever a different button is drawn; only the latest one is
    // followed.
    if (target.getComponent() != &button)
    {
        if (target != nullptr)
            target->removeListener (this);

        button.addListener (this);
        target = &button;
    }

    // A pixel is left free on each side so that the outline, centred on the edge, is not clipped:
    // a 100 by 30 button gets a 98 by 28 box. The lower bound keeps a button under two pixels from
    // giving a negative size.
    const auto w = juce::jmax (0.0f, (float) button.getWidth() - 2.0f);
    const auto h = juce::jmax (0.0f, (float) button.getHeight() - 2.0f);
    const juce::Rectangle<float> area (1.0f, 1.0f, w, h);

    const auto on = useMouseDownState ? button.isMouseButtonDown() : button.getToggleState();
    const auto opacity = button.isEnabled() ? 1.0f : 0.4f;
    const auto accent = theme != nullptr ? theme->colourAt (0.85f) : juce::Colours::white;
    const auto background = theme != nullptr ? theme->getBackgroundColour() : juce::Colours::black;
    const auto outlineAt = [this, opacity] (float level)
    { return (theme != nullptr ? theme->colourAt (level) : juce::Colours::white).withAlpha (opacity); };

    // When the toggle state is the source, holding the mouse previews the result: an off button
    // looks active while pressed, an on button inactive.
    const auto active = on != down;
    const auto cornerSize = buttonHeight * 0.12f;
    juce::Colour outline, content;

    if (active)
    {
        g.setColour (accent.withAlpha (0.85f * opacity));
        g.fillRoundedRectangle (area, cornerSize);
        outline = outlineAt (0.85f);
        // The box is now filled with the accent, so the content switches to the background colour
        // to stay readable.
        content = background.withAlpha (opacity);
    }
    else if (highlighted)
    {
        g.setColour (accent.withAlpha (0.3f * opacity));
        g.fillRoundedRectangle (area, cornerSize);
        outline = outlineAt (0.7f);
        content = accent.withAlpha (opacity);
    }
    else
    {
        outline = outlineAt (0.18f);
        content = accent.withAlpha (opacity);
    }

    g.setColour (outline);
    g.drawRoundedRectangle (area, cornerSize, 1.0f);

    if (style == text)
    {
        // A buttonHeight of 40 gives 22 point text; below about 18 the minimum of 10 takes over.
        const juce::Font plain (juce::jmax (10.0f, buttonHeight * 0.55f));
        // One of these buttons shows the preset's name, which may hold any character.
        g.setFont (theme != nullptr ? theme->forUserText (plain) : plain);
        g.setColour (content);
        // reduced() never gives a negative size.
        SymbolGlyphs::drawFittedText (g, button.getButtonText(), area.toNearestInt().reduced (2),
                                      juce::Justification::centred);
    }
    else
    {
        drawGlyph (g, area, content, style);
    }
}

void ButtonLAF::drawGlyph (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                           int glyphStyle) const
{
    if (glyphStyle != previousArrow && glyphStyle != nextArrow)
        return;

    const auto cx = area.getX() + area.getWidth() / 2.0f;
    const auto cy = area.getY() + area.getHeight() / 2.0f;
    const auto shortSide = juce::jmin (area.getWidth(), area.getHeight());
    const auto s = shortSide * 0.3f;
    // The sign mirrors one shape. In a 40 by 20 area at the origin s is 6, so the previous arrow
    // runs (23, 4), (17, 10), (23, 16) and the next arrow (17, 4), (23, 10), (17, 16).
    const auto direction = glyphStyle == previousArrow ? 1.0f : -1.0f;

    // The tip lies half a size beyond the centre, the open ends half a size behind it.
    juce::Path chevron;
    chevron.startNewSubPath (cx + direction * s / 2.0f, cy - s);
    chevron.lineTo (cx - direction * s / 2.0f, cy);
    chevron.lineTo (cx + direction * s / 2.0f, cy + s);

    g.setColour (colour);
    g.strokePath (chevron,
                  juce::PathStrokeType (juce::jmax (1.0f, shortSide * 0.1f), juce::PathStrokeType::curved,
                                        juce::PathStrokeType::rounded));
}

void ButtonLAF::buttonClicked (juce::Button* button)
{
    // The toggle state has already changed when this is called, so a click that switched the
    // button off starts no flash.
    if (button != nullptr && button == target.getComponent() && button->getToggleState())
    {
        stopTimer (flashTimerId);
        startTimer (flashTimerId, flashMs);
    }
}

void ButtonLAF::timerCallback (int timerID)
{
    if (timerID != flashTimerId)
        return;

    // The timer repeats until stopped; this makes it fire once per flash.
    stopTimer (flashTimerId);

    // The button may have been deleted while the timer ran.
    if (target != nullptr)
    {
        target->setToggleState (false, juce::dontSendNotification);
        target->repaint();
    }
}
} // namespace LAFs

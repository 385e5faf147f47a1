#pragma once

#include "theme/PhosphorTheme.h"

namespace LAFs
{
/** The look of every preset-browser button (a ToggleButton that toggles on click), and its
    "flash": a click that turns the button on is followed flashMs later by switching it off
    again, silently. One instance per button; it becomes that button's listener the first
    time it draws it.

    Styles: text (the button's text, fitted on one line), or a chevron pointing left
    (previous preset) or right (next preset). Drawing uses buttonHeight, as last laid out,
    for the corner size and the text height, not the component's own height.

    The Component base is never shown and paints nothing. Message thread only.
*/
class ButtonLAF : public juce::Component,
                  public juce::LookAndFeel_V4,
                  public juce::MultiTimer,
                  public juce::Button::Listener
{
public:
    enum Style
    {
        previousArrow = 21,
        nextArrow = 22,
        text = 33
    };

    static constexpr int flashTimerId = 3;

    explicit ButtonLAF (int style);
    ~ButtonLAF() override;

    /** Called by the owner's layout after it has placed the button. */
    void setButtonSize (float width, float height);

    /** The shared theme, or null (then white on black); its typeface becomes this look's
        default sans-serif one. */
    void setTheme (PhosphorTheme* newTheme);

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    /** The chevron of a previous or next style in the area; other styles draw nothing. */
    void drawGlyph (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                    int glyphStyle) const;

    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button* button) override;

    const int style;
    /** Draws the arrows from the mouse being held on them instead of their toggle state. */
    bool useMouseDownState = false;
    PhosphorTheme* theme = nullptr;
    float buttonWidth = 90.0f;
    float buttonHeight = 90.0f;
    int flashMs = 100;

private:
    juce::Component::SafePointer<juce::Button> target;

    JUCE_DECLARE_NON_COPYABLE (ButtonLAF)
};
} // namespace LAFs

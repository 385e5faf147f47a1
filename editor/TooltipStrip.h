#pragma once

#include "theme/PhosphorTheme.h"

/** The one-line help band at the bottom of the editor. Controls send a hover text on mouse
    enter and an empty text on exit; the strip shows the text, or the product's description
    while no control speaks. It paints no background of its own. */
class TooltipStrip : public juce::Component, public PhosphorTheme::Listener
{
public:
    explicit TooltipStrip (PhosphorTheme& theme);
    ~TooltipStrip() override;

    /** Shows the text, or the default description for an empty one; always repaints. */
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics& g) override;
    void themeChanged() override;

private:
    PhosphorTheme* theme;
    juce::String defaultText;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipStrip)
};

#pragma once

#include "theme/PhosphorTheme.h"

/** The editor's look-and-feel: the framework widgets in the theme's colours and typeface, a
    centre-zero horizontal slider (the brightness control) and the knob dial.

    JUCE resolves a font with the default sans-serif name through the global default
    look-and-feel, which other plug-in instances share. So this class changes nothing
    global: it hands out the theme's typeface itself, from getTypefaceForFont and from each
    font it gives the framework widgets (labels, buttons, combo boxes, menus, slider pop-ups,
    alert windows). Call applyTheme after every change of the theme's type or offset.
*/
class PhosphorLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit PhosphorLookAndFeel (PhosphorTheme& theme);

    /** Sets the colour ids from the theme and makes its typeface the default one. */
    void applyTheme();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getLabelFont (juce::Label& label) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getSliderPopupFont (juce::Slider& slider) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                           juce::Slider& slider) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    PhosphorTheme* theme;
};

#pragma once

#include "theme/PhosphorTheme.h"

#include <functional>

/** A small vertical slider for SKY tau, the sky reference's smoothing time (0.3 to 3 s),
    with its own caption, scale and readout. The utility row owns one but never shows it: the
    editor only sets its value from the stored preference. */
class SkyTauSlider : public juce::Component, public PhosphorTheme::Listener
{
public:
    SkyTauSlider (PhosphorTheme& theme, float initialValue);
    ~SkyTauSlider() override;

    /** Shows a value without telling onSkyTauChanged; the slider clamps and snaps it. */
    void setTauValue (float seconds);
    float getTauValue() const { return (float) slider.getValue(); }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged() override;

    std::function<void (float)> onSkyTauChanged;
    std::function<void (const juce::String&)> onHoverText;

private:
    PhosphorTheme* theme;

public:
    juce::Slider slider;

private:
    float defaultValue;

    void applyThemeToSlider();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkyTauSlider)
};

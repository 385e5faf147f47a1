#pragma once

#include "editor/GRStrip.h"
#include "editor/InputMeter.h"
#include "editor/LoudnessPanel.h"

/** The middle band of the editor: the input meter, the gain-reduction strip and the
    loudness panel side by side. A plain container; the editor reaches the three meters
    through it to install their data sources and callbacks. */
class MeteringRegion : public juce::Component, public PhosphorTheme::Listener
{
public:
    explicit MeteringRegion (PhosphorTheme* theme);
    ~MeteringRegion() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged() override;

    /** Gives each of the three meters a copy of the hover-text callback. */
    void setOnHoverText (std::function<void (const juce::String&)> callback);

    static constexpr int inputMeterWidth = 80;
    static constexpr int gap = 8;
    static constexpr int panelWidth = 200;

    PhosphorTheme* theme;
    InputMeter inputMeter;
    GRStrip grStrip;
    LoudnessPanel loudnessPanel;

private:
    JUCE_DECLARE_NON_COPYABLE (MeteringRegion)
};

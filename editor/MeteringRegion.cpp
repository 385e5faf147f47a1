/*
 * Lays three meters out in one band and fills the background behind them. The theme pointer is
 * borrowed: it is dereferenced in the constructor, in every paint and in the destructor, so the
 * theme must outlive this component.
 */
#include "editor/MeteringRegion.h"

MeteringRegion::MeteringRegion (PhosphorTheme* themeToUse)
    : theme (themeToUse)
    , inputMeter (themeToUse)
    , grStrip (themeToUse)
    , loudnessPanel (themeToUse)
{
    theme->addListener (this);
    addAndMakeVisible (inputMeter);
    addAndMakeVisible (grStrip);
    addAndMakeVisible (loudnessPanel);
}

MeteringRegion::~MeteringRegion()
{
    theme->removeListener (this);
}

void MeteringRegion::paint (juce::Graphics& g)
{
    g.fillAll (theme->getBackgroundColour());
}

void MeteringRegion::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Each piece takes at most what is left: a narrow region starves the strip first.
    const auto inputWidth = std::min (w, inputMeterWidth);
    inputMeter.setBounds (0, 0, inputWidth, h);

    auto remaining = w - inputWidth;
    const auto firstGap = std::min (remaining, gap);
    const auto x = inputWidth + firstGap;
    remaining -= firstGap;

    const auto loudnessWidth = std::min (remaining, panelWidth);
    // Right-aligned in what remains. At w = 760 the input meter takes 0 to 80, this panel 560 to
    // 760 and the strip 88 to 552. At w = 250 the panel shrinks to 162 and the strip gets width 0.
    loudnessPanel.setBounds (x + remaining - loudnessWidth, 0, loudnessWidth, h);
    remaining -= loudnessWidth;

    remaining -= std::min (remaining, gap);
    grStrip.setBounds (x, 0, remaining, h);
}

void MeteringRegion::themeChanged()
{
    repaint();
}

void MeteringRegion::setOnHoverText (std::function<void (const juce::String&)> callback)
{
    inputMeter.onHoverText = callback;
    grStrip.onHoverText = callback;
    loudnessPanel.onHoverText = std::move (callback);
}

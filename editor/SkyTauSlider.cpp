/*
 * Wraps a framework slider and draws a caption, a scale and a readout around it. A user's change
 * runs the slider's callback, which passes the value to onSkyTauChanged and repaints; setTauValue
 * bypasses that callback. Theme changes arrive through the listener registered from constructor to
 * destructor, so the theme must outlive this component.
 */
#include "editor/SkyTauSlider.h"

#include "editor/EditorTexts.h"
#include "theme/SymbolGlyphs.h"

#include <cmath>

namespace
{
constexpr double minimumSeconds = 0.3;
constexpr double maximumSeconds = 3.0;
} // namespace

SkyTauSlider::SkyTauSlider (PhosphorTheme& t, float initialValue)
    : theme (&t)
    , defaultValue (initialValue)
{
    theme->addListener (this);

    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setRange (minimumSeconds, maximumSeconds, 0.01);
    slider.setValue (initialValue, juce::dontSendNotification);
    // A double-click or an Alt-click returns to the initial value.
    slider.setDoubleClickReturnValue (true, initialValue, juce::ModifierKeys::altModifier);
    applyThemeToSlider();
    // The readout is painted by this component, not by the slider, so each change needs a repaint
    // here.
    slider.onValueChange = [this]
    {
        if (onSkyTauChanged)
            onSkyTauChanged ((float) slider.getValue());

        repaint();
    };
    addAndMakeVisible (slider);
}

SkyTauSlider::~SkyTauSlider()
{
    theme->removeListener (this);
}

void SkyTauSlider::setTauValue (float seconds)
{
    // Without a notification onValueChange does not run, so the repaint below has to refresh the
    // readout.
    slider.setValue (seconds, juce::dontSendNotification);
    repaint();
}

// The slider keeps its own copies of these colours, so they are set again at every theme change.
void SkyTauSlider::applyThemeToSlider()
{
    slider.setColour (juce::Slider::thumbColourId, theme->colourAt (0.7f));
    slider.setColour (juce::Slider::trackColourId, theme->colourAt (0.18f));
    slider.setColour (juce::Slider::backgroundColourId, theme->colourAt (0.18f));
}

void SkyTauSlider::mouseEnter (const juce::MouseEvent&)
{
    if (onHoverText)
        onHoverText (EditorTexts::SkyTau::hover);
}

void SkyTauSlider::mouseExit (const juce::MouseEvent&)
{
    if (onHoverText)
        onHoverText ({});
}

void SkyTauSlider::themeChanged()
{
    applyThemeToSlider();
    repaint();
}

void SkyTauSlider::resized()
{
    // 14 pixels on the left for the caption, 18 on the right for the scale, 2 above and 16
    // below (2 and the readout's 14).
    const auto w = getWidth();
    const auto h = getHeight();
    const auto x = juce::jmin (w, 14);
    // At 60 x 100 the slider gets x 14, width 28 and height 82; the limits keep a tiny component
    // from giving negative sizes.
    slider.setBounds (x, 2, juce::jmax (0, w - x - 18), juce::jmax (0, juce::jmax (0, h - 4) - 14));
}

void SkyTauSlider::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto value = (float) slider.getValue();
    // How far from the default, as a share of the whole range: the readout brightens with it.
    const auto distance = std::abs (value - defaultValue) / (float) (maximumSeconds - minimumSeconds);

    {
        // Confines the rotation to the caption; without it the scale and the readout would be
        // turned too.
        const juce::Graphics::ScopedSaveState state (g);
        g.setColour (theme->colourAt (0.3f));
        g.setFont (theme->fontOfSize (9.0f));
        g.addTransform (
            juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 7.0f, (float) (h / 2)));
        // The 40 x 12 box is centred on the pivot (7, h / 2), so after the quarter turn it covers
        // x 1 to 13, inside the caption's 14 pixels.
        SymbolGlyphs::drawText (g, EditorTexts::SkyTau::caption,
                                { -13.0f, (float) (h / 2) - 6.0f, 40.0f, 12.0f },
                                juce::Justification::centred);
    }

    g.setColour (theme->colourAt (0.3f));
    g.setFont (theme->fontOfSize (8.0f));
    g.drawText (EditorTexts::SkyTau::scaleTop, juce::Rectangle<float> ((float) w - 18.0f, 2.0f, 18.0f, 10.0f),
                juce::Justification::centredLeft, true);
    // The box ends at h - 16, level with the slider's lower edge.
    g.drawText (EditorTexts::SkyTau::scaleBottom,
                juce::Rectangle<float> ((float) w - 18.0f, (float) h - 26.0f, 18.0f, 10.0f),
                juce::Justification::centredLeft, true);

    const auto readoutHeight = juce::jmin (h, 14);
    // 0.3 at the default, up to 0.7 when the value is a whole range away.
    g.setColour (theme->colourAt (0.3f + 0.4f * distance));
    g.setFont (theme->fontOfSize (9.0f));
    g.drawText (juce::String (value, 1) + EditorTexts::SkyTau::secondsSuffix,
                juce::Rectangle<float> (14.0f, (float) (h - readoutHeight), (float) juce::jmax (0, w - 32),
                                        (float) readoutHeight),
                juce::Justification::centred, true);
}

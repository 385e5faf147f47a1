/*
 * Turns the theme into what the framework widgets ask for: stored colours, fonts and slider
 * drawing. The colour ids hold copies taken in applyTheme, so they go stale until it runs again,
 * whereas the fonts and the two slider methods read the theme at each call. Most font methods let
 * the base class choose and then pass the result through the theme's withThemeTypeface. The theme
 * is not owned and must stay alive as long as this object is used.
 */
#include "editor/PhosphorLookAndFeel.h"

PhosphorLookAndFeel::PhosphorLookAndFeel (PhosphorTheme& t)
    : theme (&t)
{
    applyTheme();
}

void PhosphorLookAndFeel::applyTheme()
{
    const auto background = theme->getBackgroundColour();

    setColour (juce::ResizableWindow::backgroundColourId, background);
    setColour (juce::DocumentWindow::textColourId, theme->colourAt (0.7f));
    setColour (juce::Label::textColourId, theme->colourAt (0.7f));
    setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::TextButton::buttonColourId, background);
    setColour (juce::TextButton::textColourOffId, theme->colourAt (0.7f));
    setColour (juce::TextButton::textColourOnId, theme->colourAt (0.85f));
    setColour (juce::Slider::textBoxTextColourId, theme->colourAt (0.7f));
    setColour (juce::Slider::textBoxBackgroundColourId, background);
    setColour (juce::Slider::textBoxOutlineColourId, theme->colourAt (0.3f));

    // Sets the typeface on this object alone; the shared default look-and-feel is not touched.
    setDefaultSansSerifTypeface (theme->getTypeface());
}

juce::Typeface::Ptr PhosphorLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Just the default sans-serif name is redirected; a font that names another typeface is
    // resolved by the base class.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        return theme->getTypeface();

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

juce::Font PhosphorLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    // The size is fixed, whatever the height of the button.
    return theme->fontOfSize (12.0f);
}

juce::Font PhosphorLookAndFeel::getLabelFont (juce::Label& label)
{
    return theme->withThemeTypeface (juce::LookAndFeel_V4::getLabelFont (label));
}

juce::Font PhosphorLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return theme->withThemeTypeface (juce::LookAndFeel_V4::getComboBoxFont (box));
}

juce::Font PhosphorLookAndFeel::getPopupMenuFont()
{
    return theme->withThemeTypeface (juce::LookAndFeel_V4::getPopupMenuFont());
}

juce::Font PhosphorLookAndFeel::getSliderPopupFont (juce::Slider& slider)
{
    return theme->withThemeTypeface (juce::LookAndFeel_V4::getSliderPopupFont (slider));
}

juce::Font PhosphorLookAndFeel::getAlertWindowTitleFont()
{
    return theme->withThemeTypeface (juce::LookAndFeel_V4::getAlertWindowTitleFont());
}

juce::Font PhosphorLookAndFeel::getAlertWindowMessageFont()
{
    return theme->withThemeTypeface (juce::LookAndFeel_V4::getAlertWindowMessageFont());
}

juce::Font PhosphorLookAndFeel::getAlertWindowFont()
{
    return theme->withThemeTypeface (juce::LookAndFeel_V4::getAlertWindowFont());
}

void PhosphorLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPos, float minSliderPos, float maxSliderPos,
                                            juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The centre-zero drawing fits the plain horizontal style alone, so vertical, bar and
    // multi-thumb styles go to the base class.
    if (style != juce::Slider::LinearHorizontal)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                                style, slider);
        return;
    }

    const auto left = (float) x;
    const auto right = (float) (x + width);
    const auto cy = (float) y + (float) height * 0.5f;
    // The middle of the track is the zero of the bipolar range.
    const auto cx = (left + right) * 0.5f;

    g.setColour (theme->colourAt (0.3f));
    g.drawLine (left, cy, right, cy, 1.0f);

    // Ordering the two ends lets the fill grow either way from the centre: on a track from 0 to
    // 100, position 75 fills 50 to 75 and position 25 fills 25 to 50.
    const auto lo = juce::jmin (sliderPos, cx);
    const auto hi = juce::jmax (sliderPos, cx);

    // Within half a pixel of the centre there is no fill, and only the tick and thumb show.
    if (hi - lo > 0.5f)
    {
        g.setColour (theme->colourAt (0.7f));
        g.drawLine (lo, cy, hi, cy, 1.5f);
    }

    // Drawn after the fill, so that the centre tick stays visible where the fill begins.
    g.setColour (theme->colourAt (0.4f));
    g.drawLine (cx, cy - 2.5f, cx, cy + 2.5f, 1.0f);

    g.setColour (theme->colourAt (0.85f));
    const auto barHeight = (float) height - 2.0f;
    g.fillRect (juce::Rectangle<float> (sliderPos - 0.75f, cy - barHeight * 0.5f, 1.5f, barHeight));
    // The thumb is a thin full-height bar with a wider block over it. At height 20 the bar is 18
    // high and the block 8; at height 8 both are 6.
    const auto thumbHeight = juce::jmin (barHeight, 8.0f);
    g.fillRect (juce::Rectangle<float> (sliderPos - 2.5f, cy - thumbHeight * 0.5f, 5.0f, thumbHeight));
}

void PhosphorLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                            juce::Slider&)
{
    // sliderPos is a proportion from 0 to 1. With the knob's sweep of 210 to 510 degrees, 0.5
    // gives 360, which points straight up.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto r = (float) juce::jmin (width, height) * 0.5f;
    const auto cx = (float) x + (float) width * 0.5f;
    const auto cy = (float) y + (float) height * 0.5f;
    // The inset leaves room for the strokes, which extend up to 1.5 pixels outside this radius. A
    // 55-pixel dial has r = 27.5 and a radius of 23.5, with a hub dot of radius 3.3; the dot stops
    // growing at 4.
    const auto radius = r - 4.0f;
    const auto dotRadius = juce::jmin (r * 0.12f, 4.0f);
    const juce::PathStrokeType arcStroke (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path ring;
    ring.addEllipse (cx - radius, cy - radius, radius * 2.0f, radius * 2.0f);
    g.setColour (theme->colourAt (0.18f));
    g.strokePath (ring, juce::PathStrokeType (2.0f));

    // The order of drawing matters: the track covers the faint ring along the sweep, leaving the
    // ring bare in the gap at the bottom, and the value arc then covers the track up to the
    // current angle.
    juce::Path track;
    track.addCentredArc (cx, cy, radius, radius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (theme->colourAt (0.3f));
    g.strokePath (track, arcStroke);

    juce::Path value;
    value.addCentredArc (cx, cy, radius, radius, 0.0f, rotaryStartAngle, angle, true);
    g.setColour (theme->colourAt (0.7f));
    g.strokePath (value, arcStroke);

    g.setColour (theme->colourAt (0.85f));
    // Angles run clockwise from twelve o'clock and y grows downwards, hence sine for x and minus
    // cosine for y.
    g.drawLine (cx, cy, cx + radius * std::sin (angle), cy - radius * std::cos (angle), 2.0f);
    g.fillEllipse (cx - dotRadius, cy - dotRadius, dotRadius * 2.0f, dotRadius * 2.0f);
}

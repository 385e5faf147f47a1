/*
 * Paints the knob from the slider position, the bounds and the theme type: outer ring, inner
 * circle, value arc, tick, pointer and centre dot, later shapes over earlier ones. One of two
 * constant palettes is picked at paint time, so a repaint is enough after a theme switch. Lengths
 * are in design units, multiplied by one scale factor.
 */
#include "editor/TrimKnobLookAndFeel.h"

namespace
{
struct TrimPalette
{
    juce::uint32 ringSoft, ringSharp, innerCircle, arcGlow, arcCore, tickAndPointer, centreDot;
};

constexpr TrimPalette greenTrim{ 0x4C3AB03A, 0xD93AB03A, 0xBF2A9A2A, 0x4C4CC04C,
                                 0xCCA8F0A8, 0xFFA8F0A8, 0xE6A8F0A8 };
constexpr TrimPalette amberTrim{ 0x4CC49020, 0xD9C49020, 0xBFA87618, 0x4CD4951C,
                                 0xCCFFD181, 0xFFFFD181, 0xE6FFD181 };

void strokeCircle (juce::Graphics& g, float cx, float cy, float radius, float thickness)
{
    g.drawEllipse (cx - radius, cy - radius, radius * 2.0f, radius * 2.0f, thickness);
}
} // namespace

TrimKnobLookAndFeel::TrimKnobLookAndFeel (PhosphorTheme& t)
    : theme (&t)
{
}

void TrimKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPos, float, float, juce::Slider&)
{
    const auto& palette = theme->type == PhosphorThemeType::p1Green ? greenTrim : amberTrim;

    // The largest centred square: bounds of 100 x 56 at x = 0 give side 56, s = 1 and ox = 22.
    const auto side = (float) juce::jmin (width, height);
    const auto s = side / 56.0f;
    const auto ox = (float) x + ((float) width - side) * 0.5f;
    const auto oy = (float) y + ((float) height - side) * 0.5f;
    const auto cx = ox + 28.0f * s;
    const auto cy = oy + 28.0f * s;

    // 0..1 becomes -135..135 degrees clockwise from the top: 0.75 gives 67.5 degrees, about 1.18
    // radians.
    const auto degrees = (sliderPos - 0.5f) * 270.0f;
    const auto angle = degrees * 0.01745329f;
    const juce::PathStrokeType::JointStyle curved = juce::PathStrokeType::curved;
    const juce::PathStrokeType::EndCapStyle rounded = juce::PathStrokeType::rounded;

    g.setColour (juce::Colour (palette.ringSoft));
    // The floors here and below keep strokes visible on tiny knobs: at s = 0.3 this width would be
    // 0.75, and is held at 1.
    strokeCircle (g, cx, cy, 23.0f * s, juce::jmax (2.5f * s, 1.0f));
    g.setColour (juce::Colour (palette.ringSharp));
    strokeCircle (g, cx, cy, 23.0f * s, juce::jmax (s, 0.8f));

    // The inner circle and the pointer's far end sit 0.7 design units right of and below
    // the centre, as if lit from the top left.
    g.setColour (juce::Colour (palette.innerCircle));
    strokeCircle (g, ox + 28.7f * s, oy + 28.7f * s, 19.5f * s, juce::jmax (0.8f * s, 0.7f));

    // Around the middle position the arc is left out, since rounded caps would turn even a
    // near-zero sweep into a blob.
    if (std::abs (degrees) > 0.5f)
    {
        juce::Path arc;
        // A negative angle sweeps anticlockwise from the top. Radius 21.25 lies midway between the
        // ring's 23 and the inner circle's 19.5, and 28.35 midway between their centres.
        arc.addCentredArc (ox + 28.35f * s, oy + 28.35f * s, 21.25f * s, 21.25f * s, 0.0f, 0.0f, angle, true);
        g.setColour (juce::Colour (palette.arcGlow));
        g.strokePath (arc, juce::PathStrokeType (juce::jmax (4.5f * s, 1.5f), curved, rounded));
        g.setColour (juce::Colour (palette.arcCore));
        g.strokePath (arc, juce::PathStrokeType (juce::jmax (2.0f * s, 1.0f), curved, rounded));
    }

    g.setColour (juce::Colour (palette.tickAndPointer));
    g.drawLine (cx, oy + 3.5f * s, cx, oy + 7.0f * s, juce::jmax (1.4f * s, 1.0f));

    juce::Path pointer;
    pointer.startNewSubPath (cx, cy);
    pointer.lineTo (ox + 28.7f * s + 19.5f * s * std::sin (angle),
                    oy + 28.7f * s - 19.5f * s * std::cos (angle));
    g.strokePath (pointer, juce::PathStrokeType (juce::jmax (1.5f * s, 1.0f), curved, rounded));

    g.setColour (juce::Colour (palette.centreDot));
    const auto dot = juce::jmax (1.6f * s, 0.8f);
    g.fillEllipse (cx - dot, cy - dot, dot * 2.0f, dot * 2.0f);
}

/*
 * Draws sliders through the two look-and-feels into off-screen images and checks pixels, fonts and
 * colour ids against the theme that supplies them. The paint helpers call the draw methods
 * directly with a throwaway slider, so position and angles come from the test and not from a
 * slider's value. Exact colour matches measure shapes that cover whole pixels, while tolerant
 * matches serve the curved and slanted parts. Expected colours are mostly read from the same theme
 * object the look was built on, so a theme change must come before both the drawing and the
 * expectation.
 */
#include "editor/PhosphorLookAndFeel.h"
#include "editor/TrimKnobLookAndFeel.h"
#include "tests/support/ComponentRendering.h"

#include <gtest/gtest.h>

namespace
{
using ComponentRendering::coloursClose;

// Pixels exactly of the colour, i.e. wholly covered by a shape of that colour.
auto exactly (juce::Colour colour)
{
    // The colour is captured by value, so the predicate stays valid after this function has
    // returned.
    return [colour] (juce::Colour c) { return c == colour; };
}

// sliderPos is a pixel coordinate between 0 and width, as drawLinearSlider takes it, not a
// proportion: 20.5 means the middle of column 20.
juce::Image paintLinear (PhosphorLookAndFeel& lnf, int width, int height, float sliderPos,
                         juce::Slider::SliderStyle style = juce::Slider::LinearHorizontal)
{
    juce::Slider slider;
    return ComponentRendering::paint (
        width, height, lnf.theme->getBackgroundColour(),
        [&] (juce::Graphics& g)
        { lnf.drawLinearSlider (g, 0, 0, width, height, sliderPos, 0.0f, (float) width, style, slider); });
}

// Here sliderPos is a proportion from 0 to 1, unlike in paintLinear. The background is a parameter
// because the trim knob tests paint on black instead of the theme's background.
juce::Image paintRotary (juce::LookAndFeel_V4& lnf, juce::Colour background, int size, float sliderPos,
                         float startAngle, float endAngle)
{
    juce::Slider slider;
    return ComponentRendering::paint (
        size, size, background,
        [&] (juce::Graphics& g)
        { lnf.drawRotarySlider (g, 0, 0, size, size, sliderPos, startAngle, endAngle, slider); });
}

// Angles run clockwise from twelve o'clock in radians: 7/6 pi is 210 degrees and 17/6 pi is 510, a
// sweep of 300 degrees. The end lies beyond a full turn so that it stays larger than the start,
// and the middle value falls on 360 degrees, straight up.
constexpr float knobStart = juce::MathConstants<float>::pi * 7.0f / 6.0f;
constexpr float knobEnd = juce::MathConstants<float>::pi * 17.0f / 6.0f;
} // namespace

TEST (PhosphorLookAndFeel, TextButtonFontIsTheTwelveUnitThemeFontForAnyButton)
{
    PhosphorTheme theme;
    PhosphorLookAndFeel lnf (theme);
    juce::TextButton button;

    const auto small = lnf.getTextButtonFont (button, 10);
    const auto large = lnf.getTextButtonFont (button, 60);

    // The product is about 16.28, and it must not depend on the button height of 10 or 60 passed
    // above.
    EXPECT_FLOAT_EQ (small.getHeight(), 12.0f * 1.15f * 1.18f);
    EXPECT_FLOAT_EQ (large.getHeight(), small.getHeight());
    EXPECT_EQ (large.getTypefacePtr()->getName(), "VT323");
}

TEST (PhosphorLookAndFeel, ApplyThemeFollowsTypeAndOffsetWithoutTouchingTheGlobalLook)
{
    PhosphorTheme theme;
    PhosphorLookAndFeel lnf (theme);
    // Taken before the theme changes, so that the comparison at the end can show a leak into the
    // default look.
    const auto globalFace =
        juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont (juce::Font (12.0f));

    theme.setThemeType (PhosphorThemeType::p1Green);
    theme.setIntensityOffset (-0.4f);
    // The setters come first because the colours expected below are read from the theme after the
    // change, and applyTheme has to bring the look's colour ids to that same state.
    lnf.applyTheme();

    EXPECT_EQ (lnf.getTypefaceForFont (juce::Font (12.0f))->getName(), "Share Tech Mono");
    EXPECT_EQ (lnf.findColour (juce::Label::textColourId), theme.colourAt (0.7f));
    EXPECT_EQ (lnf.findColour (juce::TextButton::textColourOnId), theme.colourAt (0.85f));
    EXPECT_EQ (lnf.findColour (juce::Slider::textBoxOutlineColourId), theme.colourAt (0.3f));
    // The background is compared with a fixed colour, so it stays the same although the intensity
    // offset is -0.4.
    EXPECT_EQ (lnf.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xFF020802));
    EXPECT_EQ (lnf.findColour (juce::Label::backgroundColourId), juce::Colour (0x00000000));

    // Framework widgets get the theme's typeface from the fonts this look hands out.
    juce::Label label ("label", "TEXT");
    EXPECT_EQ (lnf.getLabelFont (label).getTypefacePtr()->getName(), "Share Tech Mono");
    EXPECT_EQ (lnf.getPopupMenuFont().getTypefacePtr()->getName(), "Share Tech Mono");

    // Another plug-in instance's editor still sees the global default.
    const auto globalAfter =
        juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont (juce::Font (12.0f));
    EXPECT_EQ (globalAfter->getName(), globalFace->getName());
}

TEST (PhosphorLookAndFeel, LinearSliderBarAndThumbFollowTheSliderHeight)
{
    // barHeight is the height of the box around all thumb-coloured pixels, and thumbHeight counts
    // the rows in which the wide thumb is present.
    struct Case
    {
        int height;
        int barHeight;
        int thumbHeight;
    };

    PhosphorTheme theme;
    PhosphorLookAndFeel lnf (theme);
    const auto thumbColour = theme.colourAt (0.85f);

    // The bar is the slider height less one pixel at the top and bottom: 6 gives 4 and 30 gives
    // 28. The thumb is 8 high, but in the low slider it is limited to the bar's 4.
    for (const auto c : { Case{ 6, 4, 4 }, Case{ 30, 28, 8 } })
    {
        // At x.5 the 5-wide thumb and the 1.5-wide bar cover whole pixels.
        const auto image = paintLinear (lnf, 100, c.height, 20.5f);
        const auto bounds = ComponentRendering::boundsOfPixels (image, exactly (thumbColour));

        // The thumb spans 20.5 - 2.5 = 18 to 23, which gives x and width. The bar, being taller or
        // equal, gives y and height.
        EXPECT_EQ (bounds, juce::Rectangle<int> (18, 1, 5, c.barHeight)) << "height " << c.height;

        int thumbRows = 0;
        // The bar reaches from 19.75 to 21.25 and fully covers only column 20, so a row with the
        // bar alone has one exact pixel and a row with the thumb has five.
        for (int y = 0; y < c.height; ++y)
            if (ComponentRendering::countPixels (image, exactly (thumbColour), { 0, y, 100, 1 }) == 5)
                ++thumbRows;

        EXPECT_EQ (thumbRows, c.thumbHeight) << "height " << c.height;
    }
}

TEST (PhosphorLookAndFeel, LinearSliderDrawsTheValueSpanOnlyAwayFromTheCentre)
{
    PhosphorTheme theme;
    PhosphorLookAndFeel lnf (theme);
    const auto span = theme.colourAt (0.7f);
    const auto track = theme.colourAt (0.3f);

    // Height 7 puts the track's centre line on a pixel's middle.
    const auto centred = paintLinear (lnf, 101, 7, 50.6f);
    // The centre of 101 pixels is 50.5. A position of 50.6 is off by only 0.1, which must still
    // count as centred and draw no span.
    EXPECT_EQ (ComponentRendering::countPixels (centred, exactly (span)), 0);
    EXPECT_GT (ComponentRendering::countPixels (centred, exactly (track), { 0, 3, 40, 1 }), 35);

    const auto left = paintLinear (lnf, 101, 7, 20.5f);
    EXPECT_EQ (ComponentRendering::boundsOfPixels (left, exactly (span)).getY(), 3);
    // The thumb ends at column 23, so columns 24 to 48 lie between it and the centre. All 25 must
    // have the span colour, which rules out gaps.
    EXPECT_GE (ComponentRendering::countPixels (left, exactly (span), { 24, 3, 25, 1 }), 25);
    // Nothing may be drawn on the far side of the centre, here columns 60 to 100.
    EXPECT_EQ (ComponentRendering::countPixels (left, exactly (span), { 60, 0, 41, 7 }), 0);
}

TEST (PhosphorLookAndFeel, VerticalLinearSliderIsTheFrameworkOne)
{
    PhosphorTheme theme;
    PhosphorLookAndFeel phosphor (theme);
    juce::LookAndFeel_V4 plain;

    // One slider with one value and size is rendered under both looks, so a differing pixel can
    // only come from the look. This covers the colours too: a theme colour reaching the vertical
    // slider would fail the test.
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.3);
    slider.setBounds (0, 0, 30, 120);

    slider.setLookAndFeel (&plain);
    const auto expected = ComponentRendering::render (slider);
    slider.setLookAndFeel (&phosphor);
    const auto actual = ComponentRendering::render (slider);
    slider.setLookAndFeel (nullptr);

    EXPECT_EQ (ComponentRendering::countPixels (expected, [] (juce::Colour c) { return c.getAlpha() > 0; }),
               ComponentRendering::countPixels (actual, [] (juce::Colour c) { return c.getAlpha() > 0; }));

    int differing = 0;
    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
            if (expected.getPixelAt (x, y) != actual.getPixelAt (x, y))
                ++differing;

    EXPECT_EQ (differing, 0);
}

TEST (PhosphorLookAndFeel, RotaryPointerAndArcFollowTheValue)
{
    PhosphorTheme theme;
    PhosphorLookAndFeel lnf (theme);
    const auto background = theme.getBackgroundColour();
    const auto pointer = theme.colourAt (0.85f);
    const auto valueArc = theme.colourAt (0.7f);
    constexpr int size = 80;
    const float centre = size * 0.5f;
    // With size 80 the centre is 40 and the radius 36.
    const float radius = centre - 4.0f;

    const auto near = [] (juce::Colour colour)
    { return [colour] (juce::Colour c) { return coloursClose (c, colour, 6); }; };

    for (const auto pos : { 0.0f, 0.5f, 1.0f })
    {
        const auto image = paintRotary (lnf, background, size, pos, knobStart, knobEnd);
        ComponentRendering::savePng (image, "rotary-amber-" + juce::String (pos, 1));

        const auto angle = knobStart + pos * (knobEnd - knobStart);
        // Samples a point on the pointer's line. Sine gives x and negative cosine gives y because
        // the angle starts at the top and y grows downwards. At position 0 and fraction 0.6 the
        // angle is 210 degrees, so the pixel is (29, 58), at the lower left.
        const auto along = [&] (float fraction)
        {
            return ComponentRendering::pixelAt (
                image, (int) std::floor (centre + fraction * radius * std::sin (angle)),
                (int) std::floor (centre - fraction * radius * std::cos (angle)));
        };

        EXPECT_TRUE (
            coloursClose (ComponentRendering::pixelAt (image, (int) centre, (int) centre), pointer, 2));
        // The tolerance is wider than at the hub, since a slanted pointer may blend with its
        // surroundings at this pixel.
        EXPECT_TRUE (coloursClose (along (0.6f), pointer, 40)) << "pointer at " << pos;

        // The lower bound is the arc's length at the full radius: 36 times 5.24 times the
        // position, so 94 pixels at 0.5 and 188 at 1.
        const auto arcPixels = ComponentRendering::countPixels (image, near (valueArc));
        if (pos == 0.0f)
            EXPECT_LT (arcPixels, 12) << "at the minimum the value arc is only a dot";
        else
            EXPECT_GT (arcPixels, (int) (radius * (knobEnd - knobStart) * pos)) << "value arc at " << pos;
    }
}

TEST (TrimKnobLookAndFeel, ArcRunsFromTwelveOClockTowardsTheValue)
{
    PhosphorTheme theme;
    TrimKnobLookAndFeel lnf (theme);
    constexpr int size = 112; // twice the design square
    constexpr float s = 2.0f;

    // Bright pixels on the value arc's radius, away from the top tick above the centre.
    const auto arcPixels = [&] (const juce::Image& image, bool leftOfTop)
    {
        int count = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                // Distances are taken from the pixel's middle to the knob's centre at 28.35 * 2 =
                // 56.7. The ring that counts then runs from 41.2 to 43.8 pixels.
                const auto dx = (float) x + 0.5f - 28.35f * s, dy = (float) y + 0.5f - 28.35f * s;
                const auto distance = std::hypot (dx, dy);
                if (distance < 20.6f * s || distance > 21.9f * s || std::abs (dx) < 4.0f)
                    continue;
                // Brightness is judged by the red channel, which suits the amber palette drawn
                // here; the helper would not carry over to the green one.
                if (image.getPixelAt (x, y).getRed() > 150 && (dx < 0) == leftOfTop)
                    ++count;
            }
        return count;
    };

    // The angles 0 and 1 are not the sweep expected of this knob: at the minimum the arc must lie
    // left of the top, where angles from 0 to 1 radian never reach.
    const auto centreImage = paintRotary (lnf, juce::Colours::black, size, 0.5f, 0.0f, 1.0f);
    const auto lowImage = paintRotary (lnf, juce::Colours::black, size, 0.0f, 0.0f, 1.0f);
    const auto highImage = paintRotary (lnf, juce::Colours::black, size, 1.0f, 0.0f, 1.0f);
    ComponentRendering::savePng (lowImage, "trim-amber-min");
    ComponentRendering::savePng (centreImage, "trim-amber-centre");
    ComponentRendering::savePng (highImage, "trim-amber-max");

    // At the middle position the arc has no length, so neither side may show any of it.
    EXPECT_EQ (arcPixels (centreImage, true) + arcPixels (centreImage, false), 0);
    EXPECT_GT (arcPixels (lowImage, true), 100);
    EXPECT_EQ (arcPixels (lowImage, false), 0);
    EXPECT_GT (arcPixels (highImage, false), 100);
    EXPECT_EQ (arcPixels (highImage, true), 0);

    // Pointer straight up at the middle position: the column above the centre is lit.
    const auto pointer = juce::Colour (0xFFFFD181);
    // Row 30 is about 26 pixels above the centre and inside the arc's ring, while row 10 is about
    // 46 above it and outside the ring.
    EXPECT_TRUE (coloursClose (ComponentRendering::pixelAt (centreImage, 56, 30), pointer, 40));
    EXPECT_TRUE (coloursClose (ComponentRendering::pixelAt (centreImage, 56, 10), pointer, 40)); // top tick
}

TEST (TrimKnobLookAndFeel, ColoursFollowTheTypeButNotTheBrightness)
{
    PhosphorTheme theme;
    TrimKnobLookAndFeel lnf (theme);
    // Each call paints afresh without applyTheme, so a theme change has to take effect through the
    // drawing itself.
    const auto draw = [&] { return paintRotary (lnf, juce::Colours::black, 56, 0.8f, 0.0f, 1.0f); };

    theme.setIntensityOffset (-1.0f);
    const auto dim = draw();
    theme.setIntensityOffset (1.0f);
    const auto bright = draw();
    // The offset stays at 1, so the bright and green images differ only by the theme type.
    theme.setThemeType (PhosphorThemeType::p1Green);
    const auto green = draw();

    int brightnessDifferences = 0, typeDifferences = 0;
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 56; ++x)
        {
            brightnessDifferences += dim.getPixelAt (x, y) != bright.getPixelAt (x, y) ? 1 : 0;
            typeDifferences += bright.getPixelAt (x, y) != green.getPixelAt (x, y) ? 1 : 0;
        }

    EXPECT_EQ (brightnessDifferences, 0);
    EXPECT_GT (typeDifferences, 100);
    // The centre dot in the green palette.
    const auto centre = green.getPixelAt (28, 28);
    EXPECT_GT (centre.getGreen(), 180);
    EXPECT_GT ((int) centre.getGreen() - (int) centre.getRed(), 50);
}

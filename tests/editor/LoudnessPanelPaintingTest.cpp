/*
 * Checks what the panel paints by rendering it into an image and sampling pixels or counting those
 * close to a theme colour. State goes in through the panel's setters and mouse handlers, and time
 * comes from a shared fake clock that each timed test sets itself. Blinks, flashes and pulses can
 * therefore be sampled on either side of the moment they change. Sample positions are derived from
 * the panel's row tops where a row can move, and are fixed numbers elsewhere.
 */
#include "editor/LoudnessPanel.h"
#include "tests/editor/MeterTestSupport.h"
#include "tests/support/ComponentRendering.h"

#include <gtest/gtest.h>

using namespace MeterTestSupport;
using ComponentRendering::coloursClose;
using ComponentRendering::pixelAt;
using R = LoudnessPanel::Row;

namespace
{
// The panel at its design width over the background the metering region paints.
struct PaintFixture : ::testing::Test
{
    PaintFixture()
    {
        panel.setSize (200, 379);
        // With the timer stopped, no tick can change the panel between a setter and the render.
        panel.stopTimer();
        panel.clock = &FakeClock::now;
        // Rows ignore clicks while this callback is empty, so the blink and flash tests need one
        // even though it does nothing.
        panel.onResetReadout = [] (LoudnessPanel::ResetTarget) {};
    }

    juce::Image render()
    {
        return ComponentRendering::paint (200, 379, theme.getBackgroundColour(),
                                          [this] (juce::Graphics& g) { panel.paint (g); });
    }

    // Counts pixels within the tolerance of one theme level. Blended glyph edges mostly fall
    // outside it, so callers compare with a low threshold rather than an exact count, except when
    // they expect none.
    int pixelsOfLevel (const juce::Image& image, float level, juce::Rectangle<int> area, int tolerance = 4)
    {
        const auto colour = theme.colourAt (level);
        return ComponentRendering::countPixels (
            image, [&] (juce::Colour c) { return coloursClose (c, colour, tolerance); }, area);
    }

    // The colour expected when a level is drawn at the given alpha over the plain background.
    juce::Colour blended (float level, float alpha)
    {
        return theme.getBackgroundColour().overlaidWith (theme.colourAt (level).withMultipliedAlpha (alpha));
    }

    // The right-hand part of a row, x 120 to 195. The row must be present in the current layout,
    // because an absent row has a top of -1 and the area would land at the top of the panel.
    juce::Rectangle<int> valueArea (int row) { return { 120, (int) panel.rowTop (row), 76, 22 }; }

    // Declared before the panel, which is given its address, so it is built first and destroyed
    // last.
    PhosphorTheme theme;
    LoudnessPanel panel{ &theme };
};
} // namespace

TEST_F (PaintFixture, ANewPanelShowsAFullCorrelationBarAndEmptyGainReductionBars)
{
    const auto image = render();
    ComponentRendering::savePng (image, "loudness-panel-new");

    // CORR +1.00: a full-opacity bar from the centre (x 100) to the scale's right end (135).
    EXPECT_TRUE (coloursClose (pixelAt (image, 101, 30), theme.colourAt (0.7f), 4));
    EXPECT_TRUE (coloursClose (pixelAt (image, 133, 36), theme.colourAt (0.7f), 4));
    EXPECT_TRUE (coloursClose (pixelAt (image, 97, 30), theme.getBackgroundColour(), 4));
    // The needle stands out above the bar at the right end.
    EXPECT_TRUE (coloursClose (pixelAt (image, 135, 28), theme.colourAt (0.7f), 4));
    EXPECT_TRUE (coloursClose (pixelAt (image, 137, 28), theme.getBackgroundColour(), 4));

    // GR bars span x 78..138 and are empty.
    EXPECT_TRUE (coloursClose (pixelAt (image, 78, 57), theme.colourAt (0.3f), 4));
    // The bar's right edge, 138, is exclusive, so its outline's last column is 137.
    EXPECT_TRUE (coloursClose (pixelAt (image, 137, 57), theme.colourAt (0.3f), 4));
    EXPECT_TRUE (coloursClose (pixelAt (image, 100, 57), theme.getBackgroundColour(), 4));

    // MATCH shows no value; LUFS-I is drawn in 0.85.
    EXPECT_EQ (ComponentRendering::countPixelsDifferentFrom (image, theme.getBackgroundColour(), 20,
                                                             valueArea (R::matchRow)),
               0);
    EXPECT_GT (pixelsOfLevel (image, 0.85f, valueArea (R::integratedRow)), 20);
}

// The 60 pixels from x 78 to 138 stand for 6 dB, 10 pixels per dB. A reduction of 3 dB ends at 78
// + 30 = 108, so 107 is filled and 109 is not. One of 8 dB is held at the full 60 pixels, so 136
// is filled.
TEST_F (PaintFixture, GainReductionBarsFillToSixDecibels)
{
    panel.setGrSlow (-3.0f);
    panel.setGrFast (-8.0f);
    const auto image = render();

    const auto fill = theme.colourAt (0.7f);
    EXPECT_TRUE (coloursClose (pixelAt (image, 80, 57), fill, 4));
    EXPECT_TRUE (coloursClose (pixelAt (image, 107, 57), fill, 4));
    EXPECT_TRUE (coloursClose (pixelAt (image, 109, 57), theme.getBackgroundColour(), 4));
    EXPECT_TRUE (coloursClose (pixelAt (image, 136, 79), fill, 4));
}

TEST_F (PaintFixture, ValuesAboveTheirLimitsTakeTheHighlight)
{
    panel.setTrimPeak (0.4f);
    // The LFE row exists only in a layout with an LFE channel, so this comes before its area is
    // asked for.
    panel.setLayout ("5.1", false, true);
    panel.setLfePeak (-2.9f);
    auto image = render();
    ComponentRendering::savePng (image, "loudness-panel-5.1-highlights");
    EXPECT_GT (pixelsOfLevel (image, 0.95f, valueArea (R::trimPeakRow)), 10);
    EXPECT_GT (pixelsOfLevel (image, 0.95f, valueArea (R::lfePeakRow)), 10);

    // Exactly 0.0 is not above the trim peak's limit, and the LFE's limit lies between -3.1 and
    // -2.9.
    panel.setTrimPeak (0.0f);
    panel.setLfePeak (-3.1f);
    image = render();
    EXPECT_EQ (pixelsOfLevel (image, 0.95f, valueArea (R::trimPeakRow)), 0);
    EXPECT_GT (pixelsOfLevel (image, 0.7f, valueArea (R::trimPeakRow)), 10);
    EXPECT_EQ (pixelsOfLevel (image, 0.95f, valueArea (R::lfePeakRow)), 0);
}

// 3000000 ms is exactly 4500 cycles of 2000/3 ms, so the remainder of each time is its place in
// the cycle. The dot goes dark at 333 ms, between the samples at 300 and 340, and lights again at
// 667 ms, between 660 and 670.
TEST_F (PaintFixture, TheOverDotBlinksOneAndAHalfTimesASecondUntilTruePeakIsClicked)
{
    // Stops at x 110, short of the value. The click at the end also makes the value flash in 0.85,
    // and those pixels must not be taken for the dot.
    const juce::Rectangle<int> dotRow (30, (int) panel.rowTop (R::tpMaxRow), 80, 22);
    const auto litAt = [&] (double ms)
    {
        FakeClock::ms() = ms;
        return pixelsOfLevel (render(), 0.85f, dotRow) > 20;
    };

    EXPECT_FALSE (litAt (3000000.0));

    panel.setNoOver (false);
    // A cycle lasts 2/3 s: lit for its first third of a second.
    EXPECT_TRUE (litAt (3000000.0));
    EXPECT_TRUE (litAt (3000300.0));
    EXPECT_FALSE (litAt (3000340.0));
    EXPECT_FALSE (litAt (3000660.0));
    EXPECT_TRUE (litAt (3000670.0));

    panel.mouseDown (mouseAt (panel, 20.0f, panel.rowTop (R::tpMaxRow) + 5.0f));
    // The dot was lit at this same time before the click, so it is dark because of the click and
    // not because of the blink.
    EXPECT_FALSE (litAt (3000670.0));
}

TEST_F (PaintFixture, AClickedReadoutFlashesForAHundredMilliseconds)
{
    FakeClock::ms() = 5000000.0;
    EXPECT_EQ (pixelsOfLevel (render(), 0.85f, valueArea (R::tpMaxRow)), 0);

    panel.mouseDown (mouseAt (panel, 20.0f, panel.rowTop (R::tpMaxRow) + 5.0f));
    // 99 ms is the last whole millisecond inside the flash, and the 2 ms added later put the clock
    // at 101, past its end.
    FakeClock::ms() += 99.0;
    EXPECT_GT (pixelsOfLevel (render(), 0.85f, valueArea (R::tpMaxRow)), 20);
    FakeClock::ms() += 2.0;
    EXPECT_EQ (pixelsOfLevel (render(), 0.85f, valueArea (R::tpMaxRow)), 0);
}

// The scale reaches 35 pixels either side of x 100, so a needle stands at 100 + 35 x correlation:
// 0.05 gives 101.75, sampled at 101, and -0.5 gives 82.5, sampled at 82. The lowest p of 0.6 gives
// an alpha of 1.2 x 0.6 = 0.72, and 0.4 gives 0.48.
TEST_F (PaintFixture, LowAndNegativeCorrelationPulse)
{
    // Needle pixels above the bar, at the needle's alpha of min (1, 1.2 p).
    const struct
    {
        float correlation;
        int needleX;
        double msInSecond;
        float level, alpha;
    } cases[] = {
        { 0.05f, 101, 250.0, 0.7f, 1.0f },  // 1 Hz, at its top: p = 1
        { 0.05f, 101, 750.0, 0.7f, 0.72f }, // its bottom: p = 0.6
        { -0.5f, 82, 125.0, 0.85f, 1.0f },  // 2 Hz, p = 1
        { -0.5f, 82, 375.0, 0.85f, 0.48f }, // p = 0.4
        { 0.5f, 117, 375.0, 0.7f, 1.0f },   // normal: steady
    };

    for (const auto& c : cases)
    {
        // A new panel for each case, because the correlation zone depends on earlier values. After
        // -0.5, a single 0.5 would only bring a reused panel back to the low zone, not to normal.
        LoudnessPanel fresh (&theme);
        fresh.setSize (200, 379);
        fresh.clock = &FakeClock::now;
        fresh.setCorrelation (c.correlation);
        // The base is a whole number of seconds, so the case's offset is the phase for both the 1
        // Hz and the 2 Hz pulse.
        FakeClock::ms() = 7000000.0 + c.msInSecond;

        const auto image = ComponentRendering::paint (200, 379, theme.getBackgroundColour(),
                                                      [&fresh] (juce::Graphics& g) { fresh.paint (g); });
        EXPECT_TRUE (coloursClose (pixelAt (image, c.needleX, 28), blended (c.level, c.alpha), 3))
            << c.correlation << " at " << c.msInSecond << ": "
            << pixelAt (image, c.needleX, 28).toDisplayString (true);
    }
}

TEST_F (PaintFixture, TheResetButtonIsFilledWhileHeldThenFlashes)
{
    FakeClock::ms() = 9000000.0;
    const auto t = (int) panel.rowTop (R::resetRow);
    const juce::Rectangle<int> pill (140, t + 3, 56, 16);

    auto image = render();
    EXPECT_EQ (pixelsOfLevel (image, 0.85f, pill), 0);
    // Inside the pill but clear of its text and outline, so this pixel shows the fill alone.
    EXPECT_TRUE (coloursClose (pixelAt (image, 190, t + 11), theme.getBackgroundColour(), 4));

    panel.mouseDown (mouseAt (panel, 170.0f, (float) t + 10.0f));
    image = render();
    ComponentRendering::savePng (image, "loudness-panel-reset-held");
    EXPECT_TRUE (coloursClose (pixelAt (image, 190, t + 11), theme.colourAt (0.7f), 4));

    panel.mouseUp (mouseAt (panel, 170.0f, (float) t + 10.0f));
    // The flash lasts 150 ms and its end is set on the press. The clock has stood still since
    // then, so 149 ms is just inside it and the 2 ms below go past it.
    FakeClock::ms() += 149.0;
    image = render();
    EXPECT_TRUE (coloursClose (pixelAt (image, 190, t + 11), theme.getBackgroundColour(), 4));
    EXPECT_GT (pixelsOfLevel (image, 0.85f, pill), 30);

    FakeClock::ms() += 2.0;
    EXPECT_EQ (pixelsOfLevel (render(), 0.85f, pill), 0);
}

TEST_F (PaintFixture, TheReferenceSwitchFillsTheChosenHalf)
{
    panel.setLayout ("7.1.4", false, true);
    panel.setReferenceState (true, false);
    // The edge samples sit 3 pixels inside each end of the switch, away from the text in the
    // halves.
    const auto r = panel.referenceSwitchBounds().toNearestInt();

    auto image = render();
    ComponentRendering::savePng (image, "loudness-panel-7.1.4-live");
    EXPECT_TRUE (coloursClose (pixelAt (image, r.getX() + 3, r.getCentreY()), theme.colourAt (0.85f), 4));
    EXPECT_TRUE (
        coloursClose (pixelAt (image, r.getRight() - 4, r.getCentreY()), theme.getBackgroundColour(), 4));

    panel.setReferenceState (true, true);
    // Fold-down adds a row above the switch and moves it down, so its bounds have to be read
    // again.
    const auto moved = panel.referenceSwitchBounds().toNearestInt();
    image = render();
    ComponentRendering::savePng (image, "loudness-panel-7.1.4-fold-down");
    EXPECT_TRUE (
        coloursClose (pixelAt (image, moved.getX() + 3, moved.getCentreY()), theme.getBackgroundColour(), 4));
    EXPECT_TRUE (
        coloursClose (pixelAt (image, moved.getRight() - 4, moved.getCentreY()), theme.colourAt (0.85f), 4));
}

/*
 * Checks the input meter from its number formatting through clicks and hovering to the pixels of
 * its two bars. MeterFixture stops the timer, so levels change only when a test sets them or calls
 * timerCallback, which pulls from the source callback. A click doesn't clear the held peak in the
 * meter; it reports the channel, and the new value has to come back through setPeakHolds. The
 * highlight after a click depends on the clock, which its test replaces with one it can move by
 * hand.
 */
#include "editor/InputMeter.h"
#include "tests/editor/MeterTestSupport.h"
#include "tests/support/ComponentRendering.h"

#include <gtest/gtest.h>

#include <optional>

using namespace MeterTestSupport;

namespace
{
// Built with fromUTF8 because juce::String expects plain ASCII in an ordinary char literal.
const juce::String minus = juce::String::fromUTF8 ("\xe2\x88\x92");

// The meter at its size in a stereo editor (metering region 379 high).
struct MeterFixture : ::testing::Test
{
    MeterFixture()
    {
        meter.setSize (80, 379);
        meter.stopTimer();
        meter.onResetInputPeak = [this] (bool right) { resets.push_back (right); };
    }

    PhosphorTheme theme;
    InputMeter meter{ &theme };
    // One entry per reported reset, true for the right channel and false for the left, so repeated
    // reports show up as well.
    std::vector<bool> resets;
};

constexpr int barTop = 16;
// The 30 pixels taken off are 16 above the bar for the readout and 14 below it for the label. At
// 379 high the bar covers 349 rows, y 16 to 364.
constexpr int barHeight = 379 - 30;
} // namespace

TEST (InputMeterReadout, PeakHoldsReadWithTheMinusSignAndTheFloor)
{
    // The value is rounded to one decimal before the sign is chosen, so -0.04 reads 0.0 without a
    // minus. -139.96 rounds to the floor's 140.0, while -139.94 still reads 139.9.
    const struct
    {
        float db;
        juce::String text;
    } cases[] = {
        { -140.0f, minus + "140.0" },
        { -139.96f, minus + "140.0" },
        { -139.94f, minus + "139.9" },
        { -12.34f, minus + "12.3" },
        { -0.04f, "0.0" },
        { 0.34f, "0.3" },
        { 0.0f, "0.0" },
        { 2.06f, "2.1" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (InputMeter::peakReadoutText (c.db), c.text) << c.db;
}

TEST_F (MeterFixture, AClickInAColumnResetsThatChannelAndNothingElseDoes)
{
    // The columns are 12 pixels wide, with x from 16 to below 28 for the left and from 55 to below
    // 67 for the right: 27.9 is inside and 28.0 outside. An empty reset means that no callback is
    // expected.
    const struct
    {
        float x, y;
        std::optional<bool> reset;
    } cases[] = {
        { 16.0f, 100.0f, false },
        { 27.9f, 100.0f, false },
        { 28.0f, 100.0f, std::nullopt },
        { 15.9f, 100.0f, std::nullopt },
        { 40.0f, 100.0f, std::nullopt },
        { 55.0f, 100.0f, true },
        { 66.9f, 100.0f, true },
        { 67.0f, 100.0f, std::nullopt },
        // The readout above and the label below belong to the column.
        { 20.0f, 3.0f, false },
        { 20.0f, 375.0f, false },
        { 60.0f, 0.0f, true },
    };

    for (const auto& c : cases)
    {
        resets.clear();
        meter.mouseDown (mouseAt (meter, c.x, c.y));

        if (c.reset.has_value())
        {
            EXPECT_EQ (resets, std::vector<bool>{ *c.reset }) << c.x << ", " << c.y;
        }
        else
        {
            EXPECT_TRUE (resets.empty()) << c.x << ", " << c.y;
        }
    }

    // The meter shows the reset only when the data source brings it.
    meter.setPeakHolds (-3.0f, -4.0f);
    meter.mouseDown (mouseAt (meter, 20.0f, 100.0f));
    // The held value stays at -3 after the click, so a reset that the data source never carries
    // out doesn't look as if it had worked.
    EXPECT_EQ (meter.peakHoldDbLeft, -3.0f);
}

TEST_F (MeterFixture, WithoutAResetCallbackAClickIsHarmless)
{
    meter.onResetInputPeak = nullptr;
    meter.setPeakHolds (-3.0f, -4.0f);

    // An empty callback called anyway would throw.
    EXPECT_NO_THROW (meter.mouseDown (mouseAt (meter, 20.0f, 100.0f)));
    EXPECT_NO_THROW (meter.mouseDown (mouseAt (meter, 60.0f, 100.0f)));
    EXPECT_EQ (meter.peakHoldDbLeft, -3.0f);
    EXPECT_EQ (meter.peakHoldDbRight, -4.0f);
}

TEST_F (MeterFixture, HoverSendsItsHelpAndThePointerShowsOverAColumn)
{
    std::vector<juce::String> texts;
    meter.onHoverText = [&texts] (const juce::String& text) { texts.push_back (text); };

    meter.mouseEnter (mouseAt (meter, 40.0f, 100.0f));
    meter.mouseMove (mouseAt (meter, 40.0f, 100.0f));
    // -1 stands for no channel. x 40 lies in the gap between the columns, so the pointer is inside
    // the meter without being over anything to click.
    EXPECT_EQ (meter.hoveredChannel, -1);
    EXPECT_TRUE (isCursor (meter, juce::MouseCursor::NormalCursor));

    meter.mouseMove (mouseAt (meter, 60.0f, 100.0f));
    EXPECT_EQ (meter.hoveredChannel, 1);
    EXPECT_TRUE (isCursor (meter, juce::MouseCursor::PointingHandCursor));

    meter.mouseExit (mouseAt (meter, 90.0f, 100.0f));
    EXPECT_EQ (meter.hoveredChannel, -1);
    EXPECT_TRUE (isCursor (meter, juce::MouseCursor::NormalCursor));

    // Only entering and leaving send a text; the two moves in between change the cursor and the
    // channel but add none.
    ASSERT_EQ (texts.size(), 2u);
    EXPECT_EQ (texts[0],
               juce::String::fromUTF8 ("Input peak \xe2\x80\x94 sample peak with hold. Click to reset."));
    EXPECT_TRUE (texts[1].isEmpty());
}

TEST_F (MeterFixture, EachTickPullsFromTheSource)
{
    // Asks a new meter, because the fixture has stopped the timer of its own.
    EXPECT_EQ (InputMeter (&theme).getTimerInterval(), 33);

    auto pulls = 0;
    meter.source = [&pulls] (InputMeter& m)
    {
        ++pulls;
        m.setLevels (-20.0f, -30.0f);
        m.setPeakHolds (-6.0f, -9.0f);
    };

    meter.timerCallback();
    meter.timerCallback();

    EXPECT_EQ (pulls, 2);
    EXPECT_EQ (meter.levelDbRight, -30.0f);
    EXPECT_EQ (meter.peakHoldDbLeft, -6.0f);
}

//==================================================================================================

namespace
{
// Rows of a bar's inside (x 17..26) drawn in the colour.
int barRowsInColour (const juce::Image& image, int columnX, juce::Colour colour)
{
    auto rows = 0;

    // The first and last row are skipped as the bar's frame, which leaves 347 rows. The offset of
    // 5 puts x near the middle of the 12-pixel column.
    for (int y = barTop + 1; y < barTop + barHeight - 1; ++y)
        if (ComponentRendering::coloursClose (ComponentRendering::pixelAt (image, columnX + 5, y), colour, 8))
            ++rows;

    return rows;
}
} // namespace

TEST_F (MeterFixture, BarsFillFromTheBottomOnTheSixtyDecibelScale)
{
    const auto fill = theme.colourAt (0.55f);
    const auto hold = theme.colourAt (0.85f);

    // No data yet: empty bars, no hold lines.
    auto image = ComponentRendering::render (meter);
    ComponentRendering::savePng (image, "input-meter-empty");
    EXPECT_EQ (barRowsInColour (image, 16, fill), 0);
    EXPECT_EQ (barRowsInColour (image, 55, hold), 0);
    EXPECT_TRUE (ComponentRendering::coloursClose (ComponentRendering::pixelAt (image, 16, 100),
                                                   theme.colourAt (0.18f), 8));

    // -30 dB fills half the bar; 0 dB and above fill it; -60 and below leave it empty.
    meter.setLevels (-30.0f, 3.0f);
    meter.setPeakHolds (-6.0f, -60.0f);
    image = ComponentRendering::render (meter);
    ComponentRendering::savePng (image, "input-meter-levels");

    // The scale spans 60 dB, so -30 fills half of 349 rows, about 174. The two checks below look a
    // quarter up from the bottom, which is filled, and a quarter down from the top, which isn't.
    EXPECT_NEAR (barRowsInColour (image, 16, fill), barHeight / 2, 2);
    EXPECT_TRUE (ComponentRendering::coloursClose (
        ComponentRendering::pixelAt (image, 21, barTop + barHeight * 3 / 4), fill, 8));
    EXPECT_FALSE (ComponentRendering::coloursClose (
        ComponentRendering::pixelAt (image, 21, barTop + barHeight / 4), fill, 8));
    // A level of +3 dB is held to the top of the scale. At least 346 of the 347 inner rows must be
    // filled, which leaves one for a blended edge.
    EXPECT_GE (barRowsInColour (image, 55, fill), barHeight - 3);

    // The hold line of -6 dB sits a tenth of the bar down; at -60 there is none.
    const auto holdY = barTop + barHeight / 10;
    // -6 dB is a tenth of the scale, so the line is 34 rows below the bar's top at 16, at y 50.
    EXPECT_TRUE (ComponentRendering::coloursClose (ComponentRendering::pixelAt (image, 21, holdY), hold, 8));
    EXPECT_EQ (barRowsInColour (image, 55, hold), 0);

    meter.setLevels (-60.0f, -80.0f);
    image = ComponentRendering::render (meter);
    EXPECT_EQ (barRowsInColour (image, 16, fill), 0);
    EXPECT_EQ (barRowsInColour (image, 55, fill), 0);
}

TEST_F (MeterFixture, AClickedReadoutIsHighlightedForAHundredMilliseconds)
{
    meter.clock = &FakeClock::now;
    const auto highlight = theme.colourAt (0.95f);
    const juce::Rectangle<int> leftReadout (0, 0, 40, 16);
    // Renders anew on each call. No tick runs in between, so the highlight has to be decided from
    // the clock at the moment of painting.
    const auto highlighted = [&]
    {
        return ComponentRendering::countPixels (
            ComponentRendering::render (meter),
            [&] (juce::Colour c) { return ComponentRendering::coloursClose (c, highlight, 10); },
            leftReadout);
    };

    EXPECT_EQ (highlighted(), 0);
    meter.mouseDown (mouseAt (meter, 20.0f, 100.0f));
    // The clock is moved by steps instead of set to a fixed time: 99 ms after the click the
    // highlight is still there, and 2 ms later, at 101, it is gone.
    FakeClock::ms() += 99.0;
    EXPECT_GT (highlighted(), 10);
    FakeClock::ms() += 2.0;
    EXPECT_EQ (highlighted(), 0);
}

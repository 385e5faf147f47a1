/*
 * Feeds the gain reduction strip known samples and checks what it keeps and draws: the history
 * columns, the pinned markers, their labels and the pixels of a rendered image. Samples enter
 * through the source callback, one per tick, at the right end, so 180 ticks are needed before a
 * constant source covers the whole plot. StripFixture stops the strip's own timer and calls its
 * callback directly, which keeps the number of samples exact. Range changes made with the buttons
 * arrive through onGRRangeChanged and are collected in order.
 */
#include "editor/GRStrip.h"
#include "tests/editor/MeterTestSupport.h"
#include "tests/support/ComponentRendering.h"

#include <gtest/gtest.h>

using namespace MeterTestSupport;

namespace
{
// The strip at its size in a stereo editor: 464 x 379, plot x 30..454, y 25..374.
struct StripFixture : ::testing::Test
{
    StripFixture()
    {
        strip.setSize (464, 379);
        // With the timer running, a test that lets messages through could gain extra samples and
        // shift the columns.
        strip.stopTimer();
        strip.onGRRangeChanged = [this] (int db) { reported.push_back (db); };
    }

    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            strip.timerCallback();
    }

    void click (float x, float y) { strip.mouseDown (mouseAt (strip, x, y)); }

    PhosphorTheme theme;
    // The strip holds a pointer to the theme, so the theme is declared first and destroyed last.
    GRStrip strip{ &theme };
    std::vector<int> reported;
};

// Both edges belong to the plot: a click at x 454 still pins a marker, one at 455 doesn't.
constexpr float right = 454.0f;
constexpr float bottom = 374.0f;
} // namespace

TEST (GRStripRange, TheNearestRangeIsTakenAndTiesGoToTheSmallerOne)
{
    // Pairs of the requested range and the one taken. -5 lies midway between -4 and -6 and gives
    // -4; -10 lies midway between -8 and -12 and gives -8, while -11 is nearer to -12. Values
    // beyond either end, positive ones included, take the end's range.
    const std::pair<int, int> cases[] = { { -4, -4 },   { -5, -4 },    { -6, -6 },  { -7, -6 },
                                          { -8, -8 },   { -9, -8 },    { -10, -8 }, { -11, -12 },
                                          { -12, -12 }, { -100, -12 }, { 0, -4 },   { 5, -4 } };

    PhosphorTheme theme;
    GRStrip strip (&theme);
    auto reported = 0;
    strip.onGRRangeChanged = [&reported] (int) { ++reported; };

    for (const auto& [asked, taken] : cases)
    {
        strip.setRangeDb (asked);
        EXPECT_EQ (strip.getRangeDb(), taken) << asked;
    }

    // Setting the range from code is silent; the callback is for changes the user makes with the
    // buttons.
    EXPECT_EQ (reported, 0);
    // 180 columns at 33 ms each make 5.94 seconds, the 6 seconds that the hover text promises.
    EXPECT_EQ (strip.getTimerInterval(), 33);
}

TEST_F (StripFixture, TheButtonsStepThroughTheRangesAndStopAtTheEnds)
{
    const auto wider = strip.widerButtonBounds().getCentre();
    const auto narrower = strip.narrowerButtonBounds().getCentre();

    click (narrower.x, narrower.y); // already at the smallest range
    EXPECT_TRUE (reported.empty());

    // Four clicks give three reports: -4 steps to -6, -8 and -12, and the fourth finds no wider
    // range and reports nothing.
    for (int i = 0; i < 4; ++i)
        click (wider.x, wider.y);

    EXPECT_EQ (reported, (std::vector<int>{ -6, -8, -12 }));
    EXPECT_EQ (strip.getRangeDb(), -12);

    click (narrower.x, narrower.y);
    EXPECT_EQ (reported.back(), -8);
    // Button clicks pin no marker.
    EXPECT_TRUE (strip.markers.empty());

    // The button edges: left and top inside, right and bottom outside.
    EXPECT_EQ (strip.buttonAt ({ 340.0f, 5.5f }), 1);
    EXPECT_EQ (strip.buttonAt ({ 354.0f, 10.0f }), 0);
    EXPECT_EQ (strip.buttonAt ({ 390.0f, 19.4f }), 2);
    EXPECT_EQ (strip.buttonAt ({ 390.0f, 19.5f }), 0);
}

TEST_F (StripFixture, TheHistoryScrollsOneSamplePerTickOldestOnTheLeft)
{
    auto count = 0;
    strip.source = [&count]
    {
        ++count;
        return GRStrip::GRSample{ -0.01f * (float) count, -0.02f * (float) count };
    };

    // 200 samples pass through 180 columns, so the first 20 have dropped out. Column 0 then holds
    // sample 21 (-0.21 and -0.42 dB) and column 179 holds sample 200 (-2.0 dB).
    tick (200);

    EXPECT_EQ (count, 200);
    EXPECT_FLOAT_EQ (strip.sampleInColumn (179).currentDb, -2.0f);
    EXPECT_FLOAT_EQ (strip.sampleInColumn (0).currentDb, -0.21f);
    EXPECT_FLOAT_EQ (strip.sampleInColumn (0).deepestDb, -0.42f);

    // Without a source the history fills with zeros.
    strip.source = nullptr;
    // A tick without a source still advances the history, so the newest column shows 0 dB instead
    // of repeating the last sample.
    tick();
    EXPECT_EQ (strip.sampleInColumn (179).currentDb, 0.0f);
    EXPECT_EQ (strip.sampleInColumn (179).deepestDb, 0.0f);
}

TEST_F (StripFixture, AClickPinsTheDeepestReductionOfItsColumnAndTheMarkerScrollsAway)
{
    auto count = 0;
    strip.source = [&count]
    {
        ++count;
        return GRStrip::GRSample{ -1.0f, -1.0f - 0.01f * (float) count };
    };
    // Exactly one full history: column 0 holds the first sample, with a deepest value of -1.01 dB,
    // and column 179 the 180th, with -2.8 dB. The current value stays at -1, so a marker that took
    // it by mistake would show.
    tick (180);

    click (30.0f, 200.0f);  // the oldest column
    click (right, 40.0f);   // the newest
    click (29.0f, 200.0f);  // left of the plot
    click (455.0f, 200.0f); // right of it

    ASSERT_EQ (strip.markers.size(), 2u);
    EXPECT_EQ (strip.markers[0].column, 0);
    EXPECT_FLOAT_EQ (strip.markers[0].valueDb, -1.01f);
    EXPECT_EQ (strip.markers[0].clickY, 200);
    EXPECT_EQ (strip.markers[1].column, 179);
    EXPECT_FLOAT_EQ (strip.markers[1].valueDb, -2.8f);

    // The middle of the plot is column 89.5, rounded.
    EXPECT_EQ (strip.columnAt (242), 90);

    tick();
    ASSERT_EQ (strip.markers.size(), 1u);
    EXPECT_EQ (strip.markers[0].column, 179);

    tick (178);
    ASSERT_EQ (strip.markers.size(), 1u);
    tick();
    EXPECT_TRUE (strip.markers.empty());
}

TEST_F (StripFixture, TheSeventeenthMarkerRemovesTheOldest)
{
    // Clicks at y 30 to 46 in one column each add a marker of their own. The 17th exceeds the
    // limit of 16 and pushes out the one from y 30, which leaves 31 at the front and 46 at the
    // back.
    for (int i = 0; i < 17; ++i)
        click (300.0f, (float) (30 + i));

    ASSERT_EQ (strip.markers.size(), 16u);
    EXPECT_EQ (strip.markers.front().clickY, 31);
    EXPECT_EQ (strip.markers.back().clickY, 46);
}

TEST (GRStripNarrow, AStripWithoutPlotWidthPinsNothing)
{
    PhosphorTheme theme;

    // The plot runs from x 30 to 10 pixels before the right edge. A width of 40 therefore leaves
    // it no width at all, and smaller ones would make it negative, so mapping x to a column must
    // give -1 before it divides by the width.
    for (const auto width : { 40, 39, 20, 0 })
    {
        GRStrip strip (&theme);
        strip.setSize (width, 100);

        for (const auto x : { 0, 29, 30, 31, 40 })
        {
            EXPECT_EQ (strip.columnAt (x), -1) << width << " " << x;
            strip.mouseDown (mouseAt (strip, (float) x, 50.0f));
        }

        EXPECT_TRUE (strip.markers.empty());
        ComponentRendering::render (strip); // and it still paints
    }
}

TEST_F (StripFixture, LabelsOfNearbyMarkersStackAndStayInsideThePlot)
{
    // Current and deepest value differ so that the label text shows which one is used: the
    // deepest, -3.2 dB.
    strip.source = [] { return GRStrip::GRSample{ -1.0f, -3.2f }; };
    tick (180);

    // Three clicks 4 pixels apart at one height want nearly the same label place. The first label
    // starts 6 pixels below its click, at y 106, and each later one moves to 2 pixels below the
    // label it would cover.
    click (200.0f, 100.0f);
    click (204.0f, 100.0f);
    click (208.0f, 100.0f);
    click (31.0f, 370.0f);  // near the bottom and the left edge
    click (300.0f, 370.0f); // at the bottom over the next one
    click (302.0f, 370.0f);

    const auto labels = strip.layoutMarkerLabels();
    ASSERT_EQ (labels.size, 6u);
    EXPECT_EQ (labels.items[0].text, "-3.2 dB");

    const auto& first = labels.items[0].box;
    EXPECT_FLOAT_EQ (first.getY(), 106.0f);
    EXPECT_FLOAT_EQ (labels.items[1].box.getY(), first.getBottom() + 2.0f);
    EXPECT_FLOAT_EQ (labels.items[2].box.getY(), labels.items[1].box.getBottom() + 2.0f);

    // Six pixels below a click at y 370 is already past the plot's bottom at 374, so the label is
    // pushed up until its lower edge touches the bottom. Its left edge is held at x 30 in the same
    // way.
    const auto& nearLeft = labels.items[3].box;
    EXPECT_FLOAT_EQ (nearLeft.getX(), 30.0f);
    EXPECT_FLOAT_EQ (nearLeft.getBottom(), bottom);

    // No room below: the label stays at the bottom, over the one it hits.
    EXPECT_FLOAT_EQ (labels.items[5].box.getBottom(), bottom);
    EXPECT_TRUE (labels.items[5].box.intersects (labels.items[4].box));

    const auto image = ComponentRendering::render (strip, 2.0f);
    ComponentRendering::savePng (image, "gr-strip-markers");
}

TEST_F (StripFixture, HoverHighlightsAButtonAndSendsTheHistoryHelp)
{
    std::vector<juce::String> texts;
    strip.onHoverText = [&texts] (const juce::String& t) { texts.push_back (t); };

    strip.mouseEnter (mouseAt (strip, 100.0f, 100.0f));
    const auto wider = strip.widerButtonBounds().getCentre();
    // Moving onto a button changes the highlight but sends no text; the two texts expected at the
    // end come from entering and leaving.
    strip.mouseMove (mouseAt (strip, wider.x, wider.y));
    EXPECT_EQ (strip.hoveredButton, 1);
    strip.mouseExit (mouseAt (strip, 500.0f, 100.0f));
    EXPECT_EQ (strip.hoveredButton, 0);

    EXPECT_EQ (texts, (std::vector<juce::String>{ "6 seconds of gain reduction history", "" }));
}

//==================================================================================================

TEST_F (StripFixture, TheTraceHangsFromTheZeroLineByTheRange)
{
    const auto background = theme.getBackgroundColour();
    // The fill is drawn with an alpha of 102 out of 255, or 40 percent, so the expected pixel is
    // that colour blended over the background.
    const auto traceFill = background.overlaidWith (theme.colourAt (0.55f).withAlpha ((juce::uint8) 102));
    const auto isTrace = [&] (juce::Colour c) { return ComponentRendering::coloursClose (c, traceFill, 6); };
    const juce::Rectangle<int> plotInside (40, 27, 400, 345);

    // A new strip: the trace lies on the 0 dB line, so nothing is filled; "+" is disabled.
    auto image = ComponentRendering::render (strip);
    ComponentRendering::savePng (image, "gr-strip-new");
    EXPECT_EQ (ComponentRendering::countPixels (image, isTrace, plotInside), 0);
    // A new strip is at -4, the smallest range, so this button can't step further and its frame
    // takes the dim tone.
    const auto plus = strip.narrowerButtonBounds();
    EXPECT_TRUE (ComponentRendering::coloursClose (
        ComponentRendering::pixelAt (image, (int) plus.getX(), (int) plus.getCentreY()),
        theme.colourAt (0.18f), 8));

    // -2 dB at the -4 range reaches half the plot's height.
    strip.source = [] { return GRStrip::GRSample{ -2.0f, -2.0f }; };
    tick (180);
    image = ComponentRendering::render (strip);
    ComponentRendering::savePng (image, "gr-strip-half");
    const auto halfY = 25.0f + (bottom - 25.0f) * 0.5f; // 199.5
    EXPECT_TRUE (isTrace (ComponentRendering::pixelAt (image, 250, (int) halfY - 2)));
    EXPECT_TRUE (isTrace (ComponentRendering::pixelAt (image, 250, 60)));
    // Half the height is y 199.5, cut to 199, so the checks at 197 and 201 keep two pixels clear
    // of the trace's edge.
    EXPECT_FALSE (isTrace (ComponentRendering::pixelAt (image, 250, (int) halfY + 2)));

    // Deeper than the range: clamped to the bottom.
    strip.source = [] { return GRStrip::GRSample{ -20.0f, -20.0f }; };
    tick (180);
    image = ComponentRendering::render (strip);
    EXPECT_TRUE (isTrace (ComponentRendering::pixelAt (image, 250, (int) bottom - 2)));
    EXPECT_FALSE (isTrace (ComponentRendering::pixelAt (image, 250, (int) bottom + 2)));
}

TEST_F (StripFixture, FastPeaksDrawTicksBelowTheTrace)
{
    const auto background = theme.getBackgroundColour();
    auto count = 0;
    strip.source = [&count]
    {
        // Every tenth sample the fast stage went 2 dB deeper.
        return (++count % 10) == 0 ? GRStrip::GRSample{ -1.0f, -3.0f } : GRStrip::GRSample{ -1.0f, -1.0f };
    };
    // Sample n ends up in column n - 1, so sample 10 with its peak is in column 9, and column 14
    // holds sample 15, which has none.
    tick (180);

    const auto image = ComponentRendering::render (strip);
    ComponentRendering::savePng (image, "gr-strip-ticks");

    // Tick columns: a line from -1 dB (y 112.25) down to -3 dB (y 286.75).
    const auto tickRows = [&] (int x)
    {
        return ComponentRendering::countPixels (
            image, [&] (juce::Colour c) { return !ComponentRendering::coloursClose (c, background, 60); },
            { x, 120, 1, 70 }); // above the -2 dB grid line
    };
    const auto tickX = (int) std::round (strip.columnX (9));
    // A column's centre can fall between two pixels, so the line may land on either neighbour. The
    // better of the two must cover all 70 rows looked at.
    EXPECT_EQ (std::max (tickRows (tickX), tickRows (tickX - 1)), 70);
    EXPECT_EQ (tickRows ((int) std::round (strip.columnX (14))), 0);
}

/*
 * Checks how a region lays out its three meters, joins their hover text into one callback, draws
 * them for several channel layouts in both themes and ticks without allocating. Values come in
 * through the source callbacks installed on the meters, and the tests call the timer callbacks by
 * hand to pull them. The pixel checks work out from the given levels where a bar, trace or needle
 * must end and look a few pixels to either side. Each theme is declared before the region that
 * points to it and so outlives it.
 */
#include "editor/MeteringRegion.h"
#include "tests/editor/MeterTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ComponentRendering.h"

#include <gtest/gtest.h>

using namespace MeterTestSupport;

TEST (MeteringRegion, TheMetersShareTheWidthLeftToRight)
{
    // Ranges run from left edge to right edge. At 760 the strip gets what is left, 760 - 80 - 200
    // - 2 * 8 = 464 pixels; at 300 it is down to 4; at 90 it is empty and the panel keeps 2.
    const struct
    {
        int width;
        juce::Range<int> input, strip, panel;
    } cases[] = {
        { 760, { 0, 80 }, { 88, 552 }, { 560, 760 } }, { 300, { 0, 80 }, { 88, 92 }, { 100, 300 } },
        { 90, { 0, 80 }, { 88, 88 }, { 88, 90 } },     { 70, { 0, 70 }, { 70, 70 }, { 70, 70 } },
        { 0, { 0, 0 }, { 0, 0 }, { 0, 0 } },
    };

    PhosphorTheme theme;
    MeteringRegion region (&theme);

    for (const auto& c : cases)
    {
        // The same region is resized each time, down to a width of zero, so a result may not
        // depend on the width before.
        region.setSize (c.width, 379);
        const auto span = [] (const juce::Component& m) { return juce::Range<int> (m.getX(), m.getRight()); };

        EXPECT_EQ (span (region.inputMeter), c.input) << c.width;
        EXPECT_EQ (span (region.grStrip), c.strip) << c.width;
        EXPECT_EQ (span (region.loudnessPanel), c.panel) << c.width;
        EXPECT_EQ (region.grStrip.getHeight(), 379);
    }
}

TEST (MeteringRegion, HoverTextReachesAllThreeMeters)
{
    PhosphorTheme theme;
    MeteringRegion region (&theme);
    std::vector<juce::String> texts;
    region.setOnHoverText ([&texts] (const juce::String& t) { texts.push_back (t); });

    region.inputMeter.onHoverText ("a");
    region.grStrip.onHoverText ("b");
    region.loudnessPanel.onHoverText ("c");

    EXPECT_EQ (texts, (std::vector<juce::String>{ "a", "b", "c" }));
}

//==================================================================================================

namespace
{
struct Scene
{
    const char* name;
    const char* layout;
    bool stereo, lfe, beyond51, reference51;
    int height;
};

// Representative figures of a mastered programme, through the data sources as the editor
// installs them.
void installSources (MeteringRegion& region, const Scene& scene)
{
    region.inputMeter.source = [] (InputMeter& m)
    {
        m.setLevels (-30.0f, -14.2f);
        m.setPeakHolds (-8.7f, -0.04f);
    };

    // Shared ownership keeps the counter alive after this function returns, and copies of the
    // callback go on counting together.
    auto count = std::make_shared<int> (0);
    region.grStrip.source = [count]
    {
        ++*count;
        const auto current = -2.0f;
        // Every 23rd sample has a short peak down to -3.3 dB, so 180 ticks take in seven of them.
        return GRStrip::GRSample{ current, *count % 23 == 0 ? current - 1.3f : current };
    };

    region.loudnessPanel.source = [scene] (LoudnessPanel& p)
    {
        p.setLayout (scene.layout, scene.stereo, scene.lfe);
        p.setReferenceState (scene.beyond51, scene.reference51);
        p.setPeakOut (-1.1f);
        p.setLfePeak (-2.4f);
        p.setCorrelation (1.0f);
        p.setGrSlow (-3.0f);
        p.setGrFast (-0.8f);
        p.setGrMax (-4.6f);
        p.setTrimPeak (0.4f);
        p.setTpMax (-0.9f);
        p.setNoOver (false);
        p.setIntegrated (-14.1f);
        p.tpOutReadout = -1.3f;
        p.setMatchDelta (-1.2f);
        p.setShortTerm (-13.6f);
        p.setMomentary (-12.9f);
        p.setLra (5.4f);
        p.setPlr (13.2f);
    };
}

void tickAll (MeteringRegion& region)
{
    // The strip takes one sample per tick and needs many for its trace to reach the middle of the
    // plot, where the picture test looks; the other two show standing values after one tick.
    for (int i = 0; i < 180; ++i)
        region.grStrip.timerCallback();

    region.inputMeter.timerCallback();
    region.loudnessPanel.timerCallback();
}
} // namespace

TEST (MeteringRegionPicture, EveryLayoutInBothThemes)
{
    const Scene scenes[] = {
        { "stereo", "STEREO", true, false, false, false, 379 },
        { "5.1", "5.1", false, true, false, false, 379 },
        { "7.1.4", "7.1.4", false, true, true, false, 401 },
        { "7.1.4-fold-down", "7.1.4", false, true, true, true, 401 },
    };

    for (const auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        for (const auto& scene : scenes)
        {
            SCOPED_TRACE (scene.name);
            PhosphorTheme theme;
            theme.setThemeType (type);
            MeteringRegion region (&theme);
            region.setSize (760, scene.height);
            // With the over flag raised a dot may blink; a clock that stands still keeps it in the
            // same phase in every picture of this test.
            region.loudnessPanel.clock = &FakeClock::now;
            installSources (region, scene);
            tickAll (region);

            const auto image = ComponentRendering::render (region);
            const auto themeName = type == PhosphorThemeType::p3Amber ? "amber" : "green";
            ComponentRendering::savePng (image,
                                         juce::String ("metering-region-") + scene.name + "-" + themeName);
            ComponentRendering::savePng (ComponentRendering::render (region, 2.0f),
                                         juce::String ("metering-region-") + scene.name + "-" + themeName +
                                             "-2x");

            // Input bar at -30 dB: filled up to half its height.
            const auto barHeight = scene.height - 30;
            // At height 379 the bar is 349 high and half of it ends at 16 + 174 = 190: row 192
            // must be filled and row 188 not.
            const auto fill = theme.colourAt (0.55f);
            EXPECT_TRUE (ComponentRendering::coloursClose (
                ComponentRendering::pixelAt (image, 21, 16 + barHeight / 2 + 2), fill, 8));
            EXPECT_FALSE (ComponentRendering::coloursClose (
                ComponentRendering::pixelAt (image, 21, 16 + barHeight / 2 - 2), fill, 8));

            // The strip's trace of -2 dB at the -4 range ends half-way down the plot.
            const auto traceFill =
                theme.getBackgroundColour().overlaidWith (fill.withAlpha ((juce::uint8) 102));
            // Reduction hangs down from the top of the plot. At height 379 halfY is 25 + 174 =
            // 199, so row 196 lies inside the trace and row 202 below it. The strip starts at 88
            // and is 464 wide, so 88 + 231 is near its middle.
            const auto halfY = 25 + (scene.height - 30) / 2;
            EXPECT_TRUE (ComponentRendering::coloursClose (
                ComponentRendering::pixelAt (image, 88 + 231, halfY - 3), traceFill, 6));
            EXPECT_TRUE (ComponentRendering::coloursClose (
                ComponentRendering::pixelAt (image, 88 + 231, halfY + 3), theme.getBackgroundColour(), 6));

            // Correlation 1.0 in stereo: the needle at the right end of the scale.
            if (scene.stereo)
            {
                // The panel starts at 560; three pixels further right than the needle, its colour
                // must be gone.
                const auto needle = theme.colourAt (0.7f);
                EXPECT_TRUE (ComponentRendering::coloursClose (
                    ComponentRendering::pixelAt (image, 560 + 134, 28), needle, 8));
                EXPECT_FALSE (ComponentRendering::coloursClose (
                    ComponentRendering::pixelAt (image, 560 + 137, 28), needle, 8));
            }
        }
    }
}

TEST (MeteringRegion, TimerTicksAllocateNothing)
{
    if (!AllocationCounter::isAvailable())
        GTEST_SKIP() << "no allocation counter in sanitizer builds";

    PhosphorTheme theme;
    MeteringRegion region (&theme);
    region.setSize (760, 379);
    region.inputMeter.source = [] (InputMeter& m)
    {
        m.setLevels (-20.0f, -21.0f);
        m.setPeakHolds (-3.0f, -4.0f);
    };
    region.grStrip.source = [] { return GRStrip::GRSample{ -1.0f, -2.5f }; };
    // The label is built once, outside the ticks, because making a juce::String from a literal
    // allocates.
    region.loudnessPanel.source = [layout = juce::String ("STEREO")] (LoudnessPanel& p)
    {
        p.setLayout (layout, true, false);
        p.setReferenceState (false, false);
        p.setCorrelation (0.4f);
        p.setIntegrated (-14.0f);
    };

    // A full set of markers, some of which scroll out during the ticks.
    for (int i = 0; i < GRStrip::maxMarkers; ++i)
        region.grStrip.mouseDown (mouseAt (region.grStrip, 30.0f + 3.0f * (float) i, 100.0f));

    region.loudnessPanel.timerCallback(); // the layout arrives once

    // Counting starts here, after the set-up, the clicks and the first layout, which may all
    // allocate.
    AllocationCounter counter;

    for (int i = 0; i < 100; ++i)
    {
        region.inputMeter.timerCallback();
        region.grStrip.timerCallback();
        region.loudnessPanel.timerCallback();
    }

    EXPECT_EQ (counter.count(), 0);
    // All markers are gone by now, so their removal fell within the counted ticks.
    EXPECT_EQ (region.grStrip.markers.size(), 0u);
}

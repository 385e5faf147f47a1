/*
 * Checks the time slider on its own: clamping, layout, readout brightness and hover help. Values
 * set by code stay silent, while moves of the inner slider are reported through a callback.
 */
#include "editor/SkyTauSlider.h"
#include "editor/EditorTexts.h"
#include "tests/editor/ControlTestSupport.h"
#include "tests/support/ComponentRendering.h"

#include <gtest/gtest.h>

TEST (SkyTauSlider, SetValuesAreClampedAndSnappedWithoutReportingBack)
{
    PhosphorTheme theme;
    SkyTauSlider sky (theme, 1.0f);
    juce::Array<float> reported;
    sky.onSkyTauChanged = [&] (float seconds) { reported.add (seconds); };

    struct Case
    {
        float set, shown;
    };

    // The range runs from 0.3 to 3.0 in steps of 0.01, so 1.234 becomes 1.23.
    for (const auto& c :
         { Case{ 5.0f, 3.0f }, Case{ 0.1f, 0.3f }, Case{ 1.234f, 1.23f }, Case{ 2.0f, 2.0f } })
    {
        sky.setTauValue (c.set);
        EXPECT_NEAR (sky.getTauValue(), c.shown, 1.0e-6f) << c.set;
    }

    // Reporting a value set by code could send it straight back to whoever set it.
    EXPECT_TRUE (reported.isEmpty());

    // A user's move reports the new time.
    sky.slider.setValue (2.5, juce::sendNotificationSync);
    EXPECT_EQ (reported, juce::Array<float> (2.5f));

    // Double-click (or Alt+click) returns to the value it was built with.
    EXPECT_TRUE (sky.slider.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (sky.slider.getDoubleClickReturnValue(), 1.0);
}

TEST (SkyTauSlider, SliderLeavesRoomForCaptionScaleAndReadout)
{
    PhosphorTheme theme;
    SkyTauSlider sky (theme, 1.0f);

    struct Case
    {
        int w, h;
        juce::Rectangle<int> expected;
    };

    // The slider starts at (14, 2) and gives up 32 in width and 18 in height: 60 x 200 leaves 28 x
    // 182. When too small, its size stops at 0 and its x at the component's width.
    for (const auto& c : { Case{ 40, 120, { 14, 2, 8, 102 } }, Case{ 60, 200, { 14, 2, 28, 182 } },
                           Case{ 10, 10, { 10, 2, 0, 0 } }, Case{ 0, 0, { 0, 2, 0, 0 } } })
    {
        sky.setSize (c.w, c.h);
        EXPECT_EQ (sky.slider.getBounds(), c.expected) << c.w << " x " << c.h;
    }
}

TEST (SkyTauSlider, ReadoutBrightensWithTheDistanceFromTheDefault)
{
    ControlTestBench bench;
    bench.setTheme (PhosphorThemeType::p1Green);
    SkyTauSlider sky (bench.theme, 1.0f);
    bench.place (sky, { 0, 0, 60, 160 }, 60, 160);
    // Without a transform, component coordinates times the render scale of 4 are image pixels.
    sky.setTransform ({});

    const auto readoutPixels = [&] (float seconds, float level)
    {
        sky.setTauValue (seconds);
        const auto image = ComponentRendering::render (bench.window, 4.0f);
        ComponentRendering::savePng (image, "sky-tau-" + juce::String (seconds, 1));
        // The readout's box: (14, h - 14, w - 32, 14).
        return ComponentRendering::countPixels (
            image, [&] (juce::Colour c) { return c == bench.theme.colourAt (level); },
            juce::Rectangle<int> (14, 146, 28, 14) * 4);
    };

    EXPECT_GT (readoutPixels (1.0f, 0.3f), 40);
    // The level rises from 0.3 by up to 0.4 with the distance from the default, over the range's
    // 2.7 s. At 3.0 the distance is 2, giving about 0.6.
    EXPECT_GT (readoutPixels (3.0f, 0.3f + 0.4f * 2.0f / 2.7f), 40);
    EXPECT_EQ (readoutPixels (3.0f, 0.3f), 0);
}

TEST (SkyTauSlider, HoverOnItsMarginsSendsItsHelpAndAnEmptyTextOnLeaving)
{
    PhosphorTheme theme;
    SkyTauSlider sky (theme, 1.0f);
    juce::StringArray heard;
    const auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f,
                                         0.0f, 0.0f, 0.0f, 0.0f, &sky, &sky, {}, {}, {}, 0, false);

    // Entering before a callback is set must do no harm and is not heard later.
    sky.mouseEnter (event);
    sky.onHoverText = [&] (const juce::String& text) { heard.add (text); };
    sky.mouseEnter (event);
    sky.mouseExit (event);

    EXPECT_EQ (heard, juce::StringArray (EditorTexts::SkyTau::hover, juce::String()));
}

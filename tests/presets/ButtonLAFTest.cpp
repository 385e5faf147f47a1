#include "presets/ButtonLAF.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace ComponentRendering;
using LAFs::ButtonLAF;

namespace
{
// A button as the browser sets one up: toggling on click, with its own ButtonLAF.
struct BrowserButton
{
    explicit BrowserButton (int style, const juce::String& text = "Save", int width = 120, int height = 30)
        : lookAndFeel (style)
    {
        button.setButtonText (text);
        button.setClickingTogglesState (true);
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (width, height);
        lookAndFeel.setButtonSize ((float) width, (float) height);
    }

    ~BrowserButton() { button.setLookAndFeel (nullptr); }

    juce::Image draw (bool highlighted, bool down)
    {
        return paint (button.getWidth(), button.getHeight(), juce::Colours::black,
                      [&] (juce::Graphics& g)
                      { lookAndFeel.drawToggleButton (g, button, highlighted, down); });
    }

    ButtonLAF lookAndFeel;
    juce::ToggleButton button;
};

struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

// Landmarks of a 120 x 30 text button: a point of the fill beside the text, and the middle of
// the top outline: a 1-pixel line centred on y = 1, which covers half of row 0, above the fill.
constexpr int fillX = 8, fillY = 15, outlineX = 60, outlineY = 0;

bool outlineIs (const juce::Image& image, juce::Colour colour)
{
    return coloursClose (pixelAt (image, outlineX, outlineY),
                         juce::Colours::black.interpolatedWith (colour, 0.5f), 3);
}
} // namespace

TEST (ButtonLAF, AClickFlashesTheButtonOnForAHundredMillisecondsAndNotifiesOnce)
{
    BrowserButton b (ButtonLAF::text);
    ClickCounter counter;
    b.button.addListener (&counter);
    render (b.button); // the look binds itself to the button it draws

    const auto start = juce::Time::getMillisecondCounterHiRes();
    b.button.triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return b.button.getToggleState(); }));
    EXPECT_TRUE (b.lookAndFeel.isTimerRunning (ButtonLAF::flashTimerId));
    EXPECT_EQ (b.lookAndFeel.getTimerInterval (ButtonLAF::flashTimerId), 100);

    ASSERT_TRUE (MessageLoop::runUntil ([&] { return !b.button.getToggleState(); }));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 90.0);
    EXPECT_FALSE (b.lookAndFeel.isTimerRunning (ButtonLAF::flashTimerId));
    EXPECT_EQ (counter.clicks, 1);

    // A click while the button is on turns it off at once and starts nothing.
    b.button.setToggleState (true, juce::dontSendNotification);
    b.button.triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return counter.clicks == 2; }));
    EXPECT_FALSE (b.button.getToggleState());
    EXPECT_FALSE (b.lookAndFeel.isTimerRunning (ButtonLAF::flashTimerId));

    b.button.removeListener (&counter);
}

TEST (ButtonLAF, FillOutlineAndTextFollowTheStateInEitherTheme)
{
    for (auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        PhosphorTheme theme;
        theme.setThemeType (type);
        BrowserButton b (ButtonLAF::text);
        b.lookAndFeel.setTheme (&theme);
        const auto accent = theme.colourAt (0.85f);
        const auto black = juce::Colours::black;

        const auto idle = b.draw (false, false);
        EXPECT_EQ (pixelAt (idle, fillX, fillY), black) << "no fill";
        EXPECT_TRUE (outlineIs (idle, theme.colourAt (0.18f)));

        const auto highlighted = b.draw (true, false);
        EXPECT_TRUE (
            coloursClose (pixelAt (highlighted, fillX, fillY), black.interpolatedWith (accent, 0.3f), 2));
        EXPECT_TRUE (outlineIs (highlighted, theme.colourAt (0.7f)));

        b.button.setToggleState (true, juce::dontSendNotification);
        const auto active = b.draw (false, false);
        EXPECT_TRUE (
            coloursClose (pixelAt (active, fillX, fillY), black.interpolatedWith (accent, 0.85f), 2));
        // Text in the background colour on the lit fill: the darkest pixels are the theme's
        // background, the brightest the fill.
        EXPECT_GT (countPixels (active,
                                [&] (juce::Colour c)
                                { return coloursClose (c, theme.getBackgroundColour(), 12); },
                                { 40, 8, 40, 14 }),
                   10);

        // Pressed while on: on and down cancel out, so it is drawn as not active.
        EXPECT_EQ (pixelAt (b.draw (false, true), fillX, fillY), black);

        const auto name = juce::String (type == PhosphorThemeType::p3Amber ? "amber" : "green");
        b.button.setToggleState (false, juce::dontSendNotification);
        savePng (idle, "button-idle-" + name);
        savePng (highlighted, "button-highlighted-" + name);
        savePng (active, "button-active-" + name);

        BrowserButton previous (ButtonLAF::previousArrow, {}, 30, 44),
            next (ButtonLAF::nextArrow, {}, 30, 44);
        previous.lookAndFeel.setTheme (&theme);
        next.lookAndFeel.setTheme (&theme);
        savePng (previous.draw (true, false), "button-arrow-previous-highlighted-" + name);
        savePng (next.draw (false, false), "button-arrow-next-" + name);
    }
}

TEST (ButtonLAF, WithoutAThemeEverythingIsWhiteAndAnActiveTextIsBlack)
{
    BrowserButton b (ButtonLAF::text, "OK");
    EXPECT_TRUE (outlineIs (b.draw (false, false), juce::Colours::white));

    b.button.setToggleState (true, juce::dontSendNotification);
    const auto active = b.draw (false, false);
    savePng (active, "button-active-no-theme");
    EXPECT_TRUE (
        coloursClose (pixelAt (active, fillX, fillY), juce::Colour (0xffd9d9d9), 2)); // white at 0.85
    EXPECT_GT (
        countPixels (active, [] (juce::Colour c) { return c.getBrightness() < 0.1f; }, { 40, 8, 40, 14 }),
        10);
}

TEST (ButtonLAF, ADisabledButtonOrOneInADisabledParentDrawsAtFortyPercent)
{
    juce::Component parent;
    BrowserButton b (ButtonLAF::text);
    parent.addChildComponent (b.button);
    b.button.setToggleState (true, juce::dontSendNotification);

    const auto fill = [&] { return pixelAt (b.draw (false, false), fillX, fillY); };
    const auto white = juce::Colours::white, black = juce::Colours::black;

    EXPECT_TRUE (coloursClose (fill(), black.interpolatedWith (white, 0.85f), 2));
    parent.setEnabled (false);
    EXPECT_TRUE (coloursClose (fill(), black.interpolatedWith (white, 0.85f * 0.4f), 2));
    parent.setEnabled (true);
    b.button.setEnabled (false);
    EXPECT_TRUE (coloursClose (fill(), black.interpolatedWith (white, 0.85f * 0.4f), 2));
}

TEST (ButtonLAF, ArrowsPointTheirWayAndIgnoreTheirToggleState)
{
    BrowserButton previous (ButtonLAF::previousArrow, {}, 40, 40);
    BrowserButton next (ButtonLAF::nextArrow, {}, 40, 40);
    const auto strokes = [] (juce::Colour c) { return c.getBrightness() > 0.5f; };

    // Area 38 x 38 from (1, 1): centre 20, s = 11.4, the tip 5.7 from the centre; the stroke is
    // 3.8 wide. Inside the outline only the chevron is lit.
    const auto inside = [&] (BrowserButton& b) {
        return b.draw (false, false).getClippedImage ({ 4, 4, 32, 32 });
    };
    const auto left = boundsOfPixels (inside (previous), strokes).translated (4, 4);
    const auto right = boundsOfPixels (inside (next), strokes).translated (4, 4);
    savePng (previous.draw (false, false), "button-arrow-previous");
    savePng (next.draw (false, false), "button-arrow-next");
    EXPECT_NEAR (left.getX(), 13, 2);
    EXPECT_NEAR (left.getRight(), 27, 2);
    EXPECT_NEAR (left.getY(), 7, 2);
    EXPECT_NEAR (left.getBottom(), 33, 2);
    EXPECT_EQ (right, left);
    // The tip's side: the previous arrow has its pixels at the centre row on the left.
    EXPECT_TRUE (strokes (pixelAt (previous.draw (false, false), 15, 20)));
    EXPECT_FALSE (strokes (pixelAt (previous.draw (false, false), 25, 20)));
    EXPECT_TRUE (strokes (pixelAt (next.draw (false, false), 25, 20)));
    EXPECT_FALSE (strokes (pixelAt (next.draw (false, false), 15, 20)));

    // Held by the mouse state, not the toggle state: on but not held is not active; drawn as
    // down while no mouse button is held is.
    next.lookAndFeel.useMouseDownState = true;
    next.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (pixelAt (next.draw (false, false), 5, 20), juce::Colours::black);
    EXPECT_NE (pixelAt (next.draw (false, true), 5, 20), juce::Colours::black);
}

TEST (ButtonLAF, TextSizeFollowsTheLaidOutHeightNotTheComponent)
{
    // The same 160 x 44 component, told different heights by its owner's layout: the text is
    // max (10, 0.55 x height) high.
    const auto textHeight = [] (float told)
    {
        BrowserButton b (ButtonLAF::text, "HH", 160, 44);
        b.lookAndFeel.setButtonSize (160.0f, told);
        const auto image = b.draw (false, false).getClippedImage ({ 4, 4, 152, 36 });
        return boundsOfPixels (image, [] (juce::Colour c) { return c.getBrightness() > 0.5f; }).getHeight();
    };

    const auto at40 = textHeight (40.0f), at20 = textHeight (20.0f), at15 = textHeight (15.0f),
               at8 = textHeight (8.0f);
    EXPECT_NEAR ((float) at40 / (float) at20, 2.0f, 0.3f);
    EXPECT_LE (at15, at20);
    EXPECT_EQ (at8, at15) << "never below 10";
}

TEST (ButtonLAF, ButtonsTooSmallForTheirAreaDrawNothingInside)
{
    for (int width : { 0, 1, 2 })
    {
        BrowserButton b (ButtonLAF::text, "Rename", width, 2);
        b.button.setToggleState (true, juce::dontSendNotification);
        const auto image =
            paint (10, 4, juce::Colours::black,
                   [&] (juce::Graphics& g) { b.lookAndFeel.drawToggleButton (g, b.button, true, false); });
        // The area (1, 1, 0, 0) has nothing in it; at most the hairline outline touches it.
        EXPECT_EQ (countPixelsDifferentFrom (image, juce::Colours::black, 0, { 3, 0, 7, 4 }), 0) << width;
    }
}

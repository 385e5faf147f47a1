#include "editor/TooltipStrip.h"
#include "tests/support/ComponentRendering.h"

#include <gtest/gtest.h>

namespace
{
const juce::String description =
    juce::String::fromUTF8 ("T48 Oskev \xe2\x80\x94 master-bus stabilization limiter");

juce::Image renderStrip (TooltipStrip& strip, const PhosphorTheme& theme, const juce::String& name)
{
    // The editor paints the background behind the strip; three times the size for solid
    // letters.
    const auto image =
        ComponentRendering::paint (strip.getWidth() * 3, strip.getHeight() * 3, theme.getBackgroundColour(),
                                   [&] (juce::Graphics& g)
                                   {
                                       g.addTransform (juce::AffineTransform::scale (3.0f));
                                       strip.paintEntireComponent (g, true);
                                   });
    ComponentRendering::savePng (image, name);
    return image;
}
} // namespace

TEST (TooltipStrip, ShowsTheDescriptionUntilAControlSpeaksAndAfterItFallsSilent)
{
    PhosphorTheme theme;
    TooltipStrip strip (theme);

    EXPECT_EQ (strip.getText(), description);
    EXPECT_EQ (strip.getText().indexOfChar (0x2014), 10);

    // Leaving one knob and entering the next: the empty text is replaced at once.
    for (const auto& [sent, shown] : { std::pair<juce::String, juce::String>{ "GAIN help", "GAIN help" },
                                       { {}, description },
                                       { "GRIP help", "GRIP help" },
                                       { {}, description } })
    {
        strip.setText (sent);
        EXPECT_EQ (strip.getText(), shown);
    }
}

TEST (TooltipStrip, RuleAlongTheTopTextFromTheLeftAndAnEllipsisWhenTooLong)
{
    PhosphorTheme theme;
    TooltipStrip strip (theme);
    strip.setSize (760, 22);

    for (auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        theme.setThemeType (type);
        const auto green = type == PhosphorThemeType::p1Green;
        const auto image = renderStrip (strip, theme, green ? "tooltip-strip-green" : "tooltip-strip-amber");
        const auto isText = [&] (juce::Colour c) { return c == theme.colourAt (0.3f); };

        for (auto x : { 0, 300, 759 })
            EXPECT_EQ (ComponentRendering::pixelAt (image, x * 3 + 1, 1), theme.colourAt (0.18f)) << x;

        const auto ink =
            ComponentRendering::boundsOfPixels (image.getClippedImage ({ 0, 4, 760 * 3, 62 }), isText);
        EXPECT_NEAR (ink.getX(), 8 * 3, 4);
        EXPECT_LT (ink.getRight(), 400 * 3);
        EXPECT_EQ (strip.getText(), description);
    }

    // A text longer than the strip stops short of its right edge, ending in dots.
    strip.setSize (200, 22);
    strip.setText (juce::String::repeatedString ("Look-ahead ", 10));
    const auto image = renderStrip (strip, theme, "tooltip-strip-ellipsis");
    const auto ink =
        ComponentRendering::boundsOfPixels (image.getClippedImage ({ 0, 4, 600, 62 }),
                                            [&] (juce::Colour c) { return c == theme.colourAt (0.3f); });
    EXPECT_GT (ink.getRight(), 150 * 3);
    EXPECT_LE (ink.getRight(), 200 * 3);
    // The last letters' place holds three small dots on the baseline: nothing in the upper
    // half of the line there.
    const auto tail = juce::Rectangle<int> (ink.getRight() - 20, 4, 20, 30);
    EXPECT_EQ (ComponentRendering::countPixels (
                   image, [&] (juce::Colour c) { return c == theme.colourAt (0.3f); },
                   tail.withHeight (ink.getCentreY() - 6 - 4)),
               0);
}

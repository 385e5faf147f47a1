/*
 * Paints the two caption icons offscreen on the theme's background and compares single pixels with
 * fixed colours. The painter draws into an image, grid cells are turned into pixel positions, and
 * each expected shape is sampled just inside and just outside its edges. Each look is tried at two
 * brightness offsets with the same expected icon colours, so a painter that followed the
 * brightness would fail.
 */
#include "editor/CaptionIcons.h"
#include "tests/support/ComponentRendering.h"

#include <gtest/gtest.h>

namespace
{
constexpr float unit = 4.0f; // pixels per grid cell in both directions: a 64 x 44 area

juce::Image renderIcon (void (*painter) (juce::Graphics&, juce::Rectangle<float>, PhosphorTheme&),
                        PhosphorTheme& theme)
{
    // The 64 x 44 icon area plus a margin of 4 pixels on each side.
    return ComponentRendering::paint (72, 52, theme.getBackgroundColour(),
                                      [&] (juce::Graphics& g) {
                                          painter (g, { 4.0f, 4.0f, 16.0f * unit, 11.0f * unit }, theme);
                                      });
}

juce::Colour at (const juce::Image& image, float i, float j)
{
    // Cell (8, 9.5) is read at pixel (4 + 32, 4 + 38) = (36, 42).
    return ComponentRendering::pixelAt (image, juce::roundToInt (4.0f + i * unit),
                                        juce::roundToInt (4.0f + j * unit));
}
} // namespace

TEST (CaptionIcons, ShapesAndColoursPerLookWhateverTheBrightness)
{
    struct Case
    {
        PhosphorThemeType type;
        float offset;
        juce::uint32 composure, grip;
    };

    for (const auto& c : { Case{ PhosphorThemeType::p3Amber, 0.0f, 0xffa87618, 0xffefc88d },
                           Case{ PhosphorThemeType::p3Amber, -0.8f, 0xffa87618, 0xffefc88d },
                           Case{ PhosphorThemeType::p1Green, 0.0f, 0xff2a9a2a, 0xff8fe08f },
                           Case{ PhosphorThemeType::p1Green, 0.7f, 0xff2a9a2a, 0xff8fe08f } })
    {
        PhosphorTheme theme;
        theme.setThemeType (c.type);
        theme.setIntensityOffset (c.offset);
        const auto background = theme.getBackgroundColour();
        const auto green = c.type == PhosphorThemeType::p1Green;

        const auto bowl = renderIcon (paintComposureIcon, theme);
        const auto bars = renderIcon (paintGripIcon, theme);
        ComponentRendering::savePng (bowl, green ? "icon-composure-green" : "icon-composure-amber");
        ComponentRendering::savePng (bars, green ? "icon-grip-green" : "icon-grip-amber");

        // The band along the top and the bottom of the bowl at (8, 10); clear under the
        // band's shoulders and below the bowl.
        EXPECT_EQ (at (bowl, 1.0f, 2.0f), juce::Colour (c.composure));
        EXPECT_EQ (at (bowl, 8.0f, 9.5f), juce::Colour (c.composure));
        EXPECT_EQ (at (bowl, 15.0f, 3.0f), juce::Colour (c.composure));
        EXPECT_EQ (at (bowl, 1.0f, 6.0f), background);
        EXPECT_EQ (at (bowl, 15.0f, 6.0f), background);
        EXPECT_EQ (at (bowl, 8.0f, 10.6f), background);

        // Bars of 8, 10 and 6 cells from the top, two cells wide, with gaps between.
        for (auto [i, depth] : { std::pair{ 3.0f, 8.0f }, { 8.0f, 10.0f }, { 13.0f, 6.0f } })
        {
            // Half a cell either side of the bar's end: for depth 8 the end lies at y 36, and the
            // samples at y 34 and y 38.
            EXPECT_EQ (at (bars, i, depth - 0.5f), juce::Colour (c.grip));
            EXPECT_EQ (at (bars, i, depth + 0.5f), background);
        }

        // The bars cover cells 2 to 4, 7 to 9 and 12 to 14, so these columns miss them.
        for (auto gap : { 1.0f, 5.5f, 10.5f, 15.0f })
            EXPECT_EQ (at (bars, gap, 1.0f), background);
    }
}

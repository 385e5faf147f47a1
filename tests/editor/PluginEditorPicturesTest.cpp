#include "shared/Identifiers.h"
#include "tests/editor/BlockRunner.h"
#include "tests/editor/PluginEditorInspector.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// A row of pixels that a one-pixel design line from y to y + 1 covers completely at the scale.
int fullyCoveredRow (float y, float scale)
{
    return (int) std::ceil (y * scale);
}

void expectLandmarks (const juce::Image& image, PhosphorTheme& theme, float scale, int baseHeight,
                      const juce::String& name)
{
    const auto background = theme.getBackgroundColour();
    const auto at = [&] (float x, float y) {
        return ComponentRendering::pixelAt (image, juce::roundToInt (x * scale),
                                            juce::roundToInt (y * scale));
    };

    // The margins around the rows.
    EXPECT_EQ (at (4.0f, 4.0f), background) << name;
    EXPECT_EQ (at (4.0f, 300.0f), background) << name;
    EXPECT_EQ (at (775.0f, 300.0f), background) << name;

    // The lit half of the theme toggle: GREEN in the green look, AMBER in the amber one.
    const bool green = theme.type == PhosphorThemeType::p1Green;
    const auto litX = 10.0f + (green ? 604.0f : 664.0f);
    const auto unlitX = 10.0f + (green ? 664.0f : 604.0f);
    EXPECT_TRUE (ComponentRendering::coloursClose (at (litX, 19.0f), theme.colourAt (0.85f), 2)) << name;
    EXPECT_TRUE (ComponentRendering::coloursClose (at (unlitX, 19.0f), background, 2)) << name;

    // The header's bottom rule, one design pixel at y 41.
    EXPECT_TRUE (ComponentRendering::coloursClose (
        ComponentRendering::pixelAt (image, juce::roundToInt (300.0f * scale),
                                     fullyCoveredRow (41.0f, scale)),
        theme.colourAt (0.18f), 2))
        << name;

    // The metering region's bottom edge, where at a fractional scale the region's own fill
    // blends over the window's: no seam.
    const auto regionBottom = (float) (46 + baseHeight - 198);
    EXPECT_TRUE (ComponentRendering::coloursClose (
        ComponentRendering::pixelAt (image, juce::roundToInt (300.0f * scale),
                                     (int) std::floor (regionBottom * scale)),
        background, 1))
        << name;

    // The resizer in the bottom-right corner.
    const juce::Rectangle<int> corner (image.getWidth() - 18, image.getHeight() - 18, 18, 18);
    EXPECT_GT (ComponentRendering::countPixelsDifferentFrom (image, background, 8, corner), 10) << name;
}
} // namespace

TEST (PluginEditorPictures, WholeEditorInEachLayoutThemeAndSize)
{
    struct Layout
    {
        const char* name;
        Set set;
    };

    for (const auto& layout : { Layout{ "stereo", Set::stereo() }, Layout{ "5.1", Set::create5point1() },
                                Layout{ "7.1.4", Set::create7point1point4() } })
    {
        for (const auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
        {
            for (const auto width : { 780, 1170 })
            {
                EditorBench bench (layout.set);
                bench.processor.setExtraValue (ExtraKeys::windowWidth, width);
                UserPreferences().setThemeType (type);

                auto editor = bench.openEditor();
                PluginEditorInspector inspector (*editor);
                BlockRunner (bench.processor, TestSignals::loudProgramme (layout.set.size(), 48000.0, 2.0))
                    .play (2.0);

                const auto scale = (float) width / 780.0f;
                const juce::String name = juce::String ("editor-") + layout.name + "-" +
                                          (type == PhosphorThemeType::p1Green ? "green" : "amber") + "-" +
                                          juce::String (width);
                const auto image = ComponentRendering::render (*editor);
                ComponentRendering::savePng (image, name);

                EXPECT_EQ (image.getWidth(), width);
                EXPECT_EQ (image.getHeight(), juce::roundToInt (editor->getBaseHeight() * scale));
                expectLandmarks (image, inspector.theme, scale, editor->getBaseHeight(), name);
                EXPECT_EQ (inspector.headerBar.getLayoutText(),
                           layout.set == Set::stereo() ? "STEREO" : layout.name)
                    << name;
            }
        }
    }
}

TEST (PluginEditorPictures, AboutWindowOverAVeiledBlur)
{
    for (const auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        EditorBench bench;
        UserPreferences().setThemeType (type);
        auto editor = bench.openEditor();
        PluginEditorInspector inspector (*editor);
        BlockRunner (bench.processor, TestSignals::loudProgramme (2, 48000.0, 2.0)).play (2.0);

        editor->showAboutWindow();
        const auto image = ComponentRendering::render (*editor);
        ComponentRendering::savePng (image, juce::String ("editor-about-") +
                                                (type == PhosphorThemeType::p1Green ? "green" : "amber"));

        // In the margin the blur has nothing but background to spread: what is left is the
        // 20 % grey veil over it.
        const auto veiled =
            inspector.theme.getBackgroundColour().interpolatedWith (juce::Colour (0xFF232323), 0.2f);
        EXPECT_TRUE (
            ComponentRendering::coloursClose (ComponentRendering::pixelAt (image, 5, 300), veiled, 2))
            << ComponentRendering::pixelAt (image, 5, 300).toDisplayString (true) << " vs "
            << veiled.toDisplayString (true);

        // The header bar's text is blurred: no pixel of it keeps the full lit colour.
        const auto lit = inspector.theme.colourAt (0.85f);
        EXPECT_EQ (ComponentRendering::countPixels (
                       image, [&] (juce::Colour c) { return ComponentRendering::coloursClose (c, lit, 4); },
                       { 120, 8, 80, 34 }),
                   0);

        // The about window itself is sharp, on its own panel.
        EXPECT_EQ (ComponentRendering::pixelAt (image, 117 + 30, 135 + 142),
                   inspector.theme.getBackgroundColour());
    }
}

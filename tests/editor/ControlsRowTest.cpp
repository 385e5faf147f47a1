/*
 * Tests the row of six knobs as one component: its column layout, hover texts, readouts, rendered
 * look and tab order. A shared fixture builds the row on a test bench that supplies the processor,
 * theme and window. Layout tests set the row's bounds directly, while rendering tests place it in
 * the bench's window, which scales it from design size, and then read pixels of the resulting
 * image. Parameters are set through the bench as host automation would set them, so the readouts
 * are reached by way of the processor's state.
 */
#include "editor/ControlsRow.h"
#include "editor/EditorTexts.h"
#include "editor/LetterSpacing.h"
#include "shared/Identifiers.h"
#include "tests/editor/ControlTestSupport.h"
#include "tests/support/ComponentRendering.h"

#include <gtest/gtest.h>

namespace
{
// The bench must be declared before the row: the row is built from the bench's theme and parameter
// state, and members are destroyed in reverse order, so the row goes first.
struct RowFixture : ::testing::Test
{
    ControlTestBench bench;
    ControlsRow row{ bench.theme, bench.processor.valueTreeState };
};

juce::String themeName (PhosphorThemeType type)
{
    return type == PhosphorThemeType::p1Green ? "green" : "amber";
}
} // namespace

// A column is the width divided by six, rounded down: 760 gives 126 and leaves 4 pixels empty at
// the right. The expected sensitivities are 0.7 of the column, rounded: 126 gives 88.2 and so 88.
// At width 11 the column is 1 pixel and the sensitivity is still 1, not 0.
TEST_F (RowFixture, SixEqualColumnsWithTheRemainderLeftEmptyAndDragSensitivityFromTheColumn)
{
    struct Case
    {
        int width, column, sensitivity;
    };

    for (const auto& c :
         { Case{ 760, 126, 88 }, Case{ 605, 100, 70 }, Case{ 1520, 253, 177 }, Case{ 11, 1, 1 } })
    {
        row.setBounds (0, 0, c.width, 84);

        for (size_t i = 0; i < 6; ++i)
        {
            EXPECT_EQ (row.knobs[i]->getBounds(), juce::Rectangle<int> ((int) i * c.column, 0, c.column, 84))
                << c.width;
            EXPECT_EQ (row.knobs[i]->slider.getMouseDragSensitivity(), c.sensitivity) << c.width;
        }
    }
}

TEST_F (RowFixture, KnobsInRowOrderWithTheirParametersCaptionsAndHoverTexts)
{
    namespace T = EditorTexts::Knobs;
    const juce::String expectedHovers[] = { T::gainHover,   T::composureHover, T::gripHover,
                                            T::energyHover, T::foresightHover, T::ceilingHover };
    juce::StringArray heard;
    row.setOnHoverText ([&] (const juce::String& text) { heard.add (text); });

    for (size_t i = 0; i < 6; ++i)
    {
        // The handler is called directly with a hand-made event, so no window or real pointer is
        // needed.
        row.knobs[i]->mouseEnter ({ juce::Desktop::getInstance().getMainMouseSource(),
                                    {},
                                    {},
                                    0.0f,
                                    0.0f,
                                    0.0f,
                                    0.0f,
                                    0.0f,
                                    row.knobs[i],
                                    row.knobs[i],
                                    {},
                                    {},
                                    {},
                                    0,
                                    false });
        EXPECT_EQ (heard.strings.getLast(), expectedHovers[i]);
    }

    // The em dash arrives as one character, not as its UTF-8 bytes.
    EXPECT_EQ (heard[1], juce::String (juce::CharPointer_UTF8 (
                             "How steady the limiter holds its reference \xe2\x80\x94 Dynamic to Composed")));
    // The text before the dash is 43 characters long, its last space included. Index 1 is the
    // composure text only because the first knob reported its hover exactly once.
    EXPECT_EQ (heard[1].indexOfChar (0x2014), 43);

    // A knob moved by the host shows it in its own readout only.
    bench.setParameter (ParamIDs::grip, 20.0f);
    EXPECT_EQ (row.gripKnob.valueLabel.getText(), "20");
    EXPECT_EQ (row.composureKnob.valueLabel.getText(), "50");
}

TEST_F (RowFixture, RendersInBothLooksAtBothWindowSizes)
{
    // Set once before the loops, so the four images show the same values and differ only in look
    // and size.
    bench.setParameter (ParamIDs::gain, 3.5f);
    bench.setParameter (ParamIDs::foresight, 30.0f);
    row.foresightKnob.setHostTempo (120.0);

    for (auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        for (auto windowWidth : { 780, 1560 })
        {
            // 1 or 2. Both widths are whole multiples of 780, so design coordinates times s fall
            // on exact pixels.
            const auto s = windowWidth / 780;
            bench.setTheme (type);
            // The bounds stay in design units; the transform does the scaling. At width 1560 the
            // row's left edge, at 10, lands on pixel 20.
            bench.place (row, { 10, 0, 760, 84 }, windowWidth, 84 * s);
            const auto image = ComponentRendering::render (bench.window);
            ComponentRendering::savePng (image, "controls-row-" + themeName (type) + "-" +
                                                    juce::String (windowWidth));

            const auto& theme = bench.theme;
            // Takes row coordinates: the row starts 10 units into the window, so x 300 is read at
            // pixel 310, or 620 at twice the size.
            const auto at = [&] (int x, int y)
            { return ComponentRendering::pixelAt (image, (10 + x) * s, y * s); };

            // Background and the rule along the top.
            EXPECT_EQ (at (3, 40), theme.getBackgroundColour());
            EXPECT_EQ (at (300, 0), theme.colourAt (0.18f));
            // The six columns end at 6 * 126 = 756, so this point lies in the empty remainder,
            // where the rule must still be drawn.
            EXPECT_EQ (at (758, 0), theme.colourAt (0.18f));

            // Captions in level 0.3 under each dial, in the caption box (y 59 to 71) above
            // the readout's text.
            for (int column = 0; column < 6; ++column)
            {
                // Only the top 8 units of the caption's 12 are searched, which keeps the readout's
                // text out of the count.
                const juce::Rectangle<int> box ((10 + column * 126) * s, 59 * s, 126 * s, 8 * s);
                EXPECT_GT (
                    ComponentRendering::countPixelsDifferentFrom (image, theme.getBackgroundColour(), 8, box),
                    20 * s * s)
                    << column;
                // At twice the size the strokes have solid pixels in the caption's colour.
                if (s == 2)
                {
                    EXPECT_GT (ComponentRendering::countPixels (
                                   image,
                                   [&] (juce::Colour c)
                                   { return ComponentRendering::coloursClose (c, theme.colourAt (0.3f), 2); },
                                   box),
                               8)
                        << column;
                }
            }

            // The caption icons in their fixed colours, and neither in the other look's.
            const auto iconArea = [&] (int column, const juce::String& caption)
            {
                // Icon (12), gap (4) and caption are centred together in the column. With a
                // caption 60 wide, the icon would start (126 - 76) / 2 = 25 units into its column.
                // The area is widened by one unit on each side to allow for rounding before it is
                // scaled to pixels.
                const auto width = getLetterSpacedWidth (caption, theme.fontOfSize (10.0f), 2.0f);
                const auto x0 = (126.0f - (12.0f + 4.0f + width)) * 0.5f;
                return juce::Rectangle<float> (10.0f + (float) column * 126.0f + x0, 59.0f, 12.0f, 12.0f)
                           .toNearestIntEdges()
                           .expanded (1) *
                       s;
            };
            const auto green = type == PhosphorThemeType::p1Green;
            const auto count = [&] (juce::uint32 colour, juce::Rectangle<int> area)
            {
                // An exact match, so blended edge pixels do not count; the thresholds below need
                // solid pixels of the icon's own colour.
                return ComponentRendering::countPixels (
                    image, [&] (juce::Colour c) { return c.getARGB() == colour; }, area);
            };

            const auto composure = iconArea (1, EditorTexts::Knobs::composureCaption);
            const auto grip = iconArea (2, EditorTexts::Knobs::gripCaption);
            EXPECT_GT (count (green ? 0xff2a9a2a : 0xffa87618, composure), 8 * s * s);
            EXPECT_EQ (count (green ? 0xffa87618 : 0xff2a9a2a, composure), 0);
            EXPECT_GT (count (green ? 0xff8fe08f : 0xffefc88d, grip), 4 * s * s);
            EXPECT_EQ (count (green ? 0xffefc88d : 0xff8fe08f, grip), 0);

            // The GAIN readout in level 0.7 inside its label (28, 66, 70, 22).
            EXPECT_GT (ComponentRendering::countPixels (
                           image, [&] (juce::Colour c) { return c == theme.colourAt (0.7f); },
                           juce::Rectangle<int> (10 + 28, 66, 70, 18) * s),
                       20 * s * s);
        }
    }
}

TEST_F (RowFixture, BrightnessMovesTheDialsButNotTheIcons)
{
    // Placed once, outside the lambda, so the two pictures differ in brightness alone and their
    // pixel counts can be compared.
    bench.place (row, { 10, 0, 760, 84 }, 780, 84);

    struct Picture
    {
        int iconPixels, dialPixels;
        juce::Colour dial;
    };

    const auto renderAt = [&] (float offset)
    {
        bench.setTheme (PhosphorThemeType::p1Green, offset);
        const auto image = ComponentRendering::render (bench.window);
        // Read after the theme is set, so each picture counts its dial pixels in the colour for
        // its own brightness.
        const auto dial = bench.theme.colourAt (0.7f);
        return Picture{ ComponentRendering::countPixels (image, [] (juce::Colour c)
                                                         { return c.getARGB() == 0xff8fe08f; }),
                        ComponentRendering::countPixels (image, [&] (juce::Colour c) { return c == dial; }),
                        dial };
    };

    const auto normal = renderAt (0.0f);
    const auto bright = renderAt (0.5f);

    // Without this, two pictures with no icon at all would pass the equality below as 0 == 0.
    EXPECT_GT (normal.iconPixels, 3);
    EXPECT_EQ (bright.iconPixels, normal.iconPixels);
    EXPECT_NE (bright.dial, normal.dial);
    EXPECT_GT (bright.dialPixels, 200);
    EXPECT_GT (normal.dialPixels, 200);
}

TEST_F (RowFixture, ValueLabelsJoinTheTabChainInRowOrder)
{
    TabChain chain;
    row.addValueLabelsTo (chain);

    // Fatal on a mismatch, because the loop below indexes six entries.
    ASSERT_EQ (chain.labels.size(), 6u);

    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ (chain.labels[i], &row.knobs[i]->valueLabel);
}

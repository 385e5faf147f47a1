/*
 * Checks the trim knob and the editable label that shows its value, which stay in step both ways.
 * Typed text goes from the label through parsing, clamping and snapping to the slider, and the
 * slider's value comes back as the label's formatted text. The remaining tests cover where the two
 * sit in the panel, the knob's range and feel, and how the label follows the theme.
 */
#include "editor/LoudnessPanel.h"
#include "tests/editor/MeterTestSupport.h"
#include "tests/support/ComponentRendering.h"

#include <gtest/gtest.h>

using namespace MeterTestSupport;

namespace
{
struct TrimFixture : ::testing::Test
{
    TrimFixture() { panel.setSize (200, 379); }

    // Goes through the label's real editor: open it, replace the text without a change message,
    // then close it with false, which commits the text instead of discarding it. The assertion
    // returns from this helper only, so the calling test would carry on after a failure.
    void type (const juce::String& text)
    {
        panel.trimLabel.showEditor();
        auto* editor = panel.trimLabel.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        panel.trimLabel.hideEditor (false);
    }

    PhosphorTheme theme;
    LoudnessPanel panel{ &theme };
};
} // namespace

// Out-of-range numbers stop at 6 either way, a trailing unit is ignored, and text without a number
// keeps the old value. 1.25 goes up to 1.3, and -0.04 becomes 0.0 without a minus sign.
TEST_F (TrimFixture, TypedValuesAreClampedAndSnappedToATenth)
{
    const struct
    {
        const char* typed;
        double value;
        const char* shown;
    } cases[] = {
        { "2.34", 2.3, "2.3" },       { "9", 6.0, "6.0" },    { "-7.5", -6.0, "-6.0" },
        { "+1.25", 1.3, "1.3" },      { "word", 4.0, "4.0" }, { "-0.04", 0.0, "0.0" },
        { "-2.96 dB", -3.0, "-3.0" }, { "-", 4.0, "4.0" },    { "", 4.0, "4.0" },
        { "0", 0.0, "0.0" },
    };

    for (const auto& c : cases)
    {
        // Starts from 4.0 rather than 0, so a kept value can be told from text read as zero.
        panel.trimSlider.setValue (4.0, juce::sendNotificationSync);
        type (c.typed);
        // Multiples of 0.1 are not exact in binary, hence the small tolerance.
        EXPECT_NEAR (panel.trimSlider.getValue(), c.value, 1e-9) << c.typed;
        EXPECT_EQ (panel.trimLabel.getText(), juce::String (c.shown)) << c.typed;
    }

    // Text that reads as NaN never reaches the slider.
    panel.trimSlider.setValue (1.5, juce::sendNotificationSync);
    type ("nan");
    EXPECT_EQ (panel.trimSlider.getValue(), 1.5);
    EXPECT_EQ (panel.trimLabel.getText(), "1.5");
}

TEST_F (TrimFixture, TheLabelFollowsTheSliderAndOpensOnTheRawValue)
{
    panel.trimSlider.setValue (-2.3, juce::sendNotificationSync);
    EXPECT_EQ (panel.trimLabel.getText(), "-2.3");

    panel.trimLabel.showEditor();
    auto* editor = panel.trimLabel.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "-2.3");
    // Passing true discards the editor's contents, so closing it does not set the value again.
    panel.trimLabel.hideEditor (true);

    // Double-click returns the knob to 0.
    panel.trimSlider.mouseDoubleClick (mouseAt (panel.trimSlider, 20.0f, 20.0f));
    EXPECT_EQ (panel.trimSlider.getValue(), 0.0);
    EXPECT_EQ (panel.trimLabel.getText(), "0.0");
}

TEST_F (TrimFixture, TheKnobSitsLeftOfTheTrimRowAndItsValueInTheRightFifth)
{
    // The trim row starts at 116. The knob is 40 high and so reaches into the trim peak row below,
    // while the label keeps to the trim row's 22 pixels.
    EXPECT_EQ (panel.trimSlider.getBounds(), juce::Rectangle<int> (4, 118, 40, 40));
    EXPECT_EQ (panel.trimLabel.getBounds(), juce::Rectangle<int> (160, 116, 40, 22));
    // Pixels of drag for the whole range: 12 dB over 80 pixels is 0.15 dB per pixel.
    EXPECT_EQ (panel.trimSlider.getMouseDragSensitivity(), 80);

    const auto rotary = panel.trimSlider.getRotaryParameters();
    // Angles run clockwise from the top, so the sweep is 1.5 pi, or 270 degrees, and 0 dB at its
    // middle, 2 pi, points straight up.
    EXPECT_FLOAT_EQ (rotary.startAngleRadians, juce::MathConstants<float>::pi * 1.25f);
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, juce::MathConstants<float>::pi * 2.75f);
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_EQ (panel.trimSlider.getMinimum(), -6.0);
    EXPECT_EQ (panel.trimSlider.getMaximum(), 6.0);
    EXPECT_EQ (panel.trimSlider.getInterval(), 0.1);
    EXPECT_FALSE (panel.trimSlider.getVelocityBasedMode());
    EXPECT_EQ (panel.trimSlider.getTextBoxPosition(), juce::Slider::NoTextBox);

    // The row moves with the layout: no correlation row in mono.
    panel.setLayout ("MONO", false, false);
    EXPECT_EQ (panel.trimSlider.getY(), 96);
    EXPECT_EQ (panel.trimLabel.getY(), 94);
}

TEST_F (TrimFixture, TheLabelTakesTheThemesColours)
{
    // Run again straight after each theme change with no call to the panel in between, so the
    // label must pick up the new colours by itself before the theme's setter returns.
    const auto check = [this]
    {
        auto& label = panel.trimLabel;
        EXPECT_EQ (label.findColour (juce::Label::textColourId), theme.colourAt (0.7f));
        EXPECT_EQ (label.findColour (juce::Label::textWhenEditingColourId), theme.colourAt (0.85f));
        EXPECT_EQ (label.findColour (juce::Label::outlineWhenEditingColourId), theme.colourAt (0.3f));
        EXPECT_EQ (label.findColour (juce::Label::backgroundWhenEditingColourId),
                   theme.getBackgroundColour().brighter (0.06f));
        EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
        EXPECT_EQ (label.getFont().getHeight(), theme.fontOfSize (14.0f).getHeight());
    };

    check();
    theme.setThemeType (PhosphorThemeType::p1Green);
    check();
    theme.setIntensityOffset (-0.4f);
    check();

    panel.trimSlider.setValue (2.3, juce::sendNotificationSync);
    panel.setGrSlow (-1.5f);
    panel.setGrFast (-4.0f);
    // The image is twice the panel's 200 by 379 to match the scale of 2. It is only saved for
    // viewing and nothing is compared.
    ComponentRendering::savePng (ComponentRendering::paint (400, 758, theme.getBackgroundColour(),
                                                            [this] (juce::Graphics& g)
                                                            {
                                                                g.addTransform (
                                                                    juce::AffineTransform::scale (2.0f));
                                                                // Unlike paint, this also draws the child
                                                                // components, here the knob and its label.
                                                                panel.paintEntireComponent (g, true);
                                                            }),
                                 "loudness-panel-trim-green-2x");
}

/*
 * Plays mouse gestures into a FineTuneSlider and compares how far the value moves for the same
 * distance under different buttons and modifiers. Dial sets the slider up, and dragUp sends one
 * whole gesture of press, drag steps and release. The first test takes a new Dial for each drag so
 * that none affects the next; the second keeps one Dial so that anything left over from the right
 * drag would show.
 */
#include "editor/FineTuneSlider.h"

#include <gtest/gtest.h>

namespace
{
// A dial as the knobs set it up: rotary, absolute drag, a full sweep over 200 pixels.
struct Dial
{
    Dial()
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setRange (0.0, 100.0);
        slider.setMouseDragSensitivity (200);
        slider.setValue (50.0, juce::dontSendNotification);
        slider.setBounds (0, 0, 80, 80);
    }

    juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys mods, juce::Point<float> downAt,
                            bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &slider,
                                 &slider, now, downAt, now, 1, dragged);
    }

    /** Drags upwards by the distance in small steps and returns how far the value moved. */
    double dragUp (int pixels, juce::ModifierKeys mods)
    {
        // The result is a difference, so a second drag on the same dial is measured from where the
        // first one ended, not from 50.
        const auto start = slider.getValue();
        const juce::Point<float> down (40.0f, 60.0f);
        slider.mouseDown (event (down, mods, down, false));

        // Steps of 2 pixels turn a 40-pixel drag into 20 events with the same modifiers, the last
        // at the full distance.
        for (int travelled = 2; travelled <= pixels; travelled += 2)
            slider.mouseDrag (event (down.translated (0.0f, (float) -travelled), mods, down, true));

        slider.mouseUp (
            event (down.translated (0.0f, (float) -pixels), mods.withoutMouseButtons(), down, true));
        return slider.getValue() - start;
    }

    FineTuneSlider slider;
};
} // namespace

TEST (FineTuneSlider, CtrlLeftAndRightDragsMoveFarSlowerThanAPlainLeftDrag)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::leftButtonModifier |
                                       juce::ModifierKeys::ctrlModifier);
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

    const auto plain = Dial().dragUp (40, left);
    const auto ctrl = Dial().dragUp (40, ctrlLeft);
    const auto rightDrag = Dial().dragUp (40, right);

    // Absolute: 40 of 200 pixels is a fifth of the range.
    EXPECT_NEAR (plain, 20.0, 1.0);
    EXPECT_GT (ctrl, 0.0);
    EXPECT_GT (rightDrag, 0.0);
    // With a plain drag of about 20 the fine ones must stay below about 4.
    EXPECT_LT (ctrl, plain / 5.0);
    EXPECT_LT (rightDrag, plain / 5.0);
}

TEST (FineTuneSlider, ALeftDragAfterARightOneIsAbsoluteAgain)
{
    Dial dial;
    dial.dragUp (40, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    const auto afterFine = dial.dragUp (40, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));

    EXPECT_NEAR (afterFine, 20.0, 1.0);
}

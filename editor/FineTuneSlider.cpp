#include "editor/FineTuneSlider.h"

void FineTuneSlider::mouseDown (const juce::MouseEvent& e)
{
    constexpr double sensitivity = 0.01;
    constexpr int threshold = 0;
    constexpr double offset = 0.1;

    // The modifier that swaps the drag into velocity mode: Ctrl for the left button, and
    // the right button itself, so that every right drag is a fine one.
    if (e.mods.isLeftButtonDown())
        setVelocityModeParameters (sensitivity, threshold, offset, true, juce::ModifierKeys::ctrlModifier);
    else if (e.mods.isRightButtonDown())
        setVelocityModeParameters (sensitivity, threshold, offset, true,
                                   juce::ModifierKeys::rightButtonModifier);

    juce::Slider::mouseDown (e);
}

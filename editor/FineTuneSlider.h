#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The knob dial: an absolute drag moves it by mouse travel; a Ctrl+left drag or any
    right-button drag switches to the framework's velocity drag, in small steps, for fine
    adjustment. */
class FineTuneSlider : public juce::Slider
{
public:
    FineTuneSlider() = default;

    void mouseDown (const juce::MouseEvent& e) override;
};

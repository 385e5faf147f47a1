#pragma once

#include "tests/support/MouseEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Helpers for the meter tests: mouse events at a position and a clock the test moves.
namespace MeterTestSupport
{
inline juce::MouseEvent
    mouseAt (juce::Component& component, float x, float y,
             juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    return MouseEvents::at (component, { x, y }, mods);
}

/** The time the meters see, in milliseconds, while a test installs now() as their clock. */
struct FakeClock
{
    static double& ms()
    {
        static double value = 1000000.0;
        return value;
    }

    static double now() { return ms(); }
};

inline bool isCursor (juce::Component& component, juce::MouseCursor::StandardCursorType type)
{
    return component.getMouseCursor() == juce::MouseCursor (type);
}
} // namespace MeterTestSupport

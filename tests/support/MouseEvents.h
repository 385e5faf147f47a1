#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace MouseEvents
{
/** A mouse event of the main mouse at a position in the component, as a press, release or
    click there delivers it: the component is both the event's and the origin's, and the
    press happened at the same place just now. */
inline juce::MouseEvent
    at (juce::Component& component, juce::Point<float> position,
        juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (
        juce::Desktop::getInstance().getMainMouseSource(), position, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, clicks, false);
}
} // namespace MouseEvents

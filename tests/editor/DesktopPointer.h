#pragma once

#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** A component shown in a real window (under Xvfb in the suite), and a mouse that moves,
    presses and releases through the window's peer as the windowing system's events do: JUCE
    dispatches them itself, so enter and exit, clicks, double-clicks and drags reach the
    components exactly as a person's would. The component may be deleted before the pointer
    is; the pointer then sends it nothing. */
class DesktopPointer
{
public:
    /** Puts the component on the desktop at the top-left corner, far from the screen's
        own pointer. */
    explicit DesktopPointer (juce::Component& windowComponent)
        : window (windowComponent)
    {
        EXPECT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
            << "These tests open windows: run them under xvfb-run -a";
        window.setTopLeftPosition (0, 0);
        window.addToDesktop (0);
        window.setVisible (true);
        MessageLoop::runUntilIdle (100);

        // Under Xvfb no window manager gives the window the focus a person's click would:
        // take it, or pop-up menus close at once as if another application were in front.
        if (auto* peer = window.getPeer())
            peer->grabFocus();

        EXPECT_TRUE (MessageLoop::runUntil ([] { return juce::Process::isForegroundProcess(); }, 2000));
    }

    ~DesktopPointer()
    {
        leave();
        if (alive != nullptr && window.isOnDesktop())
            window.removeFromDesktop();
    }

    /** Moves the pointer over a point of any component inside the window. */
    void moveTo (juce::Component& target, juce::Point<float> local)
    {
        position = window.getLocalPoint (&target, local);
        send (buttons);
    }

    void press (juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
    {
        buttons = juce::ModifierKeys (button);
        send (buttons);
    }

    void release()
    {
        buttons = {};
        send (buttons);
    }

    void click (juce::Component& target, juce::Point<float> local)
    {
        moveTo (target, local);
        press();
        release();
    }

    void doubleClick (juce::Component& target, juce::Point<float> local)
    {
        click (target, local);
        click (target, local);
    }

    /** Moves the pointer out of the window. */
    void leave()
    {
        if (alive == nullptr || window.getPeer() == nullptr)
            return;

        position = { -100.0f, -100.0f };
        buttons = {};
        send (buttons);
    }

private:
    void send (juce::ModifierKeys mods)
    {
        ASSERT_NE (alive, nullptr) << "the window was deleted";
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        // Each event a few milliseconds after the last, as real ones come.
        time = juce::jmax (time + 5, juce::Time::currentTimeMillis());
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& window;
    juce::Component::SafePointer<juce::Component> alive{ &window };
    juce::Point<float> position{ -100.0f, -100.0f };
    juce::ModifierKeys buttons;
    juce::int64 time = 0;
};

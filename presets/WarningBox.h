#pragma once

#include "theme/OwnedDialogs.h"

#include <functional>

/** The preset browser's warning boxes: the framework's asynchronous message box with the
    warning icon, a title, a message and the framework's OK button. Nothing waits for it.
    The box belongs to the component that opened it, through that component's list of
    dialogs: it closes when the user dismisses it, or at the latest when its owner goes, so
    no box outlives the plug-in's editor.

    Tests put a handler in its place with ScopedHandler, to see the exact title and text
    without a window. Message thread only. */
class WarningBox
{
public:
    using Handler = std::function<void (const juce::String& title, const juce::String& message)>;

    static void show (OwnedDialogs& owner, const juce::String& title, const juce::String& message);

    /** Sends every box to the handler instead, while it lives. */
    class ScopedHandler
    {
    public:
        explicit ScopedHandler (Handler handler);
        ~ScopedHandler();

    private:
        Handler previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedHandler)
    };

private:
    static Handler& currentHandler();
};

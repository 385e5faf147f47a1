#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Desktop windows (notices, warning boxes) that a component opened and that must close
    with it: a window left open after the editor goes could outlive the plug-in's code when
    the host unloads it. Each window may still close, and delete itself, on its own before
    that; the list only holds safe pointers.

    The owner keeps one as a member and calls closeAll in its destructor (the destructor
    here does so as well). Message thread only. */
class OwnedDialogs
{
public:
    OwnedDialogs() = default;
    ~OwnedDialogs();

    /** Keeps the window, already shown, until it closes or closeAll deletes it. */
    void add (juce::Component* window);
    /** Deletes every window still open. */
    void closeAll();
    /** The windows still open. */
    int getNumOpen() const;

private:
    std::vector<juce::Component::SafePointer<juce::Component>> windows;

    JUCE_DECLARE_NON_COPYABLE (OwnedDialogs)
};

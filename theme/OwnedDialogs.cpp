/*
 * Holds self-clearing pointers to open windows and deletes the ones left when the owner goes; add
 * first drops entries whose window has already closed.
 */
#include "theme/OwnedDialogs.h"

#include <algorithm>

OwnedDialogs::~OwnedDialogs()
{
    closeAll();
}

void OwnedDialogs::add (juce::Component* window)
{
    windows.erase (
        std::remove_if (windows.begin(), windows.end(), [] (const auto& open) { return open == nullptr; }),
        windows.end());

    if (window != nullptr)
        windows.emplace_back (window);
}

void OwnedDialogs::closeAll()
{
    // Moved out first: deleting a window may run code that opens or closes another.
    const auto open = std::exchange (windows, {});

    // A window that closed meanwhile reads as null here, and deleting null does nothing.
    for (const auto& window : open)
        delete window.getComponent();
}

int OwnedDialogs::getNumOpen() const
{
    return (int) std::count_if (windows.begin(), windows.end(),
                                [] (const auto& open) { return open != nullptr; });
}

#pragma once

#include "tests/support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Works an open pop-up menu from the keyboard, as a person does with the arrow keys,
    Return and Escape: the framework's own key handling moves the highlight, opens the
    sub-menus and triggers the item. */
namespace PopupMenuDriver
{
/** The menu windows on the desktop, the newest (innermost sub-menu) last. */
inline juce::Array<juce::Component*> menuWindows()
{
    juce::Array<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isVisible())
            windows.add (c);

    return windows;
}

inline bool isOpen()
{
    return !menuWindows().isEmpty();
}

/** The item texts of a menu window, top to bottom (separators have none). */
inline juce::StringArray itemTexts (juce::Component& menu)
{
    juce::StringArray texts;

    for (auto* child : menu.getChildren())
        if (auto* handler = child->getAccessibilityHandler();
            handler != nullptr && handler->getTitle().isNotEmpty())
            texts.add (handler->getTitle());

    return texts;
}

inline juce::String highlightedText (juce::Component& menu)
{
    for (auto* child : menu.getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->hasFocus (false))
            return handler->getTitle();

    return {};
}

inline void press (juce::Component& menu, int keyCode)
{
    menu.keyPressed (juce::KeyPress (keyCode));
}

/** Walks the path ("Manuals", "EN", "Print"): Down until the item is highlighted, Right into
    a sub-menu, Return on the last. False when an item is not found. */
inline bool choose (const juce::StringArray& path)
{
    for (int step = 0; step < path.size(); ++step)
    {
        auto windows = menuWindows();

        if (windows.isEmpty())
            return false;

        auto& menu = *windows.getLast();
        const auto count = itemTexts (menu).size();
        int presses = 0;

        while (highlightedText (menu) != path[step])
        {
            if (++presses > count + 1)
                return false;

            press (menu, juce::KeyPress::downKey);
        }

        press (menu, step == path.size() - 1 ? juce::KeyPress::returnKey : juce::KeyPress::rightKey);
    }

    MessageLoop::runUntilIdle (200);
    return true;
}

inline void dismiss()
{
    if (auto windows = menuWindows(); !windows.isEmpty())
        press (*windows.getLast(), juce::KeyPress::escapeKey);

    MessageLoop::runUntilIdle (200);
}
} // namespace PopupMenuDriver

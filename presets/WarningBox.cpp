/*
 * Sends a warning to the current handler if one is set, else to a modal alert box that is also
 * entered in the owner's list.
 */
#include "presets/WarningBox.h"

void WarningBox::show (OwnedDialogs& owner, const juce::String& title, const juce::String& message)
{
    if (auto& handler = currentHandler())
    {
        handler (title, message);
        return;
    }

    // The box the framework's showMessageBoxAsync makes, kept so that its owner can close it.
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    auto* box = lookAndFeel.createAlertWindow (title, message, juce::translate ("OK"), {}, {},
                                               juce::MessageBoxIconType::WarningIcon, 1, nullptr);

    if (box == nullptr)
        return;

    // The last argument makes JUCE delete the box once it is dismissed.
    box->enterModalState (true, nullptr, true);
    owner.add (box);
}

WarningBox::Handler& WarningBox::currentHandler()
{
    static Handler handler;
    return handler;
}

WarningBox::ScopedHandler::ScopedHandler (Handler handler)
    : previous (std::exchange (currentHandler(), std::move (handler)))
{
}

WarningBox::ScopedHandler::~ScopedHandler()
{
    currentHandler() = std::move (previous);
}

#include "presets/WarningBox.h"

void WarningBox::show (const juce::String& title, const juce::String& message)
{
    if (auto& handler = currentHandler())
    {
        handler (title, message);
        return;
    }

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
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

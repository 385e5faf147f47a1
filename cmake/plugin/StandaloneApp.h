#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SettingsFile;

namespace juce
{
class StandaloneFilterWindow;
}

/** The Standalone program: JUCE's standalone window around the plug-in, with the title, the
    settings file (~/.config/T48 Oskev.settings) and the keys of JUCE's own standalone
    application, so that a user's audio device set-up and last state carry over. The file is
    read through SettingsFile rather than juce::PropertiesFile, which opens whatever lies at
    the path and parses it unchecked: a damaged or hostile file there would stop the program
    at every start. Such a file reads as no keys, and the next write replaces it.
*/
class StandaloneApp : public juce::JUCEApplication, private juce::Timer
{
public:
    StandaloneApp();
    ~StandaloneApp() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    /** Ends the program when no dialog is open any more, else looks again shortly. */
    void quitOnceNoDialogIsOpen();
    void timerCallback() override;

    std::unique_ptr<SettingsFile> settings;
    std::unique_ptr<juce::StandaloneFilterWindow> window;

    JUCE_DECLARE_NON_COPYABLE (StandaloneApp)
};

#include "cmake/plugin/StandaloneApp.h"

#include "platform/SettingsFile.h"
#include "shared/UntrustedXml.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
// The window's key for the device set-up, kept as XML text.
const juce::String audioSetupKey{ "audioSetup" };

// As JUCE's own standalone application sets them: ~/.config/<name>.settings on Linux, written
// three seconds after a change.
juce::PropertiesFile::Options settingsOptions (const juce::String& applicationName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = ".settings";
    options.folderName = "~/.config";
    return options;
}
} // namespace

StandaloneApp::StandaloneApp() = default;

StandaloneApp::~StandaloneApp() = default;

const juce::String StandaloneApp::getApplicationName()
{
    return juce::CharPointer_UTF8 (JucePlugin_Name);
}

const juce::String StandaloneApp::getApplicationVersion()
{
    return JucePlugin_VersionString;
}

void StandaloneApp::initialise (const juce::String&)
{
    const auto options = settingsOptions (getApplicationName());
    settings = std::make_unique<SettingsFile> (options.getDefaultFile(), options);

    // A file that passes the checks may still hold, as a value's text, a document they would
    // refuse, and the window hands the device set-up to JUCE's XML reader: one that cannot be
    // trusted is dropped, and the device manager starts from its defaults.
    const auto audioSetup = settings->getValue (audioSetupKey);

    if (audioSetup.isNotEmpty() && UntrustedXml::parse (audioSetup) == nullptr)
        settings->removeValue (audioSetupKey);

    window = std::make_unique<juce::StandaloneFilterWindow> (
        getApplicationName(),
        juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
        settings.get(), false);
    window->setVisible (true);
}

void StandaloneApp::shutdown()
{
    // The window writes its position and the device set-up as it closes, and the settings
    // file then writes what changed.
    window = nullptr;
    settings = nullptr;
}

void StandaloneApp::systemRequestedQuit()
{
    if (window != nullptr)
        window->pluginHolder->savePluginState();

    // A dialog still open (a warning, the audio settings) is dismissed first: the program ends
    // once the last one has gone.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    quitOnceNoDialogIsOpen();
}

void StandaloneApp::quitOnceNoDialogIsOpen()
{
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
    {
        startTimer (50);
        return;
    }

    stopTimer();
    quit();
}

void StandaloneApp::timerCallback()
{
    quitOnceNoDialogIsOpen();
}

START_JUCE_APPLICATION (StandaloneApp)

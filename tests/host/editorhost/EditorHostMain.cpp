// A small host with a window, for tests that use the built plug-in's editor as a person
// would: it loads the bundle through JUCE's plug-in hosting, shows the editor in a window on
// the X display and runs the event loop, while the test clicks and types with xdotool.
//
//     t48_editor_host <bundle> <folder>
//
// It talks to the test through files in <folder>:
// - it writes "ready" holding the editor's bounds on the screen (x y width height) once the
//   editor is shown;
// - it reads "command" every 50 ms and removes it: "state" writes the plug-in's saved state
//   (getStateInformation) as XML to "state.xml"; "quit" closes the editor, writes the saved
//   state after that and ends the program.
// When "state.in" exists at start, its bytes are handed to setStateInformation first, as a
// host does when it opens a project.

#include "host/HostError.h"
#include "host/PluginLoader.h"
#include "tests/support/X11Errors.h"

#include <cstring>
#include <iostream>

namespace
{
// The plug-in's own state XML: a VST3 host keeps the component's state stream base64 in
// its "VST3PluginState", and that stream begins with the plug-in's blob.
std::unique_ptr<juce::XmlElement> pluginStateOf (const juce::MemoryBlock& hostBlob)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlob.getData(), (int) hostBlob.getSize());

    if (xml == nullptr || !xml->hasTagName ("VST3PluginState"))
        return xml;

    juce::MemoryBlock stream;

    if (auto* component = xml->getChildByName ("IComponent");
        component == nullptr || !stream.fromBase64Encoding (component->getAllSubText()))
        return {};

    const auto* bytes = static_cast<const char*> (stream.getData());

    for (size_t i = 0; i + 8 <= stream.getSize(); ++i)
        if (std::memcmp (bytes + i, "VC2!", 4) == 0)
            return juce::AudioProcessor::getXmlFromBinary (bytes + i, (int) (stream.getSize() - i));

    return {};
}

void writeState (juce::AudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    if (auto xml = pluginStateOf (blob))
        file.replaceWithText (xml->toString());
    else
        file.replaceWithText ("no state");
}

class HostWindow : public juce::DocumentWindow, private juce::Timer
{
public:
    HostWindow (juce::AudioProcessor& p, const juce::File& f)
        : juce::DocumentWindow ("T48 editor host", juce::Colours::black, 0, true)
        , processor (p)
        , folder (f)
    {
        setUsingNativeTitleBar (true);
        setContentOwned (processor.createEditorIfNeeded(), true);
        setTopLeftPosition (40, 40);
        setVisible (true);
        startTimer (50);
    }

    void closeButtonPressed() override { quit(); }

private:
    void timerCallback() override
    {
        auto* editor = getContentComponent();

        if (!announced && editor != nullptr && editor->isShowing())
        {
            announced = true;
            const auto bounds = editor->getScreenBounds();
            folder.getChildFile ("ready").replaceWithText (
                juce::String (bounds.getX()) + " " + juce::String (bounds.getY()) + " " +
                juce::String (bounds.getWidth()) + " " + juce::String (bounds.getHeight()));
        }

        const auto commandFile = folder.getChildFile ("command");

        if (!commandFile.existsAsFile())
            return;

        const auto command = commandFile.loadFileAsString().trim();
        commandFile.deleteFile();

        if (command == "state")
            writeState (processor, folder.getChildFile ("state.xml"));
        else if (command == "quit")
            quit();
    }

    void quit()
    {
        stopTimer();
        // The editor goes first, as a host closes it, so that it stores what it keeps.
        clearContentComponent();
        writeState (processor, folder.getChildFile ("state.xml"));
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    juce::AudioProcessor& processor;
    juce::File folder;
    bool announced = false;
};
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: t48_editor_host <bundle> <folder>" << std::endl;
        return 2;
    }

    // As hosts do: without a window manager, harmless X errors would end the program.
    ignoreX11ErrorsAsHostsDo();
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    try
    {
        PluginLoader loader;
        auto processor = loader.load (bundle, 48000.0, 512);

        const auto stateIn = folder.getChildFile ("state.in");
        juce::MemoryBlock blob;

        if (stateIn.existsAsFile() && stateIn.loadFileAsData (blob))
            processor->setStateInformation (blob.getData(), (int) blob.getSize());

        processor->prepareToPlay (48000.0, 512);

        {
            HostWindow window (*processor, folder);
            juce::MessageManager::getInstance()->runDispatchLoop();
        }

        processor->releaseResources();
        processor.reset();
        return 0;
    }
    catch (const HostError& error)
    {
        std::cerr << "t48_editor_host: " << error.what() << std::endl;
        return 1;
    }
}

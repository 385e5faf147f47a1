// A small stand-in for a DAW that opens the plug-in's editor: loads a built VST3 or LV2 bundle
// through JUCE's hosting, plays programme through it on an audio thread while the editor is
// open in a window, resizes the window as a host does, then closes everything in the order
// hosts do. It reports what it saw, one fact a line, for the test that runs it; JUCE's leak
// detector reports in the plug-in's own output when the plug-in unloads.
//
//     t48_scripted_host <bundle> [screenshot.png]

#include "host/HostError.h"
#include "host/PluginLoader.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/X11Errors.h"

#include <atomic>
#include <iostream>
#include <thread>

namespace
{
void runMessageLoop (int milliseconds)
{
    MessageLoop::runUntil ([] { return false; }, milliseconds);
}

void report (const juce::String& line)
{
    std::cout << line << std::endl;
}

juce::String sizeOf (const juce::Component& c)
{
    return juce::String (c.getWidth()) + "x" + juce::String (c.getHeight());
}

// The host's window around the plug-in's view.
struct HostWindow : juce::DocumentWindow
{
    HostWindow()
        : juce::DocumentWindow ("editor host", juce::Colours::darkgrey, juce::DocumentWindow::allButtons,
                                true)
    {
        setUsingNativeTitleBar (false);
    }

    void closeButtonPressed() override {}
};

int run (const juce::File& bundle, const juce::File& screenshot)
{
    PluginLoader loader;
    auto plugin = loader.load (bundle, 48000.0, 512);
    report ("loaded " + loader.getFormatName());

    plugin->prepareToPlay (48000.0, 512);

    // The audio thread: a loud, changing programme so that every meter moves.
    std::atomic<bool> playing{ true };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> block (2, 512);
            juce::MidiBuffer midi;
            juce::int64 sample = 0;

            while (playing.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                    {
                        const auto t = (double) (sample + i) / 48000.0;
                        const auto level =
                            0.6 + 0.4 * std::sin (juce::MathConstants<double>::twoPi * 0.3 * t);
                        block.setSample (
                            ch, i,
                            (float) (level * 1.4 *
                                     std::sin (juce::MathConstants<double>::twoPi * (110.0 + 3.0 * ch) * t)));
                    }

                sample += 512;
                plugin->processBlock (block, midi);
                juce::Thread::sleep (10);
            }
        });

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());

        if (editor == nullptr)
            throw HostError ("the plug-in gave no editor");

        HostWindow window;
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (0, 0);
        window.setVisible (true);
        runMessageLoop (1500);
        report ("editor " + sizeOf (*editor));

        // The host drags the window's corner: the plug-in keeps its aspect ratio.
        editor->setSize (1170, 900);
        runMessageLoop (1500);
        report ("resized " + sizeOf (*editor));

        if (screenshot != juce::File())
        {
            juce::ChildProcess import;
            if (import.start (juce::StringArray{ "import", "-window", "root", screenshot.getFullPathName() }))
                import.waitForProcessToFinish (20000);
        }

        editor->setSize (300, 200);
        runMessageLoop (800);
        report ("smallest " + sizeOf (*editor));

        // As hosts close a plug-in window: the view goes, then the window.
        window.clearContentComponent();
        editor.reset();
        runMessageLoop (300);
        report ("closed");
    }

    playing = false;
    audio.join();
    plugin->releaseResources();
    plugin.reset();
    report ("unloaded");
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: t48_scripted_host <bundle> [screenshot.png]" << std::endl;
        return 2;
    }

    int result = 1;

    {
        juce::ScopedJuceInitialiser_GUI juce;
        ignoreX11ErrorsAsHostsDo();

        try
        {
            result = run (juce::File (juce::CharPointer_UTF8 (argv[1])),
                          argc > 2 && argv[2][0] != 0 ? juce::File (juce::CharPointer_UTF8 (argv[2]))
                                                      : juce::File());
        }
        catch (const HostError& e)
        {
            std::cerr << "error: " << e.what() << std::endl;
            result = 1;
        }
    }

    return result;
}

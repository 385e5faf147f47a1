// The preset browser over a presets root of 2,000 folders (40 banks of 49 takes), the
// current preset in a folder of 50 presets: building the browser (as an editor opens),
// opening it at the current preset, and one step of the next-preset arrow (which reads the
// tree again, lists the folder and loads the preset). Everything lies in a temporary
// documents folder.

#include "engine/PluginProcessor.h"
#include "platform/PlatformFolders.h"
#include "presets/PresetStore.h"
#include "presets/ZPresetManager.h"

#include <benchmark/benchmark.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
void runPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// Made once, removed when the program ends.
struct PresetHierarchy
{
    PresetHierarchy()
    {
        base.createDirectory();
        const auto root = PresetStore::findPresetsRoot();

        for (int i = 0; i < 40; ++i)
            for (int j = 0; j < 49; ++j)
                root.getChildFile ("Bank " + juce::String (i))
                    .getChildFile ("Take " + juce::String (j))
                    .createDirectory();

        PluginProcessor processor;
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);

        for (int k = 0; k < 50; ++k)
            root.getChildFile ("Bank 7/Take 3/Preset " + juce::String (k) + ".T48Preset")
                .replaceWithData (blob.getData(), blob.getSize());
    }

    ~PresetHierarchy() { base.deleteRecursively(); }

    const juce::File base = juce::File::createTempFile ("t48-bench-browser");
    PlatformFolders::ScopedRoot documents{ PlatformFolders::Root::documents,
                                           base.getChildFile ("Documents") };
    PlatformFolders::ScopedRoot applicationData{ PlatformFolders::Root::applicationData,
                                                 base.getChildFile ("config") };
};

void makeHierarchy()
{
    static const PresetHierarchy hierarchy;
}

juce::File firstPreset()
{
    return PresetStore::findPresetsRoot().getChildFile ("Bank 7/Take 3/Preset 0.T48Preset");
}

struct OpenBrowser
{
    OpenBrowser()
    {
        browser.setSize (468, 323);
        browser.setTheme (&theme);
        runPendingMessages();
    }

    PluginProcessor processor;
    PhosphorTheme theme;
    ZPresetManager browser{ processor };
};

void PresetBrowserBuild (benchmark::State& state)
{
    static juce::ScopedJuceInitialiser_GUI juce;
    makeHierarchy();
    PluginProcessor processor;

    for (auto _ : state)
    {
        ZPresetManager browser (processor);
        browser.setSize (468, 323);
        runPendingMessages();
        benchmark::ClobberMemory();
    }
}

void PresetBrowserOpenAtCurrentPreset (benchmark::State& state)
{
    static juce::ScopedJuceInitialiser_GUI juce;
    makeHierarchy();
    OpenBrowser open;
    open.browser.loadPresetFile (firstPreset());

    for (auto _ : state)
    {
        open.browser.openBrowserAtCurrentPreset();
        runPendingMessages();
        open.browser.openBrowserAtCurrentPreset();
    }
}

void PresetBrowserArrowStep (benchmark::State& state)
{
    static juce::ScopedJuceInitialiser_GUI juce;
    makeHierarchy();
    OpenBrowser open;
    open.browser.loadPresetFile (firstPreset());
    juce::Button* next = nullptr;

    for (auto* child : open.browser.getChildren())
        if (auto* button = dynamic_cast<juce::ToggleButton*> (child);
            button != nullptr && button->getX() > 280 && button->getY() == 0)
            next = button;

    int steps = 0;

    for (auto _ : state)
    {
        // Back to the first preset before the last, so every step loads one.
        if (++steps % 49 == 0)
            open.browser.loadPresetFile (firstPreset());

        open.browser.buttonClicked (next);
        runPendingMessages();
    }
}
} // namespace

BENCHMARK (PresetBrowserBuild)->Unit (benchmark::kMillisecond);
BENCHMARK (PresetBrowserOpenAtCurrentPreset)->Unit (benchmark::kMillisecond);
BENCHMARK (PresetBrowserArrowStep)->Unit (benchmark::kMillisecond);

// The preset browser over a presets root of 2,000 folders (40 banks of 49 takes), the
// current preset in a folder of 50 presets: building the browser (as an editor opens),
// opening it at the current preset, and one step of the next-preset arrow (which reads the
// tree again, lists the folder and loads the preset). Everything lies in the temporary
// documents folder the benchmarks run with.

#include "bench/BankFolders.h"
#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"
#include "engine/PresetStore.h"
#include "presets/ZPresetManager.h"
#include "tests/support/MessageLoop.h"

#include <benchmark/benchmark.h>

namespace
{
// Made once in the benchmarks' temporary documents folder, which goes when the program ends.
struct PresetHierarchy
{
    PresetHierarchy()
    {
        const auto root = PresetStore::findPresetsRoot();
        BankFolders::make (root);

        PluginProcessor processor;
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);

        for (int k = 0; k < 50; ++k)
            root.getChildFile ("Bank 7/Take 3/Preset " + juce::String (k) + ".T48Preset")
                .replaceWithData (blob.getData(), blob.getSize());
    }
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
        MessageLoop::runUntilIdle();
    }

    PluginProcessor processor;
    PhosphorTheme theme;
    ZPresetManager browser{ processor };
};

void PresetBrowserBuild (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    makeHierarchy();
    PluginProcessor processor;

    for (auto _ : state)
    {
        ZPresetManager browser (processor);
        browser.setSize (468, 323);
        MessageLoop::runUntilIdle();
        benchmark::ClobberMemory();
    }
}

void PresetBrowserOpenAtCurrentPreset (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    makeHierarchy();
    OpenBrowser open;
    open.browser.loadPresetFile (firstPreset());

    for (auto _ : state)
    {
        open.browser.openBrowserAtCurrentPreset();
        MessageLoop::runUntilIdle();
        open.browser.openBrowserAtCurrentPreset();
    }
}

void PresetBrowserArrowStep (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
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
        MessageLoop::runUntilIdle();
    }
}

// One frame of the gain-reduction strip as the window paints it (the editor beneath, the
// browser above), with the browser closed and open over it: what the browser adds to every
// meter frame.
void meterFrameUnderBrowser (benchmark::State& state, bool open, bool shown = true)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    makeHierarchy();
    PluginProcessor processor;
    PluginEditor editor (processor);
    MessageLoop::runUntilIdle();

    juce::Component* browser = nullptr;

    for (auto* child : editor.getChildren())
        if (dynamic_cast<ZPresetManager*> (child) != nullptr)
            browser = child;

    auto& manager = *dynamic_cast<ZPresetManager*> (browser);
    manager.loadPresetFile (firstPreset());

    if (open)
        manager.openBrowserAtCurrentPreset();

    manager.setVisible (shown);

    MessageLoop::runUntilIdle();

    // The strip's area in the window: the metering region's middle, under the browser.
    const juce::Rectangle<int> strip (120, 60, 430, 360);
    juce::Image image (juce::Image::ARGB, strip.getWidth(), strip.getHeight(), true,
                       juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.setOrigin (-strip.getPosition());
        g.reduceClipRegion (strip);
        editor.paintEntireComponent (g, true);
    }
}

void MeterFrameUnderClosedBrowser (benchmark::State& state)
{
    meterFrameUnderBrowser (state, false);
}

void MeterFrameWithoutBrowser (benchmark::State& state)
{
    meterFrameUnderBrowser (state, false, false);
}

void MeterFrameUnderOpenBrowser (benchmark::State& state)
{
    meterFrameUnderBrowser (state, true);
}
} // namespace

BENCHMARK (MeterFrameWithoutBrowser)->Unit (benchmark::kMicrosecond);
BENCHMARK (MeterFrameUnderClosedBrowser)->Unit (benchmark::kMicrosecond);
BENCHMARK (MeterFrameUnderOpenBrowser)->Unit (benchmark::kMicrosecond);
BENCHMARK (PresetBrowserBuild)->Unit (benchmark::kMillisecond);
BENCHMARK (PresetBrowserOpenAtCurrentPreset)->Unit (benchmark::kMillisecond);
BENCHMARK (PresetBrowserArrowStep)->Unit (benchmark::kMillisecond);

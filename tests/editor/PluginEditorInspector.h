#pragma once

#include "editor/PluginEditor.h"
#include "platform/PlatformFolders.h"

/** The editor's members that tests reach: its children, theme and preferences. */
struct PluginEditorInspector
{
    explicit PluginEditorInspector (PluginEditor& e)
        : editor (e)
        , theme (e.theme)
        , preferences (e.preferences)
        , headerBar (e.headerBar)
        , meteringRegion (e.meteringRegion)
        , inputMeter (e.meteringRegion.inputMeter)
        , grStrip (e.meteringRegion.grStrip)
        , loudnessPanel (e.meteringRegion.loudnessPanel)
        , controlsRow (e.controlsRow)
        , utilityRow (e.utilityRow)
        , tooltipStrip (e.tooltipStrip)
        , tabChain (e.tabChain)
        , versionWindow (e.versionWindow)
        , snapshot (e.snapshot)
        , userGuideFiles (e.userGuideFiles)
        , presetManager (e.presetManager)
    {
    }

    PluginEditor& editor;
    PhosphorTheme& theme;
    UserPreferences& preferences;
    HeaderBar& headerBar;
    MeteringRegion& meteringRegion;
    InputMeter& inputMeter;
    GRStrip& grStrip;
    LoudnessPanel& loudnessPanel;
    ControlsRow& controlsRow;
    UtilityRow& utilityRow;
    TooltipStrip& tooltipStrip;
    TabChain& tabChain;
    VersionWindowGui& versionWindow;
    juce::Image& snapshot;
    std::array<juce::File, 6>& userGuideFiles;
    ZPresetManager& presetManager;
};

/** A processor prepared for a layout, and the documents and settings folders of a fresh
    machine in a temporary folder, for an editor to open on. */
struct EditorBench
{
    explicit EditorBench (const juce::AudioChannelSet& layout = juce::AudioChannelSet::stereo())
    {
        folders.createDirectory();
        processor.setBusesLayout ({ { layout }, { layout } });
        processor.prepareToPlay (48000.0, 512);
    }

    ~EditorBench()
    {
        processor.releaseResources();
        folders.deleteRecursively();
    }

    std::unique_ptr<PluginEditor> openEditor() { return std::make_unique<PluginEditor> (processor); }

    juce::File documents() const { return folders.getChildFile ("Documents"); }

    juce::File folders = juce::File::createTempFile ("editor-bench");
    PlatformFolders::ScopedRoot documentsRoot{ PlatformFolders::Root::documents,
                                               folders.getChildFile ("Documents") };
    PlatformFolders::ScopedRoot settingsRoot{ PlatformFolders::Root::applicationData,
                                              folders.getChildFile ("config") };
    PluginProcessor processor;
};

// What the host hears of the processor: how often it is told that its saved state changed.
struct HostDisplayCounter : juce::AudioProcessorListener
{
    explicit HostDisplayCounter (juce::AudioProcessor& p)
        : processor (p)
    {
        processor.addListener (this);
    }

    ~HostDisplayCounter() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        ++calls;
        stateChanges += details.nonParameterStateChanged ? 1 : 0;
        parameterInfoChanges += details.parameterInfoChanged ? 1 : 0;
    }

    juce::AudioProcessor& processor;
    int calls = 0, stateChanges = 0, parameterInfoChanges = 0;
};

namespace juce
{
// Rectangles read as their coordinates in test failures.
template <typename T>
void PrintTo (const Rectangle<T>& r, std::ostream* os)
{
    *os << r.toString();
}
} // namespace juce

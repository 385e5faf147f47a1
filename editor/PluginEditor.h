#pragma once

#include "editor/ControlsRow.h"
#include "editor/DesignSpace.h"
#include "editor/HeaderBar.h"
#include "editor/MeteringRegion.h"
#include "editor/PhosphorLookAndFeel.h"
#include "editor/TabChain.h"
#include "editor/TooltipStrip.h"
#include "editor/UserPreferences.h"
#include "editor/UtilityRow.h"
#include "editor/VersionWindowGui.h"
#include "engine/PluginProcessor.h"
#include "presets/ZPresetManager.h"
#include "theme/OwnedDialogs.h"
#include "theme/PhosphorTheme.h"

#include <array>

/** The plug-in's window. Its rows are laid out in a fixed design space 780 pixels wide and
    baseHeight high and drawn through one scale transform (window width / 780); the window
    keeps the aspect ratio 780 / baseHeight. The host owns the object and deletes it before
    the processor.

    Message thread only. The layout is read once, from the processor's published snapshot;
    the state, EXTRA entries and A/B slots only through the processor's locked calls. */
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::MultiTimer,
                     public juce::ComponentListener
{
public:
    explicit PluginEditor (PluginProcessor& processor);
    ~PluginEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback (int timerID) override;
    void componentVisibilityChanged (juce::Component& component) override;

    void setMainViewVisible (bool shouldBeVisible);
    /** Renders the editor with its children and blurs the picture into the snapshot shown
        behind the about window. */
    void captureBlurredSnapshot();
    /** Opens the about window over the blurred, dimmed editor. */
    void showAboutWindow();
    void applyStoredPreferences();

    /** The six user-guide files, in the order EN, DE, JA dark, then EN, DE, JA print. */
    void buildUserGuidePaths();
    /** Opens the guide in the default application, or shows the missing-guide notice. */
    void openUserGuide (const juce::File& guide);
    void showUserGuideMissing();
    /** Shows the presets folder in the file browser when it exists; nothing otherwise. */
    static void openPresetFolder();

    /** Installs the hover-text callback of every child that has one: all go to the tooltip
        strip. */
    void connectHoverText();
    /** The loudness panel's data source: the processor's figures into its readouts. */
    void updateLoudnessPanel (LoudnessPanel& panel);

    /** A stored 5.1 reference: true in any of the forms the state may hold it ("1", "true",
        a boolean or the number 1); false for a missing entry and anything else. */
    static bool readStoredFlag (const juce::var& stored);

    static constexpr int designWidth = DesignSpace::width;
    static constexpr int minimumWidth = 546;
    static constexpr int maximumWidth = 1560;
    static constexpr int timerIntervalMs = 500;

    /** 555, 577 or 599 by the layout's name, LFE and channels beyond 5.1. */
    static int computeBaseHeight (const PluginProcessor::MainBusLayout& layout);
    /** The window size for a stored width: 780 x baseHeight for no positive width, otherwise
        the width clamped to the resize limits and the height that keeps the aspect ratio. */
    static juce::Rectangle<int> sizeForStoredWidth (const juce::var& storedWidth, int baseHeight);

    /** The rows' bounds in design coordinates. */
    struct RowLayout
    {
        juce::Rectangle<int> headerBar, meteringRegion, controlsRow, utilityRow, tooltipStrip;
    };
    static RowLayout layoutRows (int baseHeight);

    int getBaseHeight() const noexcept { return baseHeight; }

private:
    friend struct PluginEditorInspector;

    /** Writes the window size into the EXTRA entries; true when either entry changed. */
    bool storeWindowSize();
    /** Tells the host that its saved state changed, so it saves the project again. */
    void notifyHostOfStateChange();
    /** The window size goes into the Default preset files too; the preset store does this. */
    void storeWindowSizeInDefaultPreset (float width, float height);
    void setDefaultSize();
    void closeUserGuideNotices();
    void resetReadout (LoudnessPanel::ResetTarget target);
    /** The five rows, top to bottom. */
    std::array<juce::Component*, 5> rows();
    void restoreMeteringChoices();
    /** Gives the framework's global look the current look's typeface: pop-up menus, alert
        windows and other widgets without a look of their own resolve default-name fonts
        there. */
    void installDefaultTypeface();

    PluginProcessor& pluginProcessor;
    PhosphorTheme theme;
    PhosphorLookAndFeel lookAndFeel;
    UserPreferences preferences;
    TabChain tabChain;
    HeaderBar headerBar;
    MeteringRegion meteringRegion;
    ControlsRow controlsRow;
    UtilityRow utilityRow;
    TooltipStrip tooltipStrip;
    VersionWindowGui versionWindow;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> trimAttachment;
    juce::Image snapshot;
    std::array<juce::File, 6> userGuideFiles;
    /** Missing-guide notices still open; they close with the editor. */
    OwnedDialogs userGuideNotices;
    int baseHeight = 555;
    /** The preset browser, over the rows; the last member, so that it goes first. */
    ZPresetManager presetManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};

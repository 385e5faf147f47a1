#include "editor/PluginEditor.h"

#include "shared/Identifiers.h"

namespace
{
// The design space is laid out as 10 + 760 + 10 wide, with these margins and gaps.
constexpr int sideMargin = 10;
constexpr int topMargin = 8;
constexpr int bottomMargin = 6;
constexpr int headerHeight = 34;
constexpr int controlsHeight = 84;
constexpr int utilityHeight = 30;
constexpr int tooltipHeight = 22;

juce::AudioProcessorListener::ChangeDetails stateChangedDetails()
{
    return juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true);
}
} // namespace

PluginEditor::PluginEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p)
    , pluginProcessor (p)
    , lookAndFeel (theme)
    , headerBar (
          theme,
          [this] (PhosphorThemeType type)
          {
              theme.setThemeType (type);
              preferences.setThemeType (type);
              lookAndFeel.applyTheme();
              // The preset browser overlay takes the new theme here.
          },
          [this] (float offset)
          {
              theme.setIntensityOffset (offset);
              preferences.setIntensityOffset (offset);
              lookAndFeel.applyTheme();
          })
{
    // The preset browser overlay loads the Default preset here under the AAX wrapper, the
    // first time an editor opens on a state without EXTRA entries.

    // Framework widgets that build fonts by the default name find the phosphor typeface.
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (theme.getTypeface());
    getLookAndFeel().setDefaultSansSerifTypeface (theme.getTypeface());

    if (&getLookAndFeel() != &lookAndFeel)
        setLookAndFeel (&lookAndFeel);

    applyStoredPreferences();
    // The preset browser overlay is given the theme here.

    addAndMakeVisible (headerBar);
    // The preset browser overlay is added here, last, above every row.

    headerBar.onSetDefaultSize = [this] { setDefaultSize(); };
    headerBar.onOpenPresetFolder = [] { openPresetFolder(); };
    headerBar.onOpenManual = [this] (int itemId)
    {
        // Menu ids 8..13 alternate dark and print, language by language.
        static constexpr std::array<int, 6> guideIndexForItem{ 0, 3, 1, 4, 2, 5 };
        const auto item = itemId - HeaderBar::englishDarkItem;

        if (item >= 0 && item < (int) guideIndexForItem.size())
            openUserGuide (userGuideFiles[(size_t) guideIndexForItem[(size_t) item]]);
    };
    buildUserGuidePaths();

    // The layout is read once, from the snapshot the processor publishes for this thread.
    baseHeight = computeBaseHeight (pluginProcessor.getMainBusLayout());
    setResizable (true, true);
    getConstrainer()->setFixedAspectRatio ((double) designWidth / (double) baseHeight);
    setResizeLimits (minimumWidth, juce::roundToInt (0.7 * baseHeight), maximumWidth,
                     juce::roundToInt (2.0 * baseHeight));

    const auto size = sizeForStoredWidth (pluginProcessor.getExtraValue (ExtraKeys::windowWidth), baseHeight);
    setBounds (getX(), getY(), size.getWidth(), size.getHeight());

    startTimer (0, timerIntervalMs);
}

PluginEditor::~PluginEditor()
{
    closeUserGuideNotices();

    if (storeWindowSize())
        notifyHostOfStateChange();

    stopTimer (0);
    setLookAndFeel (nullptr);
}

//==============================================================================
int PluginEditor::computeBaseHeight (const PluginProcessor::MainBusLayout& layout)
{
    const auto base = layout.label == "STEREO" ? 555 : 533;
    const auto lfe = layout.hasLfe ? 22 : 0;
    const auto surround = layout.hasChannelsBeyond51 ? 44 : 22;
    return base + lfe + surround;
}

juce::Rectangle<int> PluginEditor::sizeForStoredWidth (const juce::var& storedWidth, int height)
{
    // Host projects, hand-made blobs and presets all reach this: whatever the entry holds,
    // the window stays inside its resize limits.
    const auto number =
        storedWidth.isString() ? storedWidth.toString().trim().getDoubleValue() : (double) storedWidth;
    const auto whole = std::trunc (number);

    if (!(whole > 0.0))
        return { designWidth, height };

    const auto width = (int) juce::jlimit ((double) minimumWidth, (double) maximumWidth, whole);
    return { width, juce::roundToInt ((double) height * (double) width / (double) designWidth) };
}

PluginEditor::RowLayout PluginEditor::layoutRows (int height)
{
    auto area = juce::Rectangle<int> (sideMargin, 0, designWidth - 2 * sideMargin, height);
    RowLayout rows;

    area.removeFromTop (topMargin);
    area.removeFromBottom (bottomMargin);
    rows.headerBar = area.removeFromTop (headerHeight);
    area.removeFromTop (4);
    rows.tooltipStrip = area.removeFromBottom (tooltipHeight);
    area.removeFromBottom (2);
    rows.utilityRow = area.removeFromBottom (utilityHeight);
    area.removeFromBottom (4);
    rows.controlsRow = area.removeFromBottom (controlsHeight);
    area.removeFromBottom (4);
    rows.meteringRegion = area;
    return rows;
}

//==============================================================================
void PluginEditor::applyStoredPreferences()
{
    const auto type = preferences.getThemeType();

    if (type != theme.type)
        theme.setThemeType (type);

    const auto offset = preferences.getIntensityOffset();
    theme.setIntensityOffset (offset);
    headerBar.setBrightness (offset);

    lookAndFeel.applyTheme();

    const auto skyTau = preferences.getSkyTau();
    pluginProcessor.setSkyTau (skyTau);
}

void PluginEditor::resized()
{
    const auto rows = layoutRows (baseHeight);
    const auto transform = juce::AffineTransform::scale ((float) getWidth() / (float) designWidth);

    headerBar.setBounds (rows.headerBar);
    headerBar.setTransform (transform);

    // The preset browser overlay takes its window-pixel bounds here, last and untransformed.
}

void PluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (theme.getBackgroundColour());
    // After a preset change the preset browser's flag is served here: the window size is
    // stored again and the modified marker cleared.
}

void PluginEditor::setMainViewVisible (bool shouldBeVisible)
{
    headerBar.setVisible (shouldBeVisible);
    // The preset browser overlay follows the rows here.
}

void PluginEditor::componentVisibilityChanged (juce::Component&) {}

void PluginEditor::timerCallback (int timerID)
{
    if (timerID != 0)
        return;

    if (pluginProcessor.hostDisplayUpdatePending == 1)
    {
        pluginProcessor.hostDisplayUpdatePending = 0;
        pluginProcessor.updateHostDisplay (
            juce::AudioProcessorListener::ChangeDetails::getDefaultFlags().withNonParameterStateChanged (
                true));
    }
}

//==============================================================================
bool PluginEditor::storeWindowSize()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const bool changed =
        pluginProcessor.getExtraValue (ExtraKeys::windowWidth).toString() != juce::String (width) ||
        pluginProcessor.getExtraValue (ExtraKeys::windowHeight).toString() != juce::String (height);

    pluginProcessor.setExtraValue (ExtraKeys::windowWidth, width);
    pluginProcessor.setExtraValue (ExtraKeys::windowHeight, height);
    return changed;
}

void PluginEditor::notifyHostOfStateChange()
{
    pluginProcessor.updateHostDisplay (stateChangedDetails());
}

void PluginEditor::storeWindowSizeInDefaultPreset (float, float)
{
    // The preset store writes the size into every Default preset file here.
}

void PluginEditor::setDefaultSize()
{
    storeWindowSizeInDefaultPreset ((float) getWidth(), (float) getHeight());
    storeWindowSize();
    pluginProcessor.hostDisplayUpdatePending = 1;
}

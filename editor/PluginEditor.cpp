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

// The about window, 546 x 284 (546 x 25 / 48), centred in a 780 x 555 area whatever the
// layout's height.
const juce::Rectangle<int> aboutWindowBounds{ 117, 135, 546, 284 };

constexpr juce::uint32 veilColour = 0xFF232323;
constexpr float veilOpacity = 0.2f;
constexpr int blurKernelSize = 7;
constexpr float blurRadius = 3.0f;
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
              installDefaultTypeface();
              // The rows repaint themselves; the margins between them are the window's own.
              repaint();
              presetManager.setTheme (&theme);
          },
          [this] (float offset)
          {
              theme.setIntensityOffset (offset);
              preferences.setIntensityOffset (offset);
              lookAndFeel.applyTheme();
          })
    , meteringRegion (&theme)
    , controlsRow (theme, p.valueTreeState)
    , utilityRow (theme, p.valueTreeState, p.abSlots)
    , tooltipStrip (theme)
    , versionWindow (&p, &theme)
    , presetManager (p)
{
    // Under the AAX wrapper the Default preset is loaded here, the first time an editor opens
    // on a state without EXTRA entries (the processor does it under the others).
    presetManager.loadDefaultPresetIfFresh();

    // Framework widgets that build fonts by the default name find the phosphor typeface.
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (theme.getTypeface());
    getLookAndFeel().setDefaultSansSerifTypeface (theme.getTypeface());

    if (&getLookAndFeel() != &lookAndFeel)
        setLookAndFeel (&lookAndFeel);

    applyStoredPreferences();
    // The stored look may not be the one installed above.
    installDefaultTypeface();
    presetManager.setTheme (&theme);

    for (auto* row : rows())
        addAndMakeVisible (row);

    addChildComponent (versionWindow);
    versionWindow.addComponentListener (this);
    addAndMakeVisible (presetManager);

    connectHoverText();

    // Tab runs through the six knobs' values, then TRIM's, and wraps round.
    controlsRow.addValueLabelsTo (tabChain);
    tabChain.add (&meteringRegion.loudnessPanel.trimLabel);

    utilityRow.onSkyTauChanged = [this] (float seconds)
    {
        preferences.setSkyTau (seconds);
        pluginProcessor.setSkyTau (seconds);
    };

    headerBar.onShowAbout = [this] { showAboutWindow(); };
    headerBar.onOpenManual = [this] (int itemId)
    {
        // Menu ids 8..13 alternate dark and print, language by language.
        static constexpr std::array<int, 6> guideIndexForItem{ 0, 3, 1, 4, 2, 5 };
        const auto item = itemId - HeaderBar::englishDarkItem;

        if (item >= 0 && item < (int) guideIndexForItem.size())
            openUserGuide (userGuideFiles[(size_t) guideIndexForItem[(size_t) item]]);
    };
    headerBar.onOpenPresetFolder = [] { openPresetFolder(); };
    headerBar.onSetDefaultSize = [this] { setDefaultSize(); };
    buildUserGuidePaths();

    auto& inputMeter = meteringRegion.inputMeter;
    inputMeter.source = [this] (InputMeter& meter)
    {
        const auto& audio = pluginProcessor.audioReadouts();
        const auto& readouts = pluginProcessor.meters.readouts();
        meter.setLevels (audio.inputLevelDbLeft.load (std::memory_order_relaxed),
                         audio.inputLevelDbRight.load (std::memory_order_relaxed));
        meter.setPeakHolds (readouts.inputPeakHoldDb[0].load (std::memory_order_relaxed),
                            readouts.inputPeakHoldDb[1].load (std::memory_order_relaxed));
    };
    inputMeter.onResetInputPeak = [this] (bool right)
    {
        if (right)
            pluginProcessor.meters.resetInputPeakRight();
        else
            pluginProcessor.meters.resetInputPeakLeft();
    };
    meteringRegion.grStrip.source = [this] { return pluginProcessor.getGainReductionSample(); };

    restoreMeteringChoices();

    // The layout is read once, from the snapshot the processor publishes for this thread;
    // baseHeight is known before the limits make the first layout.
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

    versionWindow.removeComponentListener (this);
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
    RowLayout result;

    area.removeFromTop (topMargin);
    area.removeFromBottom (bottomMargin);
    result.headerBar = area.removeFromTop (headerHeight);
    area.removeFromTop (4);
    result.tooltipStrip = area.removeFromBottom (tooltipHeight);
    area.removeFromBottom (2);
    result.utilityRow = area.removeFromBottom (utilityHeight);
    area.removeFromBottom (4);
    result.controlsRow = area.removeFromBottom (controlsHeight);
    area.removeFromBottom (4);
    result.meteringRegion = area;
    return result;
}

//==============================================================================
void PluginEditor::installDefaultTypeface()
{
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (theme.getTypeface());
}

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
    utilityRow.setSkyTauValue (skyTau);
    pluginProcessor.setSkyTau (skyTau);
}

void PluginEditor::resized()
{
    const auto layout = layoutRows (baseHeight);
    const auto transform = juce::AffineTransform::scale ((float) getWidth() / (float) designWidth);

    // The rows keep their design bounds; a resize changes only the transform.
    headerBar.setBounds (layout.headerBar);
    meteringRegion.setBounds (layout.meteringRegion);
    controlsRow.setBounds (layout.controlsRow);
    utilityRow.setBounds (layout.utilityRow);
    tooltipStrip.setBounds (layout.tooltipStrip);

    for (auto* row : rows())
        row->setTransform (transform);

    versionWindow.setBounds (aboutWindowBounds);
    versionWindow.setTransform (transform);

    // The browser in window pixels, untransformed: 468 x 323 at (140, 12) in a 780 x 577 window.
    const auto width = (float) getWidth(), height = (float) getHeight();
    const auto browserWidth = (int) (width * 0.6f);
    const auto browserHeight = (int) (height * 0.56f);
    presetManager.setBounds ((int) ((width - (float) browserWidth) * 0.45f),
                             (int) ((height - (float) browserHeight) * 0.05f), browserWidth, browserHeight);
}

void PluginEditor::paint (juce::Graphics& g)
{
    if (versionWindow.isOpen)
    {
        if (snapshot.isValid())
        {
            g.drawImage (snapshot, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
            g.setColour (juce::Colour (veilColour));
            g.setOpacity (veilOpacity);
            g.fillAll();
        }
        else
        {
            g.fillAll (theme.getBackgroundColour());
        }

        return;
    }

    {
        // The rows that fill their whole bounds themselves are left out of the fill, so that a
        // meter's repaint does not fill its area twice. Only pixels a row covers completely
        // are left out: at a fractional scale its edges blend over this background.
        const juce::Graphics::ScopedSaveState state (g);

        for (auto* row : std::initializer_list<juce::Component*>{ &headerBar, &meteringRegion, &controlsRow,
                                                                  &utilityRow })
        {
            if (!row->isVisible())
                continue;

            const auto area = getLocalArea (row, row->getLocalBounds().toFloat());
            const auto left = (int) std::ceil (area.getX());
            const auto top = (int) std::ceil (area.getY());
            g.excludeClipRegion (juce::Rectangle<int>::leftTopRightBottom (
                left, top, (int) std::floor (area.getRight()), (int) std::floor (area.getBottom())));
        }

        g.fillAll (theme.getBackgroundColour());
    }

    // A loaded preset never changes the window's size: the state takes the current one, and
    // the host hears of the change at the next tick of timer 0.
    if (presetManager.presetChanged != 0)
    {
        presetManager.presetChanged = 0;
        storeWindowSize();
        presetManager.clearRedDot();
        pluginProcessor.hostDisplayUpdatePending = 1;
    }
}

std::array<juce::Component*, 5> PluginEditor::rows()
{
    return { &headerBar, &meteringRegion, &controlsRow, &utilityRow, &tooltipStrip };
}

void PluginEditor::setMainViewVisible (bool shouldBeVisible)
{
    for (auto* row : rows())
        row->setVisible (shouldBeVisible);

    presetManager.setVisible (shouldBeVisible);
}

void PluginEditor::captureBlurredSnapshot()
{
    const auto raw = createComponentSnapshot (getLocalBounds(), true, 1.0f);
    snapshot = raw.createCopy();

    juce::ImageConvolutionKernel kernel (blurKernelSize);
    kernel.createGaussianBlur (blurRadius);
    kernel.applyToImage (snapshot, raw, getLocalBounds());
}

void PluginEditor::showAboutWindow()
{
    // While the rows are still visible, so the picture shows what the user saw.
    captureBlurredSnapshot();
    setMainViewVisible (false);

    versionWindow.isOpen = true;
    versionWindow.setVisible (true);
    versionWindow.toFront (true);
    repaint();
}

void PluginEditor::componentVisibilityChanged (juce::Component& component)
{
    if (&component == &versionWindow && !versionWindow.isOpen && !headerBar.isVisible())
    {
        setMainViewVisible (true);
        repaint();
    }
}

void PluginEditor::timerCallback (int timerID)
{
    if (timerID != 0)
        return;

    if (!versionWindow.isOpen && !headerBar.isVisible())
    {
        setMainViewVisible (true);
        repaint();
    }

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
    // The default details say nothing about the saved state: VST3 and LV2 hosts would not
    // save the project again.
    pluginProcessor.updateHostDisplay (
        juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

void PluginEditor::storeWindowSizeInDefaultPreset (float width, float height)
{
    pluginProcessor.presetStore.storeWindowSizeInDefaultPreset (width, height);
}

void PluginEditor::setDefaultSize()
{
    storeWindowSizeInDefaultPreset ((float) getWidth(), (float) getHeight());
    storeWindowSize();
    pluginProcessor.hostDisplayUpdatePending = 1;
}

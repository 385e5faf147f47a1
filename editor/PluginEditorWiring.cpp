#include "editor/PluginEditor.h"

#include "shared/Identifiers.h"

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
} // namespace

void PluginEditor::connectHoverText()
{
    // An empty text gives the strip its default description back.
    const auto showHoverText = [this] (const juce::String& text) { tooltipStrip.setText (text); };

    headerBar.onHoverText = showHoverText;
    meteringRegion.setOnHoverText (showHoverText);
    controlsRow.setOnHoverText (showHoverText);
    utilityRow.onHoverText = showHoverText;
}

bool PluginEditor::readStoredFlag (const juce::var& stored)
{
    // In memory the entry is a boolean; a state restored from the host's project or a
    // preset holds the text "1" or "0".
    if (stored.isBool())
        return (bool) stored;

    if (stored.isInt() || stored.isInt64() || stored.isDouble())
        return (double) stored == 1.0;

    if (stored.isString())
    {
        const auto text = stored.toString().trim();
        return text == "1" || text.equalsIgnoreCase ("true");
    }

    return false;
}

void PluginEditor::restoreMeteringChoices()
{
    auto& grStrip = meteringRegion.grStrip;
    auto& panel = meteringRegion.loudnessPanel;

    // A missing entry reads -1 (the strip's own 4 dB); text reads 0 and, like any value of
    // 0 or more, is no range.
    if (const auto storedRange =
            pluginProcessor.getExtraValue (ExtraKeys::grStripMaxRange).toString().getIntValue();
        storedRange < 0)
        grStrip.setRangeDb (storedRange);

    grStrip.onGRRangeChanged = [this] (int rangeDb)
    {
        const bool changed =
            pluginProcessor.getExtraValue (ExtraKeys::grStripMaxRange).toString() != juce::String (rangeDb);
        pluginProcessor.setExtraValue (ExtraKeys::grStripMaxRange, rangeDb);

        if (changed)
            notifyHostOfStateChange();
    };
    panel.source = [this] (LoudnessPanel& p) { updateLoudnessPanel (p); };

    trimAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        pluginProcessor.valueTreeState, ParamIDs::trim, panel.trimSlider);

    panel.onResetReadout = [this] (LoudnessPanel::ResetTarget target) { resetReadout (target); };
    panel.onMeterReferenceChanged = [this] (bool use51)
    {
        const auto before = readStoredFlag (pluginProcessor.getExtraValue (ExtraKeys::meterReference51));
        pluginProcessor.setMeterReference51 (use51);

        if (readStoredFlag (pluginProcessor.getExtraValue (ExtraKeys::meterReference51)) != before)
            notifyHostOfStateChange();
    };

    pluginProcessor.setMeterReference51 (
        readStoredFlag (pluginProcessor.getExtraValue (ExtraKeys::meterReference51)));
}

void PluginEditor::resetReadout (LoudnessPanel::ResetTarget target)
{
    auto& meters = pluginProcessor.meters;

    switch (target)
    {
        case LoudnessPanel::ResetTarget::truePeak:
            meters.resetTruePeak();
            meters.clearOverFlag();
            break;
        case LoudnessPanel::ResetTarget::samplePeak:
            meters.resetSamplePeak();
            break;
        case LoudnessPanel::ResetTarget::lfePeak:
            meters.resetLfePeak();
            break;
        case LoudnessPanel::ResetTarget::trimPeak:
            meters.resetTrimPeak();
            break;
        case LoudnessPanel::ResetTarget::grMax:
            meters.resetGainReductionMax();
            break;
        case LoudnessPanel::ResetTarget::integrated:
            meters.resetIntegratedLoudness (true);
            break;
        case LoudnessPanel::ResetTarget::loudnessRange:
            meters.resetLoudnessRange();
            break;
        case LoudnessPanel::ResetTarget::foldDownTruePeak:
            meters.resetFoldDownTruePeak();
            break;
        case LoudnessPanel::ResetTarget::all:
            meters.resetAllMeters (true);
            break;
        default:
            break;
    }
}

void PluginEditor::updateLoudnessPanel (LoudnessPanel& panel)
{
    auto& meters = pluginProcessor.meters;
    const auto& readouts = meters.readouts();
    // The layout as one whole, published for this thread by the processor.
    const auto layout = pluginProcessor.getMainBusLayout();
    const bool isStereo = layout.label == "STEREO";

    headerBar.setLayoutText (layout.label);
    panel.setLayout (layout.label, isStereo, layout.hasLfe);

    if (layout.hasLfe)
        panel.setLfePeak (readouts.lfePeakDb.load (relaxed));

    panel.setIntegrated (readouts.outputIntegrated.load (relaxed));
    panel.setShortTerm (readouts.outputShortTerm.load (relaxed));
    panel.setMomentary (readouts.outputMomentary.load (relaxed));
    panel.setLra (readouts.loudnessRangeLu.load (relaxed));

    const bool reference51 = pluginProcessor.meterReference51.load (relaxed);
    panel.setReferenceState (layout.hasChannelsBeyond51, reference51);

    if (layout.hasChannelsBeyond51 && reference51)
        panel.tpOutReadout = readouts.foldDownTruePeakDb.load (relaxed);

    panel.setPeakOut (readouts.samplePeakDb.load (relaxed));
    panel.setTpMax (readouts.truePeakDb.load (relaxed));
    panel.setPlr (readouts.peakToLoudnessRatio());
    panel.setCorrelation (readouts.correlation.load (relaxed));

    // The meter keeps positive reduction amounts; the panel shows them negative.
    panel.setTrimPeak (readouts.trimPeakDb.load (relaxed));
    panel.setGrSlow (-readouts.grSlowDb.load (relaxed));
    panel.setGrFast (-readouts.grFastDb.load (relaxed));
    panel.setGrMax (-readouts.grMaxDb.load (relaxed));
    panel.setNoOver (!readouts.overFlag.load (relaxed));

    // The meter's difference is input minus output (what Match takes back); the row shows what
    // the chain added, output minus input, as its description says. NaN stays NaN.
    panel.setMatchDelta (-readouts.matchDifference());

    // The engine asks for Match to go off; the host, the button and the mirror follow the
    // parameter.
    if (meters.takeMatchOffRequest())
        if (auto* match = pluginProcessor.valueTreeState.getParameter (ParamIDs::match);
            match != nullptr && match->getValue() > 0.5f)
            match->setValueNotifyingHost (0.0f);

    const auto& audio = pluginProcessor.audioReadouts();
    const auto tempo = audio.hostTempoBpm.load (relaxed);
    controlsRow.foresightKnob.setHostTempo (
        tempo > 0.0 && std::isfinite (tempo) ? std::optional<double> (tempo) : std::nullopt);

    if (const bool limiting = audio.limitingIndicator.load (relaxed);
        limiting != controlsRow.gainKnob.isLimiting())
        controlsRow.gainKnob.setLimiting (limiting);
}

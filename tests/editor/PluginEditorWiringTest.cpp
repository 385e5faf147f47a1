/*
 * Opens the real plug-in editor on a processor and checks that what one side does arrives at the
 * other: meter values, stored settings, parameters, hover texts and keyboard focus. Most of the
 * flow is asynchronous. The engine or the stored state changes first, the editor's timer or the
 * message loop picks it up, and only then is the editor's own copy compared. Tests that need
 * moving meters use a fixture that plays programme through the processor, while the others work on
 * a silent bench. Gestures go through a simulated pointer or key presses, so the components' own
 * event handling is part of what is tested.
 */
#include "editor/EditorTexts.h"
#include "shared/Identifiers.h"
#include "tests/editor/BlockRunner.h"
#include "tests/editor/DesktopPointer.h"
#include "tests/editor/PluginEditorInspector.h"
#include "tests/engine/PluginProcessorInspector.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace
{
using Set = juce::AudioChannelSet;
using Row = LoudnessPanel::Row;
// The value a level readout holds once cleared. The tests compare with it exactly, so it has to be
// the same number the engine and the panel reset to.
constexpr float floorDb = -140.0f;

// A point inside a row of the panel: halfway across and 11 pixels below the row's top. A row that
// is not shown has a negative top, so the result is meaningful only for a visible row.
juce::Point<float> rowCentre (LoudnessPanel& panel, int row)
{
    return { (float) panel.getWidth() * 0.5f, panel.rowTop (row) + 11.0f };
}

// An open editor in a window on a processor that plays loud programme on its own thread.
struct LiveEditor
{
    // The programme gets one channel per channel of the layout, so a 5.1 bench is fed six. The
    // runner takes the bench's processor, so the bench has to be constructed first, which the
    // member order ensures.
    explicit LiveEditor (const Set& layout = Set::stereo())
        : bench (layout)
        , runner (bench.processor, TestSignals::loudProgramme (layout.size(), 48000.0, 8.0))
    {
    }

    // Has to be called before the pointer or the inspector is used, as both are null until then.
    // They are built on the new editor, so it is created first.
    PluginEditorInspector& open()
    {
        editor = bench.openEditor();
        inspector = std::make_unique<PluginEditorInspector> (*editor);
        pointer = std::make_unique<DesktopPointer> (*editor);
        return *inspector;
    }

    // The condition is never true, so the message loop runs for the whole time-out. Two timer
    // periods plus 20 ms leave room for at least one panel tick, wherever in its period the timer
    // stands when the wait begins.
    void waitForPanelTick()
    {
        MessageLoop::runUntil ([] { return false; }, 2 * LoudnessPanel::timerIntervalMs + 20);
    }

    // The order matters: members are destroyed from the last to the first. The pointer and the
    // inspector go before the editor they work on, and the editor and the runner go before the
    // bench that owns their processor.
    EditorBench bench;
    BlockRunner runner;
    std::unique_ptr<PluginEditor> editor;
    std::unique_ptr<PluginEditorInspector> inspector;
    std::unique_ptr<DesktopPointer> pointer;
};
} // namespace

// Follows each readout along its whole path: the programme moves the engine's meter, the panel
// shows it, a click on the row clears the engine, and the next tick clears the panel.
TEST (PluginEditorWiring, EachResetRowClearsItsReadout)
{
    struct Case
    {
        const char* name;
        Set layout;
        int row;
        // Reads the engine's side, while the next field reads the copy the panel draws. Keeping
        // them apart tells a click that never reached the engine from a panel that did not
        // refresh.
        std::function<float (const MeterEngine::Readouts&)> meter;
        std::function<float (LoudnessPanel&)> shown;
        float cleared;
    };

    // Levels and loudnesses clear to the floor, but gain reduction and loudness range clear to 0.
    // The panel keeps GR MAX with the opposite sign to the engine, so its reader negates it: an
    // engine value of -3 is 3 in the panel. A cleared 0 then becomes -0, which still compares
    // equal to 0. The "reset" row has no readout of its own and is judged by the short-term
    // loudness.
    const Case cases[] = {
        { "TP MAX", Set::stereo(), Row::tpMaxRow,
          [] (const MeterEngine::Readouts& m) { return m.truePeakDb.load(); },
          [] (LoudnessPanel& p) { return p.tpMaxReadout; }, floorDb },
        { "TRIM PEAK", Set::stereo(), Row::trimPeakRow,
          [] (const MeterEngine::Readouts& m) { return m.trimPeakDb.load(); },
          [] (LoudnessPanel& p) { return p.trimPeakReadout; }, floorDb },
        { "GR MAX", Set::stereo(), Row::grMaxRow,
          [] (const MeterEngine::Readouts& m) { return m.grMaxDb.load(); },
          [] (LoudnessPanel& p) { return -p.grMaxReadout; }, 0.0f },
        { "LUFS-I", Set::stereo(), Row::integratedRow,
          [] (const MeterEngine::Readouts& m) { return m.outputIntegrated.load(); },
          [] (LoudnessPanel& p) { return p.integratedReadout; }, floorDb },
        { "LRA", Set::stereo(), Row::lraRow,
          [] (const MeterEngine::Readouts& m) { return m.loudnessRangeLu.load(); },
          [] (LoudnessPanel& p) { return p.lraReadout; }, 0.0f },
        { "LFE PEAK", Set::create5point1(), Row::lfePeakRow,
          [] (const MeterEngine::Readouts& m) { return m.lfePeakDb.load(); },
          [] (LoudnessPanel& p) { return p.lfePeakReadout; }, floorDb },
        { "reset", Set::stereo(), Row::resetRow,
          [] (const MeterEngine::Readouts& m) { return m.outputShortTerm.load(); },
          [] (LoudnessPanel& p) { return p.shortTermReadout; }, floorDb },
        // Shown only while the loudness is measured on the 5.1 fold-down.
        { "TP OUT", Set::create7point1point4(), Row::tpOutRow,
          [] (const MeterEngine::Readouts& m) { return m.foldDownTruePeakDb.load(); },
          [] (LoudnessPanel& p) { return p.tpOutReadout; }, floorDb },
    };

    for (const auto& c : cases)
    {
        // A new processor and editor for each case: the layouts differ, and a meter cleared by an
        // earlier case must not count for a later one.
        LiveEditor live (c.layout);
        auto& inspector = live.open();
        auto& panel = inspector.loudnessPanel;
        const auto& meters = live.bench.processor.meters.readouts();

        if (c.row == Row::tpOutRow)
        {
            // The row has to be on show before it can be clicked, so the reference is switched
            // first and the panel gets a tick to take it up.
            live.bench.processor.setMeterReference51 (true);
            live.waitForPanelTick();
            ASSERT_GE (panel.rowTop (c.row), 0.0f) << c.name << ": the row is shown";
        }

        // LRA gets 8 s instead of 3 because it measures the spread between successive loudness
        // values, and a short passage gives too few of them to leave 0.
        live.runner.play (c.row == Row::lraRow ? 8.0 : 3.0);
        // Without this a meter that had never moved would pass the cleared check below.
        ASSERT_NE (c.meter (meters), c.cleared) << c.name << ": the programme moved it";
        ASSERT_EQ (c.shown (panel), c.meter (meters)) << c.name << ": the panel shows it";

        live.pointer->click (panel, rowCentre (panel, c.row));
        // Checked without waiting for a tick: the engine has to be clear by the time the click
        // returns. Only the panel's copy may lag behind.
        EXPECT_EQ (c.meter (meters), c.cleared) << c.name;
        live.waitForPanelTick();
        EXPECT_EQ (c.shown (panel), c.cleared) << c.name << ": the panel's next tick shows it cleared";
    }
}

TEST (PluginEditorWiring, TheInputMeterClearsTheClickedChannelOnly)
{
    LiveEditor live;
    auto& inspector = live.open();
    auto& meter = inspector.inputMeter;
    // A reference to the engine's live values, one per channel, so each load below sees the
    // current state and not a snapshot.
    auto& holds = live.bench.processor.meters.readouts().inputPeakHoldDb;

    live.runner.play (1.0);
    // Both channels have to hold a peak first, or the channel that is cleared could not be told
    // from the one left alone.
    ASSERT_GT (holds[0].load(), floorDb);
    ASSERT_GT (holds[1].load(), floorDb);
    EXPECT_EQ (meter.peakHoldDbLeft, holds[0].load());

    live.pointer->click (meter, { 60.0f, 50.0f }); // the right column
    EXPECT_GT (holds[0].load(), floorDb);
    EXPECT_EQ (holds[1].load(), floorDb);

    // The label under the column belongs to its channel's click area too, so a click 5 pixels
    // above the bottom edge clears the left hold.
    live.pointer->click (meter, { 20.0f, (float) meter.getHeight() - 5.0f }); // the "L" label
    EXPECT_EQ (holds[0].load(), floorDb);
    // The meter draws from its own copy of the hold, which follows the engine only on a timer.
    live.waitForPanelTick();
    EXPECT_EQ (meter.peakHoldDbLeft, floorDb);
}

TEST (PluginEditorWiring, TheRangeClickedIsStoredAndAReopenedEditorStartsThere)
{
    LiveEditor live;
    auto& inspector = live.open();
    auto& strip = inspector.grStrip;
    // Attached after the editor has opened, so the count covers the click alone and not anything
    // announced while opening.
    HostDisplayCounter host (live.bench.processor);

    // The "-" button widens the range: 4 dB to 6 dB.
    live.pointer->click (strip, { (float) strip.getWidth() - 117.0f, 12.0f });
    // Ranges are negative numbers: -6 stands for a strip that reaches down to 6 dB of reduction.
    EXPECT_EQ (strip.getRangeDb(), -6);
    EXPECT_EQ (live.bench.processor.getExtraValue (ExtraKeys::grStripMaxRange).toString(), "-6");
    EXPECT_EQ (host.stateChanges, 1) << "the host saves the project again";

    // The processor lives on while the editor closes, so the stored entry is what carries the
    // range over. From here the strip and inspector references point into a destroyed editor and
    // must not be used.
    live.editor.reset();
    auto reopened = live.bench.openEditor();
    EXPECT_EQ (PluginEditorInspector (*reopened).grStrip.getRangeDb(), -6);
}

TEST (PluginEditorWiring, AStoredRangeOpensTheStripAtTheNearestRange)
{
    struct Case
    {
        juce::var stored;
        int range;
    };

    // A value halfway between two ranges goes to the smaller one: -10 is 2 dB from both -8 and -12
    // and opens at -8, and -5 is 1 dB from both -4 and -6 and opens at -4. Numbers stored as text
    // count like numbers. A missing entry, text without a number and a positive value all open at
    // -4.
    for (const auto& c : { Case{ {}, -4 }, Case{ -12, -12 }, Case{ -10, -8 }, Case{ "-10", -8 },
                           Case{ -5, -4 }, Case{ "deep", -4 }, Case{ 6, -4 } })
    {
        EditorBench bench;

        // The void case leaves the entry untouched, so it also covers the default, which reads
        // "-1" below.
        if (!c.stored.isVoid())
            bench.processor.setExtraValue (ExtraKeys::grStripMaxRange, c.stored);

        auto editor = bench.openEditor();
        EXPECT_EQ (PluginEditorInspector (*editor).grStrip.getRangeDb(), c.range) << c.stored.toString();
        // The rounding is for display only: a stored -10 shows as -8 yet stays "-10", so merely
        // opening the editor does not alter the project.
        EXPECT_EQ (bench.processor.getExtraValue (ExtraKeys::grStripMaxRange).toString(),
                   c.stored.isVoid() ? "-1" : c.stored.toString())
            << "opening writes no range";
    }
}

TEST (PluginEditorWiring, TheFoldDownReferenceSurvivesSavingAndRestoringTheState)
{
    juce::MemoryBlock state;

    {
        // The block closes the first session completely, so the saved state is all that reaches
        // the second one.
        LiveEditor live (Set::create7point1point4());
        auto& inspector = live.open();
        auto& panel = inspector.loudnessPanel;
        HostDisplayCounter host (live.bench.processor);
        // Whether the reference row is shown is read after a tick, when the panel has had time to
        // take up the layout.
        live.waitForPanelTick();

        ASSERT_TRUE (panel.showReferenceRow);
        const auto switchArea = panel.referenceSwitchBounds();
        live.pointer->click (panel, { switchArea.getRight() - 8.0f, switchArea.getCentreY() }); // "5.1"
        EXPECT_TRUE (live.bench.processor.meterReference51.load());
        EXPECT_EQ (host.stateChanges, 1);
        live.waitForPanelTick();
        EXPECT_GE (panel.rowTop (Row::tpOutRow), 0.0f) << "the TP OUT row is shown";

        live.bench.processor.getStateInformation (state);
    }

    // The host reopens the project: the entry now holds the text "1".
    EditorBench reopened (Set::create7point1point4());
    // The state is restored before an editor exists, as when a host loads a project, so the editor
    // has to pick the choice up while opening.
    reopened.processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (reopened.processor.getExtraValue (ExtraKeys::meterReference51).isString());

    auto editor = reopened.openEditor();
    EXPECT_TRUE (reopened.processor.meterReference51.load());
    EXPECT_TRUE (
        PluginEditor::readStoredFlag (reopened.processor.getExtraValue (ExtraKeys::meterReference51)));

    // And once more round: the choice is not lost on the second reload either.
    editor.reset();
    juce::MemoryBlock again;
    reopened.processor.getStateInformation (again);
    EditorBench third (Set::create7point1point4());
    third.processor.setStateInformation (again.getData(), (int) again.getSize());
    auto thirdEditor = third.openEditor();
    EXPECT_TRUE (third.processor.meterReference51.load());
}

TEST (PluginEditorWiring, AStoredFlagReadsTrueInEveryFormItIsStoredIn)
{
    for (const auto& stored : { juce::var (true), juce::var (1), juce::var ("1"), juce::var ("true"),
                                juce::var ("TRUE"), juce::var (" 1 ") })
        EXPECT_TRUE (PluginEditor::readStoredFlag (stored)) << stored.toString();

    // The conversion to bool built into juce::var would take 2, "-1" and "yes" as true. The flag
    // accepts only true, 1 and their text forms, ignoring case and surrounding spaces.
    for (const auto& stored : { juce::var (false), juce::var (0), juce::var ("0"), juce::var ("-1"),
                                juce::var ("yes"), juce::var (2), juce::var() })
        EXPECT_FALSE (PluginEditor::readStoredFlag (stored)) << stored.toString();
}

TEST (PluginEditorWiring, ResettingIntegratedLoudnessSwitchesMatchOff)
{
    LiveEditor live;
    auto& inspector = live.open();
    auto& panel = inspector.loudnessPanel;
    auto* match = live.bench.processor.valueTreeState.getParameter (ParamIDs::match);
    ASSERT_NE (match, nullptr);

    // Match is switched on only after 3 s of programme, so that there is an integrated loudness to
    // work from.
    live.runner.play (3.0);
    match->setValueNotifyingHost (1.0f);
    live.runner.play (1.0);
    // Match has to be on before the click, otherwise finding it off afterwards would prove
    // nothing. Parameter values run from 0 to 1 here, so 0.5 divides off from on.
    ASSERT_GT (match->getValue(), 0.5f) << "Match learned and stays on";

    live.pointer->click (panel, rowCentre (panel, Row::integratedRow));
    live.waitForPanelTick();
    EXPECT_LT (match->getValue(), 0.5f);
    // The request flag has to be lowered once acted on. Left raised, it could switch Match off
    // again after the user turns it back on.
    EXPECT_FALSE (live.bench.processor.meters.readouts().matchOffRequest.load())
        << "the request is served once";
}

TEST (PluginEditorWiring, MatchDeltaShowsTheLoudnessTheChainAddedOutputMinusInput)
{
    // The row's own description reads "output minus input": a loud programme that the chain
    // turns down must read negative, by the difference of the two integrated loudnesses.
    LiveEditor live;
    auto& inspector = live.open();
    auto& panel = inspector.loudnessPanel;
    const auto& meters = live.bench.processor.meters.readouts();

    live.runner.play (4.0);
    live.waitForPanelTick();

    // With -10 at the input and -12 at the output this is -2: the chain took 2 LU away.
    const float added = meters.outputIntegrated.load() - meters.inputIntegrated.load();
    // The margin makes the sign certain: at -0.5 or lower, a readout with the operands swapped
    // would be at least 1 off, far outside the 0.05 allowed below.
    ASSERT_LT (added, -0.5f) << "the chain turns this programme down";
    EXPECT_NEAR (panel.matchDeltaReadout, added, 0.05f);
}

TEST (PluginEditorWiring, TheTrimKnobAndTheTrimParameterFollowEachOther)
{
    EditorBench bench;
    auto editor = bench.openEditor();
    // The inspector is a temporary, but its member refers to the editor's own panel, so the
    // reference stays valid as long as the editor does.
    auto& panel = PluginEditorInspector (*editor).loudnessPanel;
    auto* trim = bench.processor.valueTreeState.getParameter (ParamIDs::trim);
    ASSERT_NE (trim, nullptr);

    // Host automation reaches the knob and its value.
    trim->setValueNotifyingHost (trim->convertTo0to1 (-2.5f));
    // The change reaches the knob through the message loop, so it has to run before the knob is
    // read.
    MessageLoop::runUntilIdle (100);
    EXPECT_DOUBLE_EQ (panel.trimSlider.getValue(), -2.5);
    EXPECT_EQ (panel.trimLabel.getText(), "-2.5");

    // A value typed into the label reaches the parameter, clamped and snapped.
    DesktopPointer pointer (*editor);
    pointer.click (panel.trimLabel, panel.trimLabel.getLocalBounds().getCentre().toFloat());
    // The label has a text editor only while it is being edited, so a null here means the click
    // did not start the typing.
    auto* typing = panel.trimLabel.getCurrentTextEditor();
    ASSERT_NE (typing, nullptr);
    // The text is set without a change notification, so it is the Return key that commits it.
    typing->setText ("2.34", false);
    typing->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    MessageLoop::runUntilIdle (100);
    // 2.34 lands on 2.3, the nearest tenth. The parameter and the raw value of the tree are both
    // checked, since they are read by different routes.
    EXPECT_FLOAT_EQ (trim->convertFrom0to1 (trim->getValue()), 2.3f);
    EXPECT_FLOAT_EQ (bench.processor.valueTreeState.getRawParameterValue (ParamIDs::trim)->load(), 2.3f);
}

TEST (PluginEditorWiring, HoverTextsOfEveryRowReachTheTooltipStrip)
{
    EditorBench bench;
    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);
    DesktopPointer pointer (*editor);
    auto& strip = inspector.tooltipStrip;
    // Taken before the pointer touches anything, as the text that every hover has to replace and
    // every leave has to restore.
    const auto defaultText = strip.getText();
    ASSERT_EQ (defaultText,
               juce::String::fromUTF8 ("T48 Oskev \xe2\x80\x94 master-bus stabilization limiter"));

    struct Case
    {
        const char* where;
        juce::Component* component;
        juce::Point<float> at;
    };

    auto& bar = inspector.headerBar;
    auto& panel = inspector.loudnessPanel;
    auto& composure = inspector.controlsRow.composureKnob;
    const Case cases[] = {
        { "menu button", &bar, bar.getMenuButtonBounds().getCentre().toFloat() },
        { "input meter", &inspector.inputMeter, { 40.0f, 100.0f } },
        { "gain-reduction strip", &inspector.grStrip, { 200.0f, 150.0f } },
        { "LUFS-I row", &panel, rowCentre (panel, Row::integratedRow) },
        { "COMPOSURE", &composure, composure.getLocalBounds().getCentre().toFloat() },
        { "BYPASS", &inspector.utilityRow.bypassButton,
          inspector.utilityRow.bypassButton.getLocalBounds().getCentre().toFloat() },
    };

    for (const auto& c : cases)
    {
        // Leaving first puts the default back. Otherwise a component that sends no text would pass
        // on the text left by the previous case.
        pointer.leave();
        EXPECT_EQ (strip.getText(), defaultText) << c.where << ": leaving gives the default back";
        pointer.moveTo (*c.component, c.at);
        EXPECT_NE (strip.getText(), defaultText) << c.where;
        EXPECT_TRUE (strip.getText().isNotEmpty()) << c.where;
    }

    pointer.moveTo (composure, composure.getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (strip.getText(),
               juce::String::fromUTF8 (
                   "How steady the limiter holds its reference \xe2\x80\x94 Dynamic to Composed"));

    // The channel layout's help over the middle of the label as the bar draws it (found in
    // the picture, between the wordmark and the slider's frame, above the bottom rule).
    const auto picture = ComponentRendering::render (bar);
    // Cut down to the stretch that holds the label, so that the wordmark, the slider's frame and
    // the rule do not widen the box found below.
    const juce::Rectangle<int> labelArea (180, 0, 150, bar.getHeight() - 4);
    const auto background = inspector.theme.getBackgroundColour();
    const auto label = ComponentRendering::boundsOfPixels (
        picture.getClippedImage (labelArea),
        [&] (juce::Colour c) { return !ComponentRendering::coloursClose (c, background, 24); });
    ASSERT_FALSE (label.isEmpty());
    pointer.leave();
    // The box is relative to the cut-out, so the cut-out's position is added back: a label
    // starting at x = 10 there starts at x = 190 in the bar.
    pointer.moveTo (bar, (label + labelArea.getPosition()).getCentre().toFloat());
    EXPECT_EQ (strip.getText(), EditorTexts::HeaderBar::layoutHover);
}

TEST (PluginEditorWiring, TabRunsThroughTheSixKnobsAndTrimAndWrapsRound)
{
    EditorBench bench;
    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);
    DesktopPointer pointer (*editor);
    auto& knobs = inspector.controlsRow.knobs;
    auto& trim = inspector.loudnessPanel.trimLabel;

    ASSERT_EQ (inspector.tabChain.labels.size(), 7u);
    EXPECT_TRUE (inspector.tabChain.wrapAround);

    // The assertion returns from this lambda only, not from the test, so a label that is not being
    // edited also shows up in the checks after the call. The loop then runs to let the focus move
    // finish.
    const auto pressIn = [] (EditableValueLabel& label, bool shift)
    {
        auto* typing = label.getCurrentTextEditor();
        ASSERT_NE (typing, nullptr);
        typing->keyPressed (
            juce::KeyPress (juce::KeyPress::tabKey, shift ? juce::ModifierKeys::shiftModifier : 0, 0));
        MessageLoop::runUntilIdle (100);
    };

    // Starting at the last knob reaches both special steps in two presses: from the knobs to TRIM,
    // and from TRIM round to the first knob.
    auto& ceiling = knobs[5]->valueLabel;
    pointer.click (ceiling, ceiling.getLocalBounds().getCentre().toFloat());
    ASSERT_TRUE (ceiling.isBeingEdited());

    pressIn (ceiling, false);
    EXPECT_TRUE (trim.isBeingEdited()) << "CEILING -> TRIM";
    pressIn (trim, false);
    EXPECT_TRUE (knobs[0]->valueLabel.isBeingEdited()) << "TRIM -> GAIN";
    pressIn (knobs[0]->valueLabel, true);
    EXPECT_TRUE (trim.isBeingEdited()) << "Shift+Tab: GAIN -> TRIM";
}

TEST (PluginEditorWiring, HostTempoAndTheLimitingFlagReachTheirKnobs)
{
    EditorBench bench;
    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);
    auto& foresight = inspector.controlsRow.foresightKnob;
    auto& gain = inspector.controlsRow.gainKnob;
    // The same wait as in the fixture. No programme is played here, so the values written by hand
    // below are not overwritten by audio blocks.
    const auto tick = []
    { MessageLoop::runUntil ([] { return false; }, 2 * LoudnessPanel::timerIntervalMs + 20); };

    struct Case
    {
        double bpm;
        std::optional<double> shown;
    };

    // Only a finite tempo above zero is shown. Infinity needs its own case because it would pass a
    // plain "greater than zero" test.
    for (const auto& c :
         { Case{ 120.0, 120.0 }, Case{ 0.0, std::nullopt }, Case{ 96.5, 96.5 }, Case{ -60.0, std::nullopt },
           Case{ std::numeric_limits<double>::infinity(), std::nullopt },
           Case{ std::numeric_limits<double>::quiet_NaN(), std::nullopt } })
    {
        bench.processor.audioReadoutsForDisplayTests().hostTempoBpm = c.bpm;
        tick();
        EXPECT_EQ (foresight.getHostTempo(), c.shown) << c.bpm;
    }

    bench.processor.audioReadoutsForDisplayTests().limitingIndicator = true;
    tick();
    EXPECT_TRUE (gain.isLimiting());
    // The colour shows that the flag reached the drawing as well as the knob's state: level 0.95
    // while limiting, 0.7 otherwise.
    EXPECT_EQ (gain.valueLabel.findColour (juce::Label::textColourId), inspector.theme.colourAt (0.95f));
    bench.processor.audioReadoutsForDisplayTests().limitingIndicator = false;
    tick();
    EXPECT_FALSE (gain.isLimiting());
    EXPECT_EQ (gain.valueLabel.findColour (juce::Label::textColourId), inspector.theme.colourAt (0.7f));
}

TEST (PluginEditorWiring, SkyTauIsStoredAndReachesTheProcessor)
{
    EditorBench bench;
    // Stored before the editor is built, because the editor takes its starting value from the
    // preferences and hands it on to the processor.
    UserPreferences().setSkyTau (2.2f);
    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);
    auto& sky = inspector.utilityRow.skyTauSlider;

    EXPECT_FLOAT_EQ ((float) sky.slider.getValue(), 2.2f) << "the stored value is shown";
    EXPECT_NEAR (PluginProcessorInspector (bench.processor).skyTracker.tau.load(), 2.2, 1.0e-6);

    // The synchronous notification runs the whole chain inside this call, so the checks need no
    // message loop. A separate preferences object reads the value back, which shows that it was
    // stored.
    sky.slider.setValue (0.1, juce::sendNotificationSync); // clamped to 0.3 by the slider
    EXPECT_FLOAT_EQ (UserPreferences().getSkyTau(), 0.3f);
    EXPECT_NEAR (PluginProcessorInspector (bench.processor).skyTracker.tau.load(), 0.3, 1.0e-6);
}

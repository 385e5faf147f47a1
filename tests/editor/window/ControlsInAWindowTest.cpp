// The controls in a real window on an X server of their own: mouse and keys arrive through the
// window's peer, exactly as the windowing system delivers them, and the message loop runs
// the deferred steps.

#include "editor/ControlsRow.h"
#include "editor/EditorTexts.h"
#include "editor/LoudnessPanel.h"
#include "editor/TooltipStrip.h"
#include "editor/UtilityRow.h"
#include "shared/Identifiers.h"
#include "tests/editor/ControlTestSupport.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** The rows as the editor holds and wires them: design space scaled to the window, hover
    texts to the strip, the knobs' labels and then TRIM in the Tab chain. */
struct EditorStandIn
{
    explicit EditorStandIn (int windowWidth = 780)
    {
        const auto h = [&] (int designHeight) { return designHeight; };
        bench.place (controls, { 10, 0, 760, 84 }, windowWidth, h (560) * windowWidth / 780);
        bench.place (utility, { 10, 88, 760, 30 }, windowWidth, bench.window.getHeight());
        bench.place (strip, { 10, 120, 760, 22 }, windowWidth, bench.window.getHeight());
        bench.place (*loudness, { 10, 146, 300, 400 }, windowWidth, bench.window.getHeight());
        trimAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            bench.processor.valueTreeState, ParamIDs::trim, loudness->trimSlider);

        controls.setOnHoverText ([this] (const juce::String& text) { strip.setText (text); });
        utility.onHoverText = [this] (const juce::String& text) { strip.setText (text); };
        controls.addValueLabelsTo (chain);
        chain.add (&loudness->trimLabel);

        // Away from the middle of the screen, where the virtual pointer rests.
        bench.window.setTopLeftPosition (0, 0);
        bench.window.addToDesktop (juce::ComponentPeer::windowHasDropShadow);
        bench.window.setVisible (true);
        MessageLoop::runUntilIdle();
    }

    ~EditorStandIn()
    {
        trimAttachment.reset();
        bench.window.removeFromDesktop();
    }

    juce::ComponentPeer& peer()
    {
        auto* p = bench.window.getPeer();
        EXPECT_NE (p, nullptr);
        return *p;
    }

    juce::Point<float> centreOf (juce::Component& c)
    {
        return bench.window.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
    }

    void mouse (juce::Point<float> where, juce::ModifierKeys mods)
    {
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f,
                                 juce::Time::currentTimeMillis());
        MessageLoop::runUntilIdle();
    }

    void moveTo (juce::Point<float> where) { mouse (where, {}); }

    void click (juce::Component& c)
    {
        const auto where = centreOf (c);
        moveTo (where);
        mouse (where, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        mouse (where, {});
    }

    void key (const juce::KeyPress& k)
    {
        peer().handleKeyPress (k);
        MessageLoop::runUntilIdle();
    }

    void type (const juce::String& text)
    {
        for (auto c : text)
            key (juce::KeyPress (c, {}, c));
    }

    /** Index in the chain of the one label being edited; -1 for none, -2 for several. */
    int editing() const
    {
        int found = -1;

        for (size_t i = 0; i < chain.labels.size(); ++i)
            if (chain.labels[i]->isBeingEdited())
                found = found == -1 ? (int) i : -2;

        return found;
    }

    ControlTestBench bench;
    ControlsRow controls{ bench.theme, bench.processor.valueTreeState };
    UtilityRow utility{ bench.theme, bench.processor.valueTreeState, bench.processor.abSlots };
    TooltipStrip strip{ bench.theme };
    std::unique_ptr<LoudnessPanel> loudness = std::make_unique<LoudnessPanel> (&bench.theme);
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> trimAttachment;
    TabChain chain;
};

const juce::KeyPress tab (juce::KeyPress::tabKey);
const juce::KeyPress shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
} // namespace

TEST (ControlsInAWindow, TabWalksGainToTrimAndBackAroundTheRing)
{
    EditorStandIn editor;
    ASSERT_TRUE (editor.bench.window.isShowing());

    // A click on the GAIN readout opens it, ready to be typed over.
    editor.click (editor.controls.gainKnob.valueLabel);
    ASSERT_EQ (editor.editing(), 0);
    editor.type ("2");
    EXPECT_EQ (editor.controls.gainKnob.valueLabel.getCurrentTextEditor()->getText(), "2");

    // GAIN, COMPOSURE, GRIP, ENERGY, FORESIGHT, CEILING, TRIM, then GAIN again.
    for (int expected : { 1, 2, 3, 4, 5, 6, 0 })
    {
        editor.key (tab);
        EXPECT_EQ (editor.editing(), expected);
    }

    EXPECT_FLOAT_EQ (editor.bench.parameterValue (ParamIDs::gain), 2.0f);
    EXPECT_EQ (editor.controls.gainKnob.valueLabel.getText(), "+2.0 dB");

    for (int expected : { 6, 5, 4, 3, 2, 1, 0 })
    {
        editor.key (shiftTab);
        EXPECT_EQ (editor.editing(), expected);
    }

    // Typed text commits on the way: a new TRIM value, then Return.
    editor.key (shiftTab);
    ASSERT_EQ (editor.editing(), 6);
    editor.type ("9");
    editor.key (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (editor.editing(), -1);
    EXPECT_FLOAT_EQ (editor.bench.parameterValue (ParamIDs::trim), 6.0f);
}

TEST (ControlsInAWindow, ATypoInAnyValueLabelLeavesItsControlAsItWas)
{
    EditorStandIn editor;
    auto& bench = editor.bench;
    const juce::String* ids[] = { &ParamIDs::gain,   &ParamIDs::composure, &ParamIDs::grip,
                                  &ParamIDs::energy, &ParamIDs::foresight, &ParamIDs::ceiling,
                                  &ParamIDs::trim };
    // Values none of the labels' parameters would fall back to.
    const float before[] = { 3.5f, 40.0f, 70.0f, 20.0f, 80.0f, -3.0f, 2.5f };
    const char* readouts[] = { "+3.5 dB", "40", "70", "20", "80", "-3.0 dB", "2.5" };
    const auto count = (int) editor.chain.labels.size();
    ASSERT_EQ (count, 7);

    for (int i = 0; i < count; ++i)
        bench.setParameter (*ids[i], before[i]);

    for (int i = 0; i < count; ++i)
    {
        auto& label = *editor.chain.labels[(size_t) i];
        const auto& id = *ids[i];

        // A word, then Return.
        editor.click (label);
        ASSERT_EQ (editor.editing(), i) << id;
        editor.type ("abc");
        EXPECT_EQ (label.getCurrentTextEditor()->getText(), "abc");
        editor.key (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_EQ (editor.editing(), -1) << id;
        EXPECT_FLOAT_EQ (bench.parameterValue (id), before[i]) << id;
        EXPECT_EQ (label.getText(), readouts[i]) << id;

        // A half-typed number, left by clicking the next label: the loss of focus commits it.
        editor.click (label);
        ASSERT_EQ (editor.editing(), i) << id;
        editor.type ("-");
        auto& next = *editor.chain.labels[(size_t) ((i + 1) % count)];
        editor.click (next);
        EXPECT_FALSE (label.isBeingEdited()) << id;
        EXPECT_FLOAT_EQ (bench.parameterValue (id), before[i]) << id;
        EXPECT_EQ (label.getText(), readouts[i]) << id;
        editor.key (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_EQ (editor.editing(), -1) << id;
    }

    // A number typed the same way still reaches the parameter.
    editor.click (editor.controls.ceilingKnob.valueLabel);
    editor.type ("-2");
    editor.click (editor.controls.gainKnob.valueLabel);
    EXPECT_FLOAT_EQ (bench.parameterValue (ParamIDs::ceiling), -2.0f);
    EXPECT_EQ (editor.controls.ceilingKnob.valueLabel.getText(), "-2.0 dB");
}

TEST (ControlsInAWindow, ALabelDeletedBeforeItsTabStepRunsIsLeftAlone)
{
    EditorStandIn editor;
    editor.click (editor.controls.ceilingKnob.valueLabel);
    ASSERT_EQ (editor.editing(), 5);

    // The window closes between the Tab and its deferred step: here TRIM's panel goes.
    editor.key (tab);
    ASSERT_EQ (editor.editing(), 6);
    editor.peer().handleKeyPress (tab);
    editor.chain.labels.pop_back();
    // As the editor goes: the TRIM attachment before the slider it holds.
    editor.trimAttachment.reset();
    editor.loudness.reset();
    MessageLoop::runUntilIdle();

    EXPECT_EQ (editor.editing(), -1);
}

TEST (ControlsInAWindow, HoverTextsFollowTheMouseAndTheStripFallsBackToItsDescription)
{
    EditorStandIn editor;
    auto& strip = editor.strip;
    const auto description = EditorTexts::TooltipStrip::defaultText;

    EXPECT_EQ (strip.getText(), description);

    // Onto the GAIN dial, across to its readout, then straight on to the next knob.
    editor.moveTo (editor.centreOf (editor.controls.gainKnob.slider));
    EXPECT_EQ (strip.getText(), EditorTexts::Knobs::gainHover);
    editor.moveTo (editor.centreOf (editor.controls.gainKnob.valueLabel));
    EXPECT_EQ (strip.getText(), EditorTexts::Knobs::gainHover);
    editor.moveTo (editor.centreOf (editor.controls.composureKnob));
    EXPECT_EQ (strip.getText(), EditorTexts::Knobs::composureHover);

    // The utility row's buttons, and the row's empty middle, which has nothing to say.
    editor.moveTo (editor.centreOf (editor.utility.copyButton));
    EXPECT_EQ (strip.getText(), EditorTexts::UtilityRow::compareHover);
    editor.moveTo (editor.centreOf (editor.utility.matchButton));
    EXPECT_EQ (strip.getText(), EditorTexts::UtilityRow::matchHover);
    editor.moveTo (editor.centreOf (editor.utility.bypassButton));
    EXPECT_EQ (strip.getText(), EditorTexts::UtilityRow::bypassHover);
    editor.moveTo (editor.centreOf (editor.utility));
    EXPECT_EQ (strip.getText(), description);

    editor.moveTo (editor.centreOf (editor.controls.ceilingKnob.slider));
    EXPECT_EQ (strip.getText(), EditorTexts::Knobs::ceilingHover);
    editor.moveTo (editor.centreOf (editor.strip));
    EXPECT_EQ (strip.getText(), description);
}

TEST (ControlsInAWindow, ABThroughMouseClicksAndAPressedButtonDrawsInverted)
{
    EditorStandIn editor (1560);
    auto& utility = editor.utility;

    editor.bench.setParameter (ParamIDs::gain, 4.0f);
    editor.click (utility.buttonB);
    EXPECT_TRUE (utility.buttonB.getToggleState());
    EXPECT_FLOAT_EQ (editor.bench.parameterValue (ParamIDs::gain), 0.0f);
    editor.bench.setParameter (ParamIDs::gain, -2.0f);
    editor.click (utility.buttonA);
    EXPECT_FLOAT_EQ (editor.bench.parameterValue (ParamIDs::gain), 4.0f);
    editor.click (utility.buttonB);
    EXPECT_FLOAT_EQ (editor.bench.parameterValue (ParamIDs::gain), -2.0f);

    // Held down, the unlit A draws lit; after a click MATCH is lit, and held, dark.
    const auto lit = editor.bench.theme.colourAt (0.85f);
    const auto faceOf = [&] (juce::Button& b)
    {
        const auto image = ComponentRendering::render (editor.bench.window);
        const auto corner = editor.bench.window.getLocalPoint (&b, juce::Point<int> (4, 4));
        return ComponentRendering::pixelAt (image, corner.x, corner.y);
    };

    const auto a = editor.centreOf (utility.buttonA);
    editor.moveTo (a);
    editor.mouse (a, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (faceOf (utility.buttonA), lit);
    ComponentRendering::savePng (ComponentRendering::render (editor.bench.window), "window-a-held");
    editor.mouse (a, {});
    EXPECT_TRUE (utility.buttonA.getToggleState());

    editor.click (utility.matchButton);
    EXPECT_EQ (faceOf (utility.matchButton), lit);
    const auto match = editor.centreOf (utility.matchButton);
    editor.mouse (match, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (faceOf (utility.matchButton), editor.bench.theme.getBackgroundColour());
    editor.mouse (match, {});
    EXPECT_FALSE (utility.matchButton.getToggleState());
}

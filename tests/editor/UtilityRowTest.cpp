/*
 * Drives the editor's utility row, with its A/B slots, copy, match and bypass buttons, against a
 * real processor and checks layout, parameter values and painted pixels. A click goes through the
 * button's own trigger and the message loop, changes the processor's slots or parameters, and
 * comes back as toggle states, copy text and a difference dot. The fixture's shown() condenses
 * that display into one string, so a test can compare it in a single step. The button is also
 * painted on its own, state by state, and the whole row is rendered in both looks at two sizes.
 */
#include "editor/UtilityRow.h"
#include "editor/EditorTexts.h"
#include "shared/Identifiers.h"
#include "tests/editor/ControlTestSupport.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
namespace Texts = EditorTexts::UtilityRow;

// Gives each test a fresh processor and a row of 760 by 30 placed 10 units into a window 780 wide.
struct UtilityRowFixture : ::testing::Test
{
    UtilityRowFixture() { bench.place (row, { 10, 0, 760, 30 }, 780, 30); }

    /** A click as the button delivers it, then whatever the click posted, until the
        button has stopped showing itself pressed (which it does once it has been painted
        pressed, so it is painted here as a window would). */
    void click (juce::Button& button)
    {
        // JUCE only posts the click here; nothing has changed until the message loop has run.
        button.triggerClick();
        MessageLoop::runUntilIdle();
        ComponentRendering::render (button);
        // Waiting for the normal state keeps one click from running into the next and keeps the
        // pressed look out of later renderings.
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return button.getState() == juce::Button::buttonNormal; }));
    }

    float gain() { return bench.parameterValue (ParamIDs::gain); }

    /** What the row shows of the A/B state: lit slot, copy text, dot. */
    juce::String shown()
    {
        // Rendered because the dot is found by its pixel: 4 to the right of the copy button, at
        // half its height. A typical result is "-B", the copy text and " dot", meaning that B is
        // live and the slots differ.
        const auto image = ComponentRendering::render (row);
        const auto copy = row.copyButton.getBounds();
        const auto dot = ComponentRendering::pixelAt (image, copy.getRight() + 4, copy.getCentreY());
        return juce::String (row.buttonA.getToggleState() ? "A" : "-") +
               (row.buttonB.getToggleState() ? "B" : "-") + " " + row.copyButton.getButtonText() +
               (dot == bench.theme.colourAt (0.85f) ? " dot" : "");
    }

    // Declared before the row, which is built from the bench's theme, value tree and slots and
    // must be destroyed before them.
    ControlTestBench bench;
    UtilityRow row{ bench.theme, bench.processor.valueTreeState, bench.processor.abSlots };
};

} // namespace

TEST_F (UtilityRowFixture, CellsFromBothEndsShrinkingTheLaterOnesFirst)
{
    struct Case
    {
        // The row's width; the rectangles are the button bounds expected at that width.
        int width;
        juce::Rectangle<int> a, b, copy, match, bypass;
    };

    // At 760 the left group runs from 7 to 115 with gaps of 4, and bypass ends at 759, one short
    // of the edge. At 200 bypass starts 8 after copy, at 123, and gets the 76 left up to 199,
    // while match shrinks to nothing. At 50 B is cut to 12, ending at 49, and the three after it
    // have no width.
    const Case cases[] = {
        { 760,
          { 7, 1, 26, 28 },
          { 37, 1, 26, 28 },
          { 67, 1, 48, 28 },
          { 585, 1, 88, 28 },
          { 681, 1, 78, 28 } },
        { 200,
          { 7, 1, 26, 28 },
          { 37, 1, 26, 28 },
          { 67, 1, 48, 28 },
          { 123, 1, 0, 28 },
          { 123, 1, 76, 28 } },
        { 50, { 7, 1, 26, 28 }, { 37, 1, 12, 28 }, { 51, 1, 0, 28 }, { 51, 1, 0, 28 }, { 51, 1, 0, 28 } },
    };

    for (const auto& c : cases)
    {
        // The same row is resized from wide to narrow, so a button that kept its former width
        // would be caught.
        row.setBounds (0, 0, c.width, 30);
        EXPECT_EQ (row.buttonA.getBounds(), c.a) << c.width;
        EXPECT_EQ (row.buttonB.getBounds(), c.b) << c.width;
        EXPECT_EQ (row.copyButton.getBounds(), c.copy) << c.width;
        EXPECT_EQ (row.matchButton.getBounds(), c.match) << c.width;
        EXPECT_EQ (row.bypassButton.getBounds(), c.bypass) << c.width;
    }

    // The SKY tau slider stays out of the row.
    EXPECT_EQ (row.skyTauSlider.getParentComponent(), nullptr);
    EXPECT_TRUE (row.skyTauSlider.getBounds().isEmpty());
}

TEST_F (UtilityRowFixture, EachSlotKeepsItsOwnSettingsThroughTheButtons)
{
    // A fresh processor has A live and equal slots, hence no dot.
    EXPECT_EQ (shown(), "A- " + Texts::copyAToB);

    bench.setParameter (ParamIDs::gain, 3.0f);
    click (row.buttonB);
    // B still holds the default gain; the 3.0 set just before went into A when A was left.
    EXPECT_FLOAT_EQ (gain(), 0.0f);
    EXPECT_EQ (shown(), "-B " + Texts::copyBToA + " dot");

    // Changes B only. Leaving B with the next click stores -4.0 there, which is what the later
    // return to B finds.
    bench.setParameter (ParamIDs::gain, -4.0f);
    click (row.buttonA);
    EXPECT_FLOAT_EQ (gain(), 3.0f);
    EXPECT_EQ (shown(), "A- " + Texts::copyAToB + " dot");

    // A while A is live changes nothing, the change just made included.
    bench.setParameter (ParamIDs::gain, 5.0f);
    // Reloading A's snapshot here would bring back 3.0 and lose the 5.0 that has not been stored
    // yet.
    click (row.buttonA);
    EXPECT_FLOAT_EQ (gain(), 5.0f);

    // Leaving A stores the 5.0, so the round trip through B brings it back.
    click (row.buttonB);
    EXPECT_FLOAT_EQ (gain(), -4.0f);
    click (row.buttonA);
    EXPECT_FLOAT_EQ (gain(), 5.0f);
}

TEST_F (UtilityRowFixture, CopyMakesTheSlotsAlikeUnlessTheLiveSlotWasChangedSince)
{
    // Goes into A, the live slot; B keeps the default of 50, so the slots differ after the switch.
    bench.setParameter (ParamIDs::energy, 80.0f);
    click (row.buttonB);
    EXPECT_EQ (shown(), "-B " + Texts::copyBToA + " dot");

    // Straight after switching, the live settings are B's own snapshot: copying them makes
    // the slots equivalent.
    click (row.copyButton);
    EXPECT_EQ (shown(), "-B " + Texts::copyBToA);
    // Copying writes to the other slot and leaves the live settings alone.
    EXPECT_FLOAT_EQ (bench.parameterValue (ParamIDs::energy), 50.0f);

    // After a change, B's stored snapshot is older than what was copied into A.
    bench.setParameter (ParamIDs::energy, 20.0f);
    // A receives the live 20, while B's stored snapshot still says 50. The dot compares stored
    // snapshots, so it stays lit although A now matches what is heard.
    click (row.copyButton);
    EXPECT_EQ (shown(), "-B " + Texts::copyBToA + " dot");
    click (row.buttonA);
    EXPECT_FLOAT_EQ (bench.parameterValue (ParamIDs::energy), 20.0f);
}

TEST_F (UtilityRowFixture, ButtonsShowTheTruthAfterAStateIsRestoredUnderThem)
{
    // A project saved with B live and the slots apart.
    juce::MemoryBlock savedWithB;
    {
        // A second processor with a row of its own, so the saved state comes from outside the
        // fixture and the fixture's row learns of it only through the restore.
        ControlTestBench other;
        UtilityRow otherRow (other.theme, other.processor.valueTreeState, other.processor.abSlots);
        other.setParameter (ParamIDs::ceiling, -3.0f);
        // Triggered directly, as this row is dropped right after saving and need not return to its
        // unpressed look.
        otherRow.buttonB.triggerClick();
        MessageLoop::runUntilIdle();
        other.processor.getStateInformation (savedWithB);
    }

    // Taken before the first restore; afterwards the processor would no longer be in its initial
    // state.
    juce::MemoryBlock freshState;
    bench.processor.getStateInformation (freshState);

    bench.processor.setStateInformation (savedWithB.getData(), (int) savedWithB.getSize());
    // The loop is run after the restore so that posted updates have reached the buttons before
    // they are read.
    MessageLoop::runUntilIdle();
    EXPECT_EQ (shown(), "-B " + Texts::copyBToA + " dot");

    // And a preset load (the same call) back to a state with A live and equal slots.
    bench.processor.setStateInformation (freshState.getData(), (int) freshState.getSize());
    MessageLoop::runUntilIdle();
    EXPECT_EQ (shown(), "A- " + Texts::copyAToB);

    // The restored flag drives the buttons: B after the restore really selects A's settings.
    bench.processor.setStateInformation (savedWithB.getData(), (int) savedWithB.getSize());
    MessageLoop::runUntilIdle();
    // A row that still believed A was live would ignore this click and leave the ceiling as it is
    // in B.
    click (row.buttonA);
    EXPECT_FLOAT_EQ (bench.parameterValue (ParamIDs::ceiling), -3.0f);
}

TEST_F (UtilityRowFixture, MatchAndBypassFollowTheirParametersBothWays)
{
    // From button to parameter; the reset to 0 below tests the way back from parameter to button.
    click (row.bypassButton);
    EXPECT_TRUE (row.bypassButton.getToggleState());
    EXPECT_FLOAT_EQ (bench.parameterValue (ParamIDs::bypass), 1.0f);

    bench.setParameter (ParamIDs::bypass, 0.0f);
    EXPECT_FALSE (row.bypassButton.getToggleState());

    click (row.matchButton);
    EXPECT_TRUE (row.matchButton.getToggleState());
    EXPECT_FLOAT_EQ (bench.parameterValue (ParamIDs::match), 1.0f);
    click (row.matchButton);
    EXPECT_FALSE (row.matchButton.getToggleState());

    // The A/B buttons never toggle themselves.
    click (row.buttonB);
    // The second click lands on a slot that is already live: a button flipping its own state would
    // go dark here.
    click (row.buttonB);
    EXPECT_TRUE (row.buttonB.getToggleState());
}

TEST_F (UtilityRowFixture, HoverTextsByButtonAndNothingForTheRowItself)
{
    juce::StringArray heard;
    row.onHoverText = [&] (const juce::String& text) { heard.add (text); };
    const auto over = [&] (juce::Component& c)
    {
        // Built by hand and passed straight to the row with the button as the component under the
        // pointer, so no real mouse movement is needed.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &c, &c, {}, {}, {}, 0, false);
    };

    for (auto* button : { &row.buttonA, &row.buttonB, &row.copyButton, &row.matchButton, &row.bypassButton })
    {
        row.mouseEnter (over (*button));
        row.mouseExit (over (*button));
    }

    // The row's own area adds no entry, not even an empty one, so the list below ends with the
    // exit from bypass.
    row.mouseEnter (over (row));

    // Each button contributes its text on entering and an empty string on leaving. A, B and copy
    // share one text.
    EXPECT_EQ (heard, juce::StringArray ({ Texts::compareHover,
                                           {},
                                           Texts::compareHover,
                                           {},
                                           Texts::compareHover,
                                           {},
                                           Texts::matchHover,
                                           {},
                                           Texts::bypassHover,
                                           {} }));
}

TEST (PhosphorButton, LitWhileOnAndInvertedWhileHeld)
{
    PhosphorTheme theme;

    struct Case
    {
        // The first three are the state given to the button; lit is the face expected from it,
        // true when exactly one of on and down is true.
        bool on, highlighted, down, lit;
        // Levels on the theme's scale; a textLevel of -1 stands for letters in the background
        // colour on a lit face.
        float outlineLevel, textLevel;
    };

    // Pressing inverts the face: an unlit button lights up while held, and one that is on goes
    // dark, taking the same levels as an unlit button under the mouse.
    const Case cases[] = {
        { false, false, false, false, 0.18f, 0.3f }, { false, true, false, false, 0.7f, 0.7f },
        { false, true, true, true, 0.85f, -1.0f },   { true, false, false, true, 0.85f, -1.0f },
        { true, true, true, false, 0.7f, 0.7f },
    };

    for (auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        theme.setThemeType (type);
        UtilityRow::PhosphorButton button (theme, "BYPASS");
        button.setSize (78, 28);

        for (const auto& c : cases)
        {
            button.setToggleState (c.on, juce::dontSendNotification);
            // Three times the size, so that the letters have solid pixels.
            const auto image =
                ComponentRendering::paint (78 * 3, 28 * 3, theme.getBackgroundColour(),
                                           [&] (juce::Graphics& g)
                                           {
                                               g.addTransform (juce::AffineTransform::scale (3.0f));
                                               // Called directly, which lets hover and press be
                                               // passed as plain flags without a mouse.
                                               button.paintButton (g, c.highlighted, c.down);
                                           });
            const auto text = c.textLevel < 0.0f ? theme.getBackgroundColour() : theme.colourAt (c.textLevel);
            const auto face = c.lit ? theme.colourAt (0.85f) : theme.getBackgroundColour();

            // Positions are in tripled pixels: (4, 42) is the left edge at half height, (120, 4)
            // the top edge, (12, 12) the face just inside, and (1, 1) the corner outside the
            // frame, which stays background.
            EXPECT_EQ (ComponentRendering::pixelAt (image, 4, 42), theme.colourAt (c.outlineLevel));
            EXPECT_EQ (ComponentRendering::pixelAt (image, 120, 4), theme.colourAt (c.outlineLevel));
            EXPECT_EQ (ComponentRendering::pixelAt (image, 12, 12), face);
            EXPECT_EQ (ComponentRendering::pixelAt (image, 1, 1), theme.getBackgroundColour());
            // Exact matches are counted, so smoothed letter edges do not add to the count. The
            // area covers the middle of the button, clear of its frame.
            EXPECT_GT (ComponentRendering::countPixels (image, [&] (juce::Colour p) { return p == text; },
                                                        { 30, 18, 174, 48 }),
                       100);
        }
    }
}

TEST_F (UtilityRowFixture, RendersInBothLooksAtBothWindowSizes)
{
    // Set while A is live and followed by the switch to B, so the slots differ and the dot has to
    // appear.
    bench.setParameter (ParamIDs::gain, 2.0f);
    click (row.buttonB);
    click (row.matchButton);

    for (auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        for (auto windowWidth : { 780, 1560 })
        {
            // 1 or 2: how many pixels one design unit takes in this window.
            const auto s = windowWidth / 780;
            bench.setTheme (type);
            bench.place (row, { 10, 0, 760, 30 }, windowWidth, 30 * s);
            const auto image = ComponentRendering::render (bench.window);
            ComponentRendering::savePng (image,
                                         juce::String ("utility-row-") +
                                             (type == PhosphorThemeType::p1Green ? "green-" : "amber-") +
                                             juce::String (windowWidth));

            // Takes positions in the row's design units. The 10 is the row's offset in the window,
            // so (39, 4) is read at (49, 4) in the small window and at (98, 8) in the large one.
            const auto at = [&] (int x, int y)
            { return ComponentRendering::pixelAt (image, (10 + x) * s, y * s); };
            const auto lit = bench.theme.colourAt (0.85f);

            // B and MATCH lit faces, A and BYPASS dark inside their frames.
            EXPECT_EQ (at (39, 4), lit);
            // MATCH starts at 585, so this lies 3 inside its left edge; the other spots are
            // likewise 2 or 3 inside their buttons.
            EXPECT_EQ (at (588, 4), lit);
            EXPECT_EQ (at (9, 4), bench.theme.getBackgroundColour());
            EXPECT_EQ (at (684, 4), bench.theme.getBackgroundColour());
            // One unit from BYPASS's left edge at 681, where the unlit frame is drawn.
            EXPECT_EQ (at (682, 15), bench.theme.colourAt (0.18f));
            // The difference dot just right of the copy button, and empty space after it.
            EXPECT_EQ (at (119, 15), lit);
            EXPECT_EQ (at (300, 15), bench.theme.getBackgroundColour());
        }
    }
}

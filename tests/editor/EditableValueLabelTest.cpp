/*
 * Tests the label whose text can be edited in place, and the chain that carries Tab from one label
 * to the next. Keys are handed straight to the open text editor, so no window or keyboard focus is
 * needed. Tab is handled in two stages: the key press only posts the work, and the message loop
 * then commits the text and calls the step callback. Tests of Tab therefore run the loop before
 * checking the outcome. Typed-number parsing is checked separately, as a plain function from text
 * to an optional value.
 */
#include "editor/EditableValueLabel.h"
#include "editor/TabChain.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
const juce::Colour editingText (0xffffc247);
const juce::Colour editingBackground (0xff141008);

// Sets the text without notification, so a test's commit callback hears only of later edits. The
// colours are set before the editor opens, as the opening test expects the editor to carry them.
void configure (EditableValueLabel& label, const juce::String& text)
{
    label.setSize (80, 20);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textWhenEditingColourId, editingText);
    label.setColour (juce::Label::backgroundWhenEditingColourId, editingBackground);
    label.setText (text, juce::dontSendNotification);
}

// The reference is valid only while that editor is open, so the tests fetch it afresh after
// opening a label or pressing a key.
juce::TextEditor& editorOf (EditableValueLabel& label)
{
    auto* editor = label.getCurrentTextEditor();
    EXPECT_NE (editor, nullptr);
    return *editor;
}

// The key goes to the open editor, as the window delivers it to the focused component.
bool press (EditableValueLabel& label, const juce::KeyPress& key)
{
    return editorOf (label).keyPressed (key);
}

const juce::KeyPress tab (juce::KeyPress::tabKey);
const juce::KeyPress shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
} // namespace

TEST (EditableValueLabel, EditorOpensOnTheRawValueAllSelectedInTheEditingColoursWithoutOutline)
{
    EditableValueLabel label;
    configure (label, "+3.5 dB");
    // The label shows the unit but the editor must not: it opens on these four characters, hence
    // the selected range 0 to 4 below.
    label.getEditText = [] { return juce::String ("+3.5"); };

    label.showEditor();
    auto& editor = editorOf (label);

    EXPECT_EQ (editor.getText(), "+3.5");
    EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (0, 4));
    EXPECT_NE (dynamic_cast<EditableValueLabel::TabAwareEditor*> (&editor), nullptr);
    EXPECT_FALSE (editor.isMultiLine());
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), editingText);
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), editingBackground);
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightedTextColourId), editingText);
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightColourId),
               editingText.withAlpha ((juce::uint8) 0x4c));
    EXPECT_EQ (editor.findColour (juce::CaretComponent::caretColourId), editingText);
    EXPECT_TRUE (editor.findColour (juce::TextEditor::outlineColourId).isTransparent());
    EXPECT_TRUE (editor.findColour (juce::TextEditor::focusedOutlineColourId).isTransparent());

    const auto image = ComponentRendering::render (label, 4.0f);
    ComponentRendering::savePng (image, "value-label-editing");

    // No outline: the border pixels are the editing background all round.
    const auto w = image.getWidth(), h = image.getHeight();
    // The points are taken from the image's own size, one pixel in from the corners and the top
    // edge, so they hold at whatever scale is rendered.
    for (auto point : { juce::Point<int> (1, 1), { w - 2, 1 }, { 1, h - 2 }, { w - 2, h - 2 }, { w / 2, 1 } })
        EXPECT_TRUE (ComponentRendering::coloursClose (ComponentRendering::pixelAt (image, point.x, point.y),
                                                       editingBackground, 2))
            << point.toString();

    // The selection: text colour at 30 % over the background (halved again by the framework
    // while the editor has no keyboard focus, as here offscreen), the text in full colour.
    const auto selection = editingText.withAlpha ((juce::uint8) 0x4c).withMultipliedAlpha (0.5f);
    // Alpha 0x4c is 76, halved to 38 of 255, or about 15 %. The background's red of 20 thus rises
    // to about 55, which is well clear of both plain colours at a tolerance of 3.
    const auto selectionOnBackground = editingBackground.overlaidWith (selection);
    EXPECT_GT (ComponentRendering::countPixels (
                   image, [&] (juce::Colour c)
                   { return ComponentRendering::coloursClose (c, selectionOnBackground, 3); }),
               200);
    EXPECT_GT (
        ComponentRendering::countPixels (image, [] (juce::Colour c)
                                         { return ComponentRendering::coloursClose (c, editingText, 3); }),
        40);
}

TEST (EditableValueLabel, WithoutAnEditTextTheEditorOpensOnTheLabelText)
{
    EditableValueLabel label;
    configure (label, "50");

    label.showEditor();

    EXPECT_EQ (editorOf (label).getText(), "50");
    // True discards what is in the editor, so closing it commits nothing.
    label.hideEditor (true);
}

TEST (EditableValueLabel, TabCommitsTheTextLaterAndThenMovesOn)
{
    struct Case
    {
        juce::KeyPress key;
        const char* expectedStep;
    };

    for (const auto& c : { Case{ tab, "next" }, Case{ shiftTab, "previous" } })
    {
        EditableValueLabel label;
        configure (label, "+3.5 dB");
        juce::StringArray events;
        label.onTextChange = [&] { events.add ("commit " + label.getText()); };
        label.onTab = [&] { events.add ("next"); };
        label.onShiftTab = [&] { events.add ("previous"); };

        label.showEditor();
        editorOf (label).setText ("7", false);

        // True means the key was consumed, so it is not passed on to be handled as an ordinary Tab
        // elsewhere.
        EXPECT_TRUE (press (label, c.key));
        // Nothing happens inside the key handler: no tab typed, no commit yet.
        EXPECT_EQ (editorOf (label).getText(), "7");
        EXPECT_TRUE (events.isEmpty());

        MessageLoop::runUntilIdle();

        EXPECT_EQ (label.getCurrentTextEditor(), nullptr);
        EXPECT_EQ (label.getText(), "7");
        // Comparing the whole list checks order and number together: one commit, then one step,
        // and no call of the opposite callback.
        EXPECT_EQ (events, juce::StringArray ("commit 7", c.expectedStep));
    }
}

// The editor opens with "12" fully selected. End must still reach the ordinary text editing, which
// drops the selection and leaves its length at 0.
TEST (EditableValueLabel, OtherKeysStillEdit)
{
    EditableValueLabel label;
    configure (label, "12");
    label.showEditor();

    EXPECT_TRUE (press (label, juce::KeyPress (juce::KeyPress::endKey)));
    EXPECT_EQ (editorOf (label).getHighlightedRegion().getLength(), 0);
    label.hideEditor (true);
}

TEST (EditableValueLabel, TabOnALabelDeletedBeforeTheDeferredStepDoesNothing)
{
    bool moved = false;
    auto label = std::make_unique<EditableValueLabel>();
    configure (*label, "1");
    label->onTab = [&] { moved = true; };
    label->showEditor();
    press (*label, tab);

    // The deferred step is still in the queue when the label goes, so it must find out for itself
    // that the label no longer exists.
    label.reset();
    MessageLoop::runUntilIdle();

    EXPECT_FALSE (moved);
}

TEST (EditableValueLabel, ALabelDeletedByItsOwnCommitDoesNotMoveOn)
{
    bool moved = false;
    auto label = std::make_unique<EditableValueLabel>();
    configure (*label, "1");
    // Here the label is alive when the deferred step starts and is gone when the commit returns,
    // so one check at the start is not enough: the step must look again before it calls onTab.
    label->onTextChange = [&] { label.reset(); };
    label->onTab = [&] { moved = true; };
    label->showEditor();
    editorOf (*label).setText ("2", false);
    press (*label, tab);

    MessageLoop::runUntilIdle();

    // Shows that the commit really ran; otherwise onTab staying silent would prove nothing.
    EXPECT_EQ (label, nullptr);
    EXPECT_FALSE (moved);
}

// The number must come first, after optional spaces: "6 dB" gives 6, "dB 3" gives nothing.
// Infinity counts as a value, also when reached by overflow as in "-1e999", so a caller must be
// ready for it. NaN gives nothing. "-0" is compared with ==, which does not tell it from 0.
TEST (EditableValueLabel, TypedTextReadsAsItsLeadingNumberAndTextWithoutOneAsNothing)
{
    const auto infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* text;
        std::optional<double> expected;
    };

    for (const auto& c : { Case{ "+3.5", 3.5 },
                           Case{ "-12", -12.0 },
                           Case{ "6 dB", 6.0 },
                           Case{ "  7", 7.0 },
                           Case{ "12abc", 12.0 },
                           Case{ ".5", 0.5 },
                           Case{ "0", 0.0 },
                           Case{ "-0", 0.0 },
                           Case{ "inf", infinity },
                           Case{ "-1e999", -infinity },
                           Case{ "abc", std::nullopt },
                           Case{ "", std::nullopt },
                           Case{ "   ", std::nullopt },
                           Case{ "-", std::nullopt },
                           Case{ "+", std::nullopt },
                           Case{ ".", std::nullopt },
                           Case{ "-.", std::nullopt },
                           Case{ "dB 3", std::nullopt },
                           Case{ "nan", std::nullopt },
                           Case{ "-NaN", std::nullopt } })
        EXPECT_EQ (EditableValueLabel::parseTypedValue (c.text), c.expected) << c.text;
}

//==============================================================================
namespace
{
// A chain with the labels it links. The labels are held by pointer because the chain keeps their
// addresses, which must stay the same when the vector grows.
struct Ring
{
    explicit Ring (int count, bool wrap = true)
    {
        chain.wrapAround = wrap;

        for (int i = 0; i < count; ++i)
            add();
    }

    EditableValueLabel& add()
    {
        auto& label = *labels.emplace_back (std::make_unique<EditableValueLabel>());
        // The size already includes the new label, so the texts run from "1" while indexes run
        // from 0.
        configure (label, juce::String ((int) labels.size()));
        chain.add (&label);
        return label;
    }

    /** Index of the one label whose editor is open, or -1 (-2 when several are). */
    int editing() const
    {
        int found = -1;

        // The first open label sets its index and a second turns it into -2. Any further one keeps
        // it there, since found is no longer -1.
        for (size_t i = 0; i < labels.size(); ++i)
            if (labels[i]->isBeingEdited())
                found = found == -1 ? (int) i : -2;

        return found;
    }

    // Opens the label at the index, replaces its text if any is given, presses the key and lets
    // the deferred commit and move finish. On return the next label's editor may be open.
    void tabFrom (int index, const juce::KeyPress& key, const juce::String& typed = {})
    {
        auto& label = *labels[(size_t) index];
        label.showEditor();

        if (typed.isNotEmpty())
            editorOf (label).setText (typed, false);

        press (label, key);
        MessageLoop::runUntilIdle();
    }

    TabChain chain;
    std::vector<std::unique_ptr<EditableValueLabel>> labels;
};
} // namespace

TEST (TabChain, TabAndShiftTabWalkTheRingAndWrapAtItsEnds)
{
    struct Case
    {
        int from;
        bool forward;
        int expected;
    };

    for (const auto& c : { Case{ 0, true, 1 }, Case{ 1, true, 2 }, Case{ 2, true, 0 }, Case{ 2, false, 1 },
                           Case{ 0, false, 2 } })
    {
        // A new ring for each case, so an editor left open by one case cannot be counted in the
        // next.
        Ring ring (3);
        ring.tabFrom (c.from, c.forward ? tab : shiftTab, "9");

        EXPECT_EQ (ring.editing(), c.expected) << c.from << (c.forward ? " tab" : " shift-tab");
        EXPECT_EQ (ring.labels[(size_t) c.from]->getText(), "9");

        // The next label opens with all of its text selected, ready to be typed over.
        if (ring.editing() >= 0)
        {
            auto& editor = editorOf (*ring.labels[(size_t) c.expected]);
            EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (0, editor.getText().length()));
            ring.labels[(size_t) c.expected]->hideEditor (true);
        }
    }
}

// At either end the key has nowhere to go: the text is still committed, but no editor opens, so
// the result is -1.
TEST (TabChain, WithoutWrapAroundTheEndsOnlyCommit)
{
    Ring ring (3, false);

    ring.tabFrom (2, tab, "7");
    EXPECT_EQ (ring.editing(), -1);
    EXPECT_EQ (ring.labels[2]->getText(), "7");

    ring.tabFrom (0, shiftTab, "8");
    EXPECT_EQ (ring.editing(), -1);
    EXPECT_EQ (ring.labels[0]->getText(), "8");
}

TEST (TabChain, LabelsAddedLaterTakePartAndNullIsIgnored)
{
    Ring ring (2);
    ring.chain.add (nullptr);
    ring.add();

    EXPECT_EQ (ring.chain.labels.size(), 3u);

    // With two labels, Tab from index 1 would have wrapped to 0. Reaching 2 shows that the
    // neighbour follows the chain as it now stands, and that the null left no gap.
    ring.tabFrom (1, tab);
    EXPECT_EQ (ring.editing(), 2);
    ring.labels[2]->hideEditor (true);
}

TEST (TabChain, ALabelOutsideAnyChainOnlyCommits)
{
    Ring ring (2);
    EditableValueLabel loner;
    configure (loner, "3");

    loner.showEditor();
    editorOf (loner).setText ("4", false);
    press (loner, tab);
    MessageLoop::runUntilIdle();

    EXPECT_EQ (loner.getText(), "4");
    EXPECT_FALSE (loner.isBeingEdited());
    // The ring exists alongside but was never given this label, so none of its editors may open.
    EXPECT_EQ (ring.editing(), -1);
}

/*
 * Checks two small overlay panels, one that asks for a name and one that shows a message, by
 * laying them out at fixed sizes, sending them clicks and keys, and counting pixels in rendered
 * images. Clicks and keys are answered through the message loop, so the two input helpers run it
 * until idle before a test looks at the result. The layout test uses a 100 x 50 panel, where
 * positions read as percentages of the width. The drawing tests use 400 x 160, large enough to
 * measure text and button symbols.
 */
#include "presets/PresetTexts.h"
#include "presets/SaveAsInlinePanel.h"
#include "presets/TreeEditorLAF.h"
#include "presets/WarningInlinePanel.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace ComponentRendering;

namespace
{
// The panel's background: opaque black under 0x4c of FF555555.
const juce::Colour panelBackground = juce::Colours::black.overlaidWith (juce::Colour (0x4c555555));

// triggerClick only posts the click as a message. Without running the loop here, an expectation
// right after the call would see the state from before the click.
void click (juce::Button& button)
{
    button.triggerClick();
    MessageLoop::runUntilIdle();
}

// The editor tells its listeners about Return and Escape through the message loop.
void press (juce::TextEditor& editor, int keyCode)
{
    // The key goes straight to the editor, so no window or keyboard focus is needed.
    editor.keyPressed (juce::KeyPress (keyCode));
    MessageLoop::runUntilIdle();
}

// A name panel as the browser uses it: the editor under the browser's editor look.
struct NamePanel
{
    NamePanel()
    {
        panel.nameEditor.setLookAndFeel (&editorLookAndFeel);
        panel.setSize (100, 50);
    }
    // The editor holds a plain pointer to its look, so it is detached before either member goes.
    // The look is also declared before the panel, and so is destroyed after it.
    ~NamePanel() { panel.nameEditor.setLookAndFeel (nullptr); }

    TreeEditorLAF editorLookAndFeel;
    SaveAsInlinePanel panel;
};
} // namespace

TEST (InlinePanels, AHundredByFiftyPanelPlacesItsButtonsAndEditor)
{
    NamePanel name;
    EXPECT_EQ (name.panel.nameEditor.getBounds(), juce::Rectangle<int> (20, 10, 60, 10));
    EXPECT_EQ (name.panel.cancelButton.getBounds(), juce::Rectangle<int> (30, 35, 20, 12));
    EXPECT_EQ (name.panel.confirmButton.getBounds(), juce::Rectangle<int> (50, 35, 20, 12));
    // The looks are told the laid-out whole-pixel size: a quarter of 50 is 12.5, which the bounds
    // cut to 12.
    EXPECT_EQ (name.panel.confirmLookAndFeel.buttonHeight, 12.0f);
    EXPECT_EQ (name.panel.cancelLookAndFeel.buttonWidth, 20.0f);
    EXPECT_FLOAT_EQ (name.panel.nameEditor.getFont().getHeight(), 7.5f);

    WarningInlinePanel message;
    message.setSize (100, 50);
    EXPECT_TRUE (message.cancelButton.isVisible());
    EXPECT_EQ (message.cancelButton.getBounds(), juce::Rectangle<int> (30, 35, 20, 12));
    EXPECT_EQ (message.confirmButton.getBounds(), juce::Rectangle<int> (50, 35, 20, 12));

    // Notice mode: the check mark alone in the middle; and back again.
    message.setMode (WarningInlinePanel::notice);
    // Hiding the cross also moves the check mark: 20 wide and centred in 100, it starts at 40
    // instead of 50. Going back to a question must undo both.
    EXPECT_FALSE (message.cancelButton.isVisible());
    EXPECT_EQ (message.confirmButton.getBounds(), juce::Rectangle<int> (40, 35, 20, 12));
    EXPECT_EQ (message.confirmLookAndFeel().buttonWidth, 20.0f);
    message.setMode (WarningInlinePanel::question);
    EXPECT_TRUE (message.cancelButton.isVisible());
    EXPECT_EQ (message.cancelButton.getBounds(), juce::Rectangle<int> (30, 35, 20, 12));
    EXPECT_EQ (message.confirmButton.getBounds(), juce::Rectangle<int> (50, 35, 20, 12));
}

TEST (InlinePanels, ReturnConfirmsWithTheTextAndEscapeCancels)
{
    NamePanel name;
    auto& panel = name.panel;
    juce::StringArray confirmed;
    panel.onConfirm = [&] (const juce::String& text) { confirmed.add (text); };

    panel.showWithText ("New Preset");
    EXPECT_TRUE (panel.isVisible());
    // The whole suggested name is selected, so the first typed character replaces it.
    EXPECT_EQ (panel.nameEditor.getHighlightedText(), "New Preset");

    press (panel.nameEditor, juce::KeyPress::returnKey);
    // An empty name is confirmed like another: the panel does not filter it, so refusing it is up
    // to the owner.
    panel.nameEditor.setText ("", false);
    press (panel.nameEditor, juce::KeyPress::returnKey);
    click (panel.confirmButton);
    // Three confirmations joined by two bars: "New Preset" from the first Return, then an empty
    // text from the second Return and another from the button.
    EXPECT_EQ (confirmed.joinIntoString ("|"), "New Preset||");
    EXPECT_TRUE (panel.isVisible()) << "confirming leaves hiding to the owner";

    // Escape or the cross, without an owner's callback: the panel hides itself.
    press (panel.nameEditor, juce::KeyPress::escapeKey);
    EXPECT_FALSE (panel.isVisible());
    panel.setVisible (true);
    click (panel.cancelButton);
    EXPECT_FALSE (panel.isVisible());

    // With one, the panel stays as the callback leaves it.
    int cancels = 0;
    // A cancel callback replaces the panel's own hiding, so an owner that sets one must hide the
    // panel itself.
    panel.onCancel = [&] { ++cancels; };
    panel.setVisible (true);
    press (panel.nameEditor, juce::KeyPress::escapeKey);
    click (panel.cancelButton);
    EXPECT_EQ (cancels, 2);
    EXPECT_TRUE (panel.isVisible());
    // Still the three from before: neither way of cancelling reaches the confirm callback.
    EXPECT_EQ (confirmed.size(), 3);
}

TEST (InlinePanels, MessageButtonsCallTheirCallbacksOrHide)
{
    WarningInlinePanel panel;
    panel.setSize (100, 50);
    panel.showMessage ("Delete preset 'Lead'?");
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getMessage(), "Delete preset 'Lead'?");

    click (panel.confirmButton); // no callback: nothing happens
    EXPECT_TRUE (panel.isVisible());
    // Unlike confirm, cancel has a default without a callback: it hides the panel, so a message
    // can be dismissed even when its owner set nothing.
    click (panel.cancelButton);
    EXPECT_FALSE (panel.isVisible());

    int confirms = 0, cancels = 0;
    panel.onConfirm = [&] { ++confirms; };
    panel.onCancel = [&] { ++cancels; };
    panel.showMessage ("again");
    click (panel.confirmButton);
    click (panel.cancelButton);
    EXPECT_EQ (confirms, 1);
    EXPECT_EQ (cancels, 1);
    EXPECT_TRUE (panel.isVisible());
}

TEST (InlinePanels, AMessagePanelDrawsThemedButtonsHoweverItIsShown)
{
    // The buttons' looks are made when the panel first shows: by showMessage, or by the
    // owner making it visible.
    PhosphorTheme theme;
    const auto accent = theme.colourAt (0.85f);

    for (const bool byShowMessage : { true, false })
    {
        // A new panel for each pass, because the looks are made once, at the first show; a reused
        // panel would not test the second way of showing.
        WarningInlinePanel panel;
        panel.setTheme (&theme);
        panel.setSize (400, 160);

        if (byShowMessage)
            panel.showMessage ("Overwrite the preset 'Pad'?");
        else
            panel.setVisible (true);

        const auto image = render (panel);

        // A ButtonLAF that has no theme draws in white, so accent pixels in both buttons show that
        // a theme set before the looks existed still reached them.
        for (auto* button : { &panel.confirmButton, &panel.cancelButton })
            EXPECT_GT (countPixels (
                           image, [accent] (juce::Colour c) { return coloursClose (c, accent, 24); },
                           button->getBounds()),
                       10)
                << byShowMessage;

        // The size was also set before the first show, so the look must be given it when it is
        // made: a quarter of 160 is 40.
        EXPECT_EQ (panel.confirmLookAndFeel().buttonHeight, 40.0f);
    }
}

TEST (InlinePanels, PanelsRenderInEitherThemeWithTheirPlaceholderAndMessage)
{
    for (auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        PhosphorTheme theme;
        theme.setThemeType (type);
        const auto suffix = juce::String (type == PhosphorThemeType::p3Amber ? "amber" : "green");

        NamePanel name;
        name.panel.setTheme (&theme);
        name.panel.setSize (400, 160);
        // The text must be empty here, or the editor would draw it in place of the placeholder.
        name.panel.showWithText ({});
        const auto nameImage = render (name.panel);
        savePng (nameImage, "panel-name-" + suffix);

        // A point left of the editor and the buttons, where nothing covers the flat fill. The next
        // two points are the outermost columns, where the light grey outline runs.
        EXPECT_EQ (pixelAt (nameImage, 10, 80), panelBackground);
        EXPECT_TRUE (coloursClose (pixelAt (nameImage, 0, 80), juce::Colour (0xffd3d3d3), 1));
        EXPECT_TRUE (coloursClose (pixelAt (nameImage, 399, 80), juce::Colour (0xffd3d3d3), 1));
        // The placeholder in grey on the editor's 30 % black over the panel.
        EXPECT_EQ (name.panel.nameEditor.getTextToShowWhenEmpty(), "Preset name");
        EXPECT_GT (countPixels (
                       nameImage,
                       [] (juce::Colour c) { return coloursClose (c, juce::Colour (0xff808080), 24); },
                       name.panel.nameEditor.getBounds()),
                   20);
        // Both buttons drawn: their outlines and symbols lie in their areas.
        for (auto* button : { &name.panel.confirmButton, &name.panel.cancelButton })
            EXPECT_GT (
                countPixelsDifferentFrom (nameImage, panelBackground, 8, button->getBounds().reduced (4)),
                10);

        WarningInlinePanel message;
        message.setTheme (&theme);
        message.setSize (400, 160);
        message.setMode (WarningInlinePanel::notice);
        message.showMessage ("Cannot delete the Default Preset!");
        const auto noticeImage = render (message);
        savePng (noticeImage, "panel-notice-" + suffix);
        // The text band: white, centred, within (0, 48, 400, 32).
        const auto text = boundsOfPixels (noticeImage, [] (juce::Colour c)
                                          { return c.getBrightness() > 0.9f && c.getSaturation() < 0.1f; });
        // The outline cannot stretch these bounds: its grey of 0xd3 has a brightness of 211 / 255,
        // about 0.83, below the 0.9 asked for.
        EXPECT_GE (text.getY(), 48);
        EXPECT_LE (text.getBottom(), 80);
        EXPECT_NEAR (text.getCentreX(), 200, 3);

        message.setMode (WarningInlinePanel::question);
        message.showMessage (PresetTexts::deleteFolderQuestion (
            "An Extremely Long Folder Name For Drums And Percussion", false));
        const auto questionImage = render (message);
        savePng (questionImage, "panel-question-long-" + suffix);
        // At most two lines, placed about the band (y 48 to 80) as two wrapped lines are, and
        // clear of the buttons below, also with the line break of the not-empty wording.
        const auto bright = [] (juce::Colour c)
        { return c.getBrightness() > 0.9f && c.getSaturation() < 0.1f; };
        // The clip ends at y = 110, just above the buttons, which start at 70 % of 160, so at 112.
        // Bounds found in the clip count from its corner, hence the shift back by 2.
        const auto lines =
            boundsOfPixels (questionImage.getClippedImage ({ 2, 2, 396, 108 }), bright).translated (2, 2);
        // 64 is the middle of the band and 29 the room for one line on either side of it; with 2
        // pixels of tolerance the text must lie between 33 and 95.
        EXPECT_GE (lines.getY(), 64 - 29 - 2);
        EXPECT_LE (lines.getBottom(), 64 + 29 + 2);
        // Text is needed both above and below the middle, so a second line that was cut off would
        // leave the lower half empty.
        EXPECT_GT (countPixels (questionImage, bright, { 0, 35, 400, 29 }), 20);
        EXPECT_GT (countPixels (questionImage, bright, { 0, 64, 400, 29 }), 20);

        // This text has no line break of its own, so a second line can come only from wrapping,
        // and it must keep to the same limits.
        message.showMessage (
            "Overwrite the preset 'A Rather Long Preset Name For The Master Bus Of The Album'?");
        const auto wrapped = render (message);
        savePng (wrapped, "panel-question-wrapped-" + suffix);
        const auto wrappedLines =
            boundsOfPixels (wrapped.getClippedImage ({ 2, 2, 396, 108 }), bright).translated (2, 2);
        EXPECT_GE (wrappedLines.getY(), 64 - 29 - 2);
        EXPECT_LE (wrappedLines.getBottom(), 64 + 29 + 2);
    }
}

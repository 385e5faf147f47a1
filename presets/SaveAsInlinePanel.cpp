/*
 * Runs the name entry so that keyboard and mouse share one path: Return and the check mark end in
 * confirm, Escape and the cross in cancel. Confirming only reports the text and leaves the panel
 * visible, so the owner can keep it open when it refuses a name. The theme reaches the editor's
 * font through resized, which therefore serves theme changes as well as new bounds.
 */
#include "presets/SaveAsInlinePanel.h"

#include "presets/PresetTexts.h"

SaveAsInlinePanel::SaveAsInlinePanel()
{
    nameEditor.setMultiLine (false);
    nameEditor.setSelectAllWhenFocused (true);
    nameEditor.setTextToShowWhenEmpty (PresetTexts::namePlaceholder, juce::Colour (0xff808080));
    nameEditor.onReturnKey = [this] { confirm(); };
    nameEditor.onEscapeKey = [this] { cancel(); };

    confirmButton.setButtonText (PresetTexts::checkMark);
    cancelButton.setButtonText (PresetTexts::cross);
    confirmButton.setLookAndFeel (&confirmLookAndFeel);
    cancelButton.setLookAndFeel (&cancelLookAndFeel);
    confirmButton.onClick = [this] { confirm(); };
    cancelButton.onClick = [this] { cancel(); };

    addAndMakeVisible (nameEditor);
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
    setVisible (false);
}

SaveAsInlinePanel::~SaveAsInlinePanel()
{
    // The buttons only refer to these looks, so they let go of them before the looks are
    // destroyed.
    confirmButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

void SaveAsInlinePanel::showWithText (const juce::String& text)
{
    nameEditor.setText (text, false);
    nameEditor.selectAll();
    // JUCE gives the keyboard focus only to a component that is showing, so this comes before both
    // requests for it.
    setVisible (true);
    grabKeyboardFocus();
    nameEditor.grabKeyboardFocus();
}

void SaveAsInlinePanel::setTheme (PhosphorTheme* newTheme)
{
    theme = newTheme;
    confirmLookAndFeel.setTheme (theme);
    cancelLookAndFeel.setTheme (theme);
    // Needed even with unchanged bounds, as the editor's font is chosen there from the theme
    // stored above.
    resized();
    repaint();
}

void SaveAsInlinePanel::confirm()
{
    if (onConfirm)
        onConfirm (nameEditor.getText());
}

void SaveAsInlinePanel::cancel()
{
    // A callback replaces the hiding, so an owner that sets onCancel has to hide the panel itself.
    if (onCancel)
        onCancel();
    else
        setVisible (false);
}

void SaveAsInlinePanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    // The black fill hides what lies behind; this grey at about 30 % then lifts it to a dark grey.
    g.fillAll (juce::Colour (0xff555555).withAlpha ((juce::uint8) 0x4c));
    g.setColour (juce::Colour (0xffd3d3d3));
    g.drawRect (0, 0, getWidth(), getHeight(), 1);
}

void SaveAsInlinePanel::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    // All bounds are fractions of the panel: at 400 x 200 the editor is 240 x 40 at (80, 40), and
    // the buttons are 80 x 50, side by side from x = 120 and x = 200.
    nameEditor.setBounds ((int) (0.2f * w), (int) (0.2f * h), (int) (0.6f * w), (int) (0.2f * h));
    cancelButton.setBounds ((int) (0.3f * w), (int) (0.7f * h), (int) (0.2f * w), (int) (0.25f * h));
    // Reads the button's new size, so it must follow setBounds.
    cancelLookAndFeel.setButtonSize ((float) cancelButton.getWidth(), (float) cancelButton.getHeight());
    confirmButton.setBounds ((int) (0.5f * w), (int) (0.7f * h), (int) (0.2f * w), (int) (0.25f * h));
    confirmLookAndFeel.setButtonSize ((float) confirmButton.getWidth(), (float) confirmButton.getHeight());

    // Also the font of text typed from now on. A default-name font would resolve through the
    // global look-and-feel, so the theme's typeface is given explicitly, with the system
    // fonts for what a user may type beyond it.
    const juce::Font plain (0.15f * h);
    nameEditor.applyFontToAllText (theme != nullptr ? theme->forUserText (plain) : plain);
}

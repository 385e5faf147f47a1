#pragma once

#include "presets/ButtonLAF.h"

/** The browser's one-line name entry (Save as, Rename): a text editor with a check-mark and a
    cross button, drawn inside the browser instead of a dialog window. Return in the editor
    confirms and Escape cancels, like the two buttons. The panel never checks the text: the
    owner's onConfirm does. Shown with showWithText, hidden by its owner; ends hidden.

    The browser names it ZPresetManager::SaveAsInlinePanel. Message thread only.
*/
class SaveAsInlinePanel : public juce::Component, public juce::TextEditor::Listener
{
public:
    SaveAsInlinePanel();
    ~SaveAsInlinePanel() override;

    /** Puts the text in the editor (no change message), selects all of it, shows the panel
        and gives the editor the keyboard focus. */
    void showWithText (const juce::String& text);

    /** Hands the theme to both buttons' looks and to the editor's font; null for none. */
    void setTheme (PhosphorTheme* newTheme);

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::TextEditor nameEditor;
    LAFs::ButtonLAF confirmLookAndFeel{ LAFs::ButtonLAF::text };
    LAFs::ButtonLAF cancelLookAndFeel{ LAFs::ButtonLAF::text };
    juce::ToggleButton confirmButton, cancelButton;

    /** The check mark or Return, with the editor's text. */
    std::function<void (const juce::String&)> onConfirm;
    /** The cross or Escape; while unset, these hide the panel. */
    std::function<void()> onCancel;

private:
    void confirm();
    void cancel();

    PhosphorTheme* theme = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SaveAsInlinePanel)
};

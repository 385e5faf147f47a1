#pragma once

#include "presets/ButtonLAF.h"

/** The browser's message panel: a text of at most two lines with a check-mark button and, in
    question mode, a cross button beside it; in notice mode the check mark stands alone in the
    middle. Used for the overwrite and delete questions and for notices (it is also the
    browser's toast). Shown with showMessage, hidden by its owner; ends hidden, empty, in
    question mode.

    The buttons' two looks are made the first time the panel shows (or they are asked for):
    a look-and-feel costs far more to build than the rest of the panel, and every folder of
    the tree holds a panel that is never shown.

    The browser names it ZPresetManager::WarningInlinePanel. Message thread only.
*/
class WarningInlinePanel : public juce::Component
{
public:
    enum Mode
    {
        question = 0,
        notice = 1
    };

    WarningInlinePanel();
    ~WarningInlinePanel() override;

    /** question (0) or notice (any other value); lays out and repaints. */
    void setMode (int newMode);
    bool isNotice() const noexcept { return mode; }

    /** Shows the panel with the text. */
    void showMessage (const juce::String& text);
    const juce::String& getMessage() const noexcept { return message; }

    /** Hands the theme to both buttons' looks and to the message's font; null for none. */
    void setTheme (PhosphorTheme* newTheme);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

    /** The buttons' looks, made now if the panel has not shown yet. */
    LAFs::ButtonLAF& confirmLookAndFeel();
    LAFs::ButtonLAF& cancelLookAndFeel();

    juce::ToggleButton confirmButton, cancelButton;

    std::function<void()> onConfirm;
    /** The cross; while unset, it hides the panel. */
    std::function<void()> onCancel;

private:
    struct ButtonLooks
    {
        LAFs::ButtonLAF confirm{ LAFs::ButtonLAF::text };
        LAFs::ButtonLAF cancel{ LAFs::ButtonLAF::text };
    };

    /** Makes the looks, with the theme and the buttons' sizes, and hands them to the buttons. */
    ButtonLooks& makeButtonLooks();
    void updateButtonSizes();

    std::unique_ptr<ButtonLooks> buttonLooks;
    juce::String message;
    bool mode = false;
    PhosphorTheme* theme = nullptr;

    JUCE_DECLARE_NON_COPYABLE (WarningInlinePanel)
};

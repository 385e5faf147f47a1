#pragma once

#include "theme/PhosphorTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** The value readout under a knob that the user can click and type into.

    Its editor opens on the raw value (getEditText, when set) with all of it selected, has
    no outline and takes its colours from the label's editing colours. Tab and Shift+Tab
    commit the text and then hand over to onTab / onShiftTab, which a TabChain fills in.
*/
class EditableValueLabel : public juce::Label
{
public:
    /** The editor the label opens: Tab and Shift+Tab become a deferred commit-and-move-on,
        so no tab character is typed and the framework's focus traversal stays out of it. */
    class TabAwareEditor : public juce::TextEditor
    {
    public:
        explicit TabAwareEditor (EditableValueLabel& ownerLabel);

        bool keyPressed (const juce::KeyPress& key) override;

        EditableValueLabel* owner;
    };

    /** The framework's V4 look without the text editor's outline. */
    class NoOutlineEditorLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    };

    EditableValueLabel();
    ~EditableValueLabel() override;

    /** The number a user typed: the leading number of the text (a leading "+" accepted,
        anything after the number ignored), or nothing when no number leads the text or it
        reads as NaN: such text leaves the value as it was. Infinities come back as they
        are, for the slider to clamp. */
    static std::optional<double> parseTypedValue (const juce::String& text);

    /** Takes the theme's look: the font at fontSize, the text at textLevel, and the editor's
        background, outline and text in the theme's editing colours. */
    void applyTheme (const PhosphorTheme& theme, float fontSize, float textLevel);

    std::function<void()> onTab;
    std::function<void()> onShiftTab;
    std::function<juce::String()> getEditText;

protected:
    juce::TextEditor* createEditorComponent() override;
    void editorShown (juce::TextEditor* shownEditor) override;

private:
    NoOutlineEditorLookAndFeel noOutlineLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditableValueLabel)
};

#include "editor/EditableValueLabel.h"

#include <cmath>

EditableValueLabel::TabAwareEditor::TabAwareEditor (EditableValueLabel& ownerLabel)
    : owner (&ownerLabel)
{
}

bool EditableValueLabel::TabAwareEditor::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::tabKey)
        return juce::TextEditor::keyPressed (key);

    // Committing hides and deletes this editor, which must not happen inside its own key
    // handler: the step runs later, and only if the label still exists by then.
    juce::Component::SafePointer<EditableValueLabel> label (owner);
    const auto backwards = key.getModifiers().isShiftDown();

    juce::MessageManager::callAsync (
        [label, backwards]
        {
            if (label == nullptr)
                return;

            label->hideEditor (false);

            // The commit runs the label's text-change callbacks, which may delete it.
            if (label == nullptr)
                return;

            const auto next = backwards ? label->onShiftTab : label->onTab;

            if (next)
                next();
        });

    return true;
}

void EditableValueLabel::NoOutlineEditorLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int,
                                                                            juce::TextEditor&)
{
}

EditableValueLabel::EditableValueLabel()
    : juce::Label (juce::String(), juce::String())
{
}

EditableValueLabel::~EditableValueLabel()
{
    // An editor still open goes with the label's base, after the look-and-feel it uses.
    if (auto* openEditor = getCurrentTextEditor())
        openEditor->setLookAndFeel (nullptr);
}

std::optional<double> EditableValueLabel::parseTypedValue (const juce::String& text)
{
    const auto start = text.getCharPointer().findEndOfWhitespace();
    auto end = start;
    const auto value = juce::CharacterFunctions::readDoubleValue (end);

    // The parser leaves the pointer where the number would start when there is none, as
    // with a word or a lone "-": a typo must not move a control to 0.
    if (end == start || std::isnan (value))
        return std::nullopt;

    return value;
}

void EditableValueLabel::applyTheme (const PhosphorTheme& theme, float fontSize, float textLevel)
{
    setFont (theme.fontOfSize (fontSize));
    setColour (juce::Label::textColourId, theme.colourAt (textLevel));
    setColour (juce::Label::backgroundWhenEditingColourId, theme.getBackgroundColour().brighter (0.06f));
    setColour (juce::Label::outlineWhenEditingColourId, theme.colourAt (0.3f));
    setColour (juce::Label::textWhenEditingColourId, theme.colourAt (0.85f));
}

juce::TextEditor* EditableValueLabel::createEditorComponent()
{
    auto* ed = new TabAwareEditor (*this);
    ed->setMultiLine (false);
    ed->setJustification (getJustificationType());
    ed->setBorder (getBorderSize());
    ed->setFont (getFont());
    copyAllExplicitColoursTo (*ed);

    if (&ed->getLookAndFeel() != &noOutlineLookAndFeel)
        ed->setLookAndFeel (&noOutlineLookAndFeel);

    const auto text = findColour (juce::Label::textWhenEditingColourId);
    const auto background = findColour (juce::Label::backgroundWhenEditingColourId);

    ed->setColour (juce::TextEditor::textColourId, text);
    ed->setColour (juce::TextEditor::backgroundColourId, background);
    ed->setColour (juce::TextEditor::highlightedTextColourId, text);
    ed->setColour (juce::TextEditor::highlightColourId, text.withAlpha ((juce::uint8) 0x4c));
    ed->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    ed->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    ed->setColour (juce::CaretComponent::caretColourId, text);
    ed->applyColourToAllText (text);

    return ed;
}

void EditableValueLabel::editorShown (juce::TextEditor* shownEditor)
{
    juce::Component::BailOutChecker checker (this);
    juce::Label::editorShown (shownEditor);

    if (checker.shouldBailOut() || !getEditText || shownEditor == nullptr)
        return;

    shownEditor->setText (getEditText(), false);
    shownEditor->selectAll();
}

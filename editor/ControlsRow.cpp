/*
 * Lays out six knobs side by side and draws the band behind them. The knobs array gives layout,
 * hover callbacks and tab order the same left-to-right sequence. The row listens to the theme from
 * construction to destruction, so the theme has to outlive it.
 */
#include "editor/ControlsRow.h"

#include "editor/CaptionIcons.h"
#include "editor/EditorTexts.h"
#include "shared/Identifiers.h"

namespace Texts = EditorTexts::Knobs;

ControlsRow::ControlsRow (PhosphorTheme& t, juce::AudioProcessorValueTreeState& state)
    : theme (&t)
    , gainKnob (t, state, Texts::gainCaption, Texts::decibelSuffix, Texts::gainHover)
    , composureKnob (t, state, ParamIDs::composure, Texts::composureCaption, {}, Texts::composureHover,
                     paintComposureIcon)
    , gripKnob (t, state, ParamIDs::grip, Texts::gripCaption, {}, Texts::gripHover, paintGripIcon)
    , energyKnob (t, state, ParamIDs::energy, Texts::energyCaption, {}, Texts::energyHover)
    , foresightKnob (t, state, Texts::foresightCaption, {}, Texts::foresightHover)
    , ceilingKnob (t, state, ParamIDs::ceiling, Texts::ceilingCaption, Texts::decibelSuffix,
                   Texts::ceilingHover)
    , knobs{ &gainKnob, &composureKnob, &gripKnob, &energyKnob, &foresightKnob, &ceilingKnob }
{
    theme->addListener (this);

    for (auto* knob : knobs)
        addAndMakeVisible (knob);
}

ControlsRow::~ControlsRow()
{
    // The theme would otherwise keep a pointer to a destroyed row and call it at the next change.
    theme->removeListener (this);
}

void ControlsRow::paint (juce::Graphics& g)
{
    g.fillAll (theme->getBackgroundColour());
    g.setColour (theme->colourAt (0.18f));
    // A line one unit thick centred on 0.5 covers exactly 0 to 1, the band's top unit.
    g.drawLine (0.0f, 0.5f, (float) getWidth(), 0.5f, 1.0f);
}

void ControlsRow::resized()
{
    const auto width = getWidth();
    // Whole-number division: a width of 785 gives six columns of 130 and leaves 5 units of plain
    // band at the right.
    const auto column = width / 6;
    auto x = 0;
    auto remaining = width;

    for (auto* knob : knobs)
    {
        const auto cw = juce::jmin (remaining, column);
        knob->setBounds (x, 0, cw, getHeight());
        // A full sweep of the dial takes a drag of 70 % of the column.
        knob->slider.setMouseDragSensitivity (juce::jmax (1, (int) (cw * 0.7)));
        x += cw;
        remaining -= cw;
    }
}

void ControlsRow::themeChanged()
{
    repaint();
}

void ControlsRow::setOnHoverText (std::function<void (const juce::String&)> callback)
{
    // A later call replaces the callback of an earlier one.
    for (auto* knob : knobs)
        knob->onHoverText = callback;
}

void ControlsRow::addValueLabelsTo (TabChain& chain)
{
    for (auto* knob : knobs)
        chain.add (&knob->valueLabel);
}

/*
 * Fills the editor's whole area with translucent black, leaving everything else to the base class.
 */
#include "presets/TreeEditorLAF.h"

TreeEditorLAF::TreeEditorLAF() = default;
TreeEditorLAF::~TreeEditorLAF() = default;

void TreeEditorLAF::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
    g.fillRect (0, 0, width, height);
}

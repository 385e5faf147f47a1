#include "presets/ZListBox.h"

ZListBox::ZListBox (const juce::String&)
    : juce::ListBox ({}, nullptr)
{
    setMouseClickGrabsKeyboardFocus (true);
}

ZListBox::~ZListBox() = default;

void ZListBox::paint (juce::Graphics&) {}

void ZListBox::paintOverChildren (juce::Graphics& g)
{
    const auto colour = theme != nullptr ? theme->colourAt (0.7f) : juce::Colour (0xffd3d3d3);
    g.setColour (colour.withAlpha ((juce::uint8) 0x80));
    // Wider than the list: its right edge falls outside and only three edges show.
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, 1.1f * (float) getWidth(), (float) getHeight()), 1.0f);
}

bool ZListBox::keyPressed (const juce::KeyPress& key)
{
    if (onKeyPressed)
        onKeyPressed (key);

    return true;
}

#pragma once

#include "theme/PhosphorTheme.h"

/** The preset browser's list of presets: a ListBox with no background of its own (what lies
    behind shows through), an outline on its left, top and bottom edges, and no key handling
    of its own: every key goes to onKeyPressed and is consumed. Its rows come from a
    ZListBoxModel. Clicks give it the keyboard focus. Message thread only. */
class ZListBox : public juce::ListBox
{
public:
    /** The name is not passed on: the list box gets an empty one, and no model. */
    explicit ZListBox (const juce::String& name);
    ~ZListBox() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    std::function<bool (const juce::KeyPress&)> onKeyPressed;
    /** Shared with the browser; null until it hands the theme over. Not owned. */
    PhosphorTheme* theme = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE (ZListBox)
};

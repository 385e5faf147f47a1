#pragma once

#include "presets/ZPresetManager.h"
#include "theme/PhosphorTheme.h"

/** The editor's screen behind the browser, at the size the editor gives it at 780 x 577. */
struct BrowserScreen : juce::Component
{
    BrowserScreen (PhosphorTheme& t, ZPresetManager& b)
        : theme (t)
        , browser (b)
    {
        addAndMakeVisible (browser);
        setSize (468, 323);
    }

    ~BrowserScreen() override { removeChildComponent (&browser); }

    void resized() override { browser.setBounds (getLocalBounds()); }
    void paint (juce::Graphics& g) override { g.fillAll (theme.getBackgroundColour()); }

    PhosphorTheme& theme;
    ZPresetManager& browser;
};

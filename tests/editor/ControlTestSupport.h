#pragma once

#include "editor/EditableValueLabel.h"
#include "editor/PhosphorLookAndFeel.h"
#include "engine/PluginProcessor.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

/** What the editor gives the rows, for tests: the processor, a theme, the look-and-feel,
    and a window-like parent that scales a row from the 780-wide design space to its own
    width, as the editor does. */
struct ControlTestBench
{
    struct Window : juce::Component
    {
        explicit Window (ControlTestBench& b)
            : bench (b)
        {
        }

        void paint (juce::Graphics& g) override { g.fillAll (bench.theme.getBackgroundColour()); }

        ControlTestBench& bench;
    };

    ControlTestBench() { window.setLookAndFeel (&lookAndFeel); }
    ~ControlTestBench() { window.setLookAndFeel (nullptr); }

    /** Puts the child into the window at design bounds, scaled to a window this wide. */
    void place (juce::Component& child, juce::Rectangle<int> designBounds, int windowWidth, int windowHeight)
    {
        window.setSize (windowWidth, windowHeight);
        window.addAndMakeVisible (child);
        child.setBounds (designBounds);
        child.setTransform (juce::AffineTransform::scale ((float) windowWidth / 780.0f));
    }

    void setTheme (PhosphorThemeType type, float offset = 0.0f)
    {
        theme.setThemeType (type);
        theme.setIntensityOffset (offset);
        lookAndFeel.applyTheme();
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.valueTreeState.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    /** As host automation sets it. */
    void setParameter (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    float parameterValue (const juce::String& id)
    {
        return processor.valueTreeState.getRawParameterValue (id)->load();
    }

    PluginProcessor processor;
    PhosphorTheme theme;
    PhosphorLookAndFeel lookAndFeel{ theme };
    Window window{ *this };
};

/** Opens the label's editor, types over its text and presses Return, as a user does, and
    lets the message loop deliver it. */
inline void typeInto (EditableValueLabel& label, const juce::String& text)
{
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText (text, false);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The editor posts Return to itself before the label hears of it.
    MessageLoop::runUntilIdle();
}

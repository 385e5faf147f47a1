#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the browser's name-entry editors: a 30 % black background through which the
    panel behind shows; outline, caret and text are LookAndFeel_V4's. */
class TreeEditorLAF : public juce::LookAndFeel_V4
{
public:
    TreeEditorLAF();
    ~TreeEditorLAF() override;

    void fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                   juce::TextEditor& editor) override;
};

#pragma once

#include "editor/PhosphorTheme.h"
#include "presets/ZTreeView.h"

/** The folder tree's look: its open/close buttons are thin chevrons in the theme colour,
    pointing right for a closed folder and down for an open one, a little brighter under the
    mouse. Everything else is LookAndFeel_V4's.

    One drawTreeviewPlusMinusBox serves both the framework's tree interface, through which the
    folder tree draws its buttons, and the tree's own; drawChevron is the drawing itself. */
class LookAndFeel_ZTree : public juce::LookAndFeel_V4, public ZTreeView::LookAndFeelMethods
{
public:
    LookAndFeel_ZTree();
    ~LookAndFeel_ZTree() override;

    /** The background colour is not used. */
    void drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                   juce::Colour backgroundColour, bool isItemOpen, bool isMouseOver) override;

    using juce::LookAndFeel_V4::areLinesDrawnForTreeView;
    using juce::LookAndFeel_V4::getTreeViewIndentSize;
    /** False and 18. The folder tree asks neither: it has its own indent and no lines. */
    bool areLinesDrawnForTreeView (ZTreeView&) override;
    int getTreeViewIndentSize (ZTreeView&) override;

    void drawChevron (juce::Graphics& g, juce::Rectangle<float> area, bool isItemOpen,
                      bool isMouseOver) const;

    /** Shared with the browser; null until it hands the theme over (the chevrons are white
        meanwhile). Not owned. */
    PhosphorTheme* theme = nullptr;
};

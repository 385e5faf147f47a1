#pragma once

#include "presets/ZTreeView.h"
#include "theme/PhosphorTheme.h"

/** The folder tree's look: its open/close buttons are thin chevrons in the theme colour,
    pointing right for a closed folder and down for an open one, a little brighter under the
    mouse. Everything else is LookAndFeel_V4's.

    The tree draws its buttons through the framework's TreeView interface, so that is the
    method the tree calls; the same override also serves ZTreeView's own interface, whose
    indent and line questions the tree never asks. drawChevron is the drawing itself, for any
    other caller. */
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
    bool areLinesDrawnForTreeView (ZTreeView&) override { return linesDrawn; }
    int getTreeViewIndentSize (ZTreeView&) override { return indentSize; }

    void drawChevron (juce::Graphics& g, juce::Rectangle<float> area, bool isItemOpen,
                      bool isMouseOver) const;

    /** The tree's indent and whether it draws connecting lines. */
    static constexpr int indentSize = 18;
    static constexpr bool linesDrawn = false;

    /** Shared with the browser; null until it hands the theme over (the chevrons are white
        meanwhile). Not owned. */
    PhosphorTheme* theme = nullptr;
};

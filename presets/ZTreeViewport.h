#pragma once

#include "presets/ZTreeView.h"

/** The tree's viewport. Scrolling updates the row components at once; layout (item
    positions and the content size) waits for one asynchronous pass however many changes
    asked for it. Keys go to the tree first, which consumes them all. */
class ZTreeView::ZTreeViewport : public juce::Viewport, private juce::AsyncUpdater
{
public:
    explicit ZTreeViewport (ZTreeView& owner);
    ~ZTreeViewport() override;

    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;
    bool keyPressed (const juce::KeyPress& key) override;

    ContentComponent* getContentComp() const noexcept;

    /** Asks for a layout: later (async) or now. */
    void recalculatePositions (bool async);
    /** Runs a pending layout now. */
    void flushPendingLayout();
    bool isLayoutPending() const noexcept { return needsRecalculating; }

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void handleAsyncUpdate() override;
    void updateComponents (bool triggerResize);

    ZTreeView& owner;
    int lastX = -1;
    bool structureChanged = false;
    bool needsRecalculating = false;

    JUCE_DECLARE_NON_COPYABLE (ZTreeViewport)
};

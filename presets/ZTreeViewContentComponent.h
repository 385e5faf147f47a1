#pragma once

#include "presets/ZTreeView.h"

#include <vector>

/** What the tree's viewport scrolls: holds a row component for every visible row (and two
    beyond each edge), turns mouse presses, clicks, double clicks and drags into item calls,
    tracks the open/close button under the mouse and starts drags of items. */
class ZTreeView::ContentComponent : public juce::Component,
                                    public juce::TooltipClient,
                                    public juce::AsyncUpdater
{
public:
    explicit ContentComponent (ZTreeView& owner);
    ~ContentComponent() override;

    void resized() override;
    juce::String getTooltip() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    ItemComponent* getItemComponentAt (juce::Point<int> position) const;
    ItemComponent* getComponentForItem (const ZTreeViewItem* item) const;

    /** Creates, keeps and removes row components so that they match the visible rows, and
        places them. A row that the mouse is dragging from survives until the drag ends. */
    void updateComponents();
    /** Drops the row of an item that is being deleted. */
    void itemBeingDeleted (const ZTreeViewItem* item);
    /** Drops every row (the tree's root went away). */
    void removeAllRows();

    /** The rows that intersect the visible area, plus two before and two after, in order. */
    std::vector<ZTreeViewItem*> getVisibleItems() const;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void handleAsyncUpdate() override;

    void updateItemUnderMouse (const juce::MouseEvent& e);
    void selectBasedOnModifiers (ZTreeViewItem& item, juce::ModifierKeys modifiers);
    void startDragOfItem (ItemComponent& row, const juce::MouseEvent& e);
    void releaseDraggedRow();
    static bool isMouseDraggingIn (const juce::Component& component);

    ZTreeView& owner;
    std::map<const ZTreeViewItem*, std::unique_ptr<ItemComponent>> rows;
    ItemComponent* itemUnderMouse = nullptr;
    // The row a drag started from does not scroll the viewport while it drags.
    juce::Component::SafePointer<ItemComponent> rowDraggingWithoutScroll;
    bool isDragging = false;
    bool needSelectionOnMouseUp = false;

    JUCE_DECLARE_NON_COPYABLE (ContentComponent)
};

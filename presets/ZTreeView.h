#pragma once

#include "presets/ZTreeViewItem.h"
#include "theme/OwnedDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>

class PhosphorTheme;

/** The folder tree of the preset browser: a scrolling tree of ZTreeViewItem rows.

    It works like the framework's tree view (a viewport over a content component, one row
    component for each visible row plus two above and two below, selection, openness,
    drag-and-drop targets with an insert line and a target outline, accessibility as a tree
    with a table interface), with these differences:
    - no background: what lies under the rows is the browser's backdrop; an outline in the
      theme colour shows on the left, top and bottom edges;
    - every key that reaches the tree or its viewport goes to onKeyPressed and is consumed:
      the tree has no key handling of its own (the browser's handler moves through it with
      moveSelectedRow, moveByPages and toggleOpenSelectedItem);
    - 8 pixels of indent per level until setIndentSize, whatever the look-and-feel says;
      no connecting lines; rows as high as each item's itemHeight;
    - items paint their own selection fill and labels.

    The items belong to the caller, never to the tree: detach the root (setRootItem
    (nullptr)) before deleting it. Message thread only.
*/
class ZTreeView : public juce::Component,
                  public juce::SettableTooltipClient,
                  public juce::FileDragAndDropTarget,
                  public juce::DragAndDropTarget
{
public:
    class ContentComponent;
    class ZTreeViewport;
    class ItemComponent;
    class InsertPointHighlight;
    class TargetGroupHighlight;

    /** The look-and-feel interface of this tree. The tree itself never asks it: the indent
        is its own and lines are off; open/close buttons go through the framework's
        TreeView::LookAndFeelMethods::drawTreeviewPlusMinusBox. */
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;
        virtual void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area,
                                               juce::Colour backgroundColour, bool isItemOpen,
                                               bool isMouseOver) = 0;
        virtual bool areLinesDrawnForTreeView (ZTreeView&) = 0;
        virtual int getTreeViewIndentSize (ZTreeView&) = 0;
    };

    explicit ZTreeView (const juce::String& name = {});
    ~ZTreeView() override;

    /** The only keyboard behaviour of the tree; keys are consumed whatever it returns. */
    std::function<bool (const juce::KeyPress&)> onKeyPressed;

    //==============================================================================
    /** Detaches the previous root (without deleting it) and lays the new one out at once. */
    void setRootItem (ZTreeViewItem* newRootItem);
    ZTreeViewItem* getRootItem() const noexcept { return rootItem; }
    /** Detaches and deletes the root item with all its sub-items. */
    void deleteRootItem();

    void setRootItemVisible (bool shouldBeVisible);
    bool isRootItemVisible() const noexcept { return rootItemVisible; }
    void setDefaultOpenness (bool isOpenByDefault);
    bool areItemsOpenByDefault() const noexcept { return defaultOpenness; }
    void setMultiSelectEnabled (bool canMultiSelect) { multiSelectEnabled = canMultiSelect; }
    bool isMultiSelectEnabled() const noexcept { return multiSelectEnabled; }
    void setOpenCloseButtonsVisible (bool shouldBeVisible);
    bool areOpenCloseButtonsVisible() const noexcept { return openCloseButtonsVisible; }

    /** Pixels per level; a negative size means "not set", which counts as 8. */
    void setIndentSize (int newIndentSize);
    int getIndentSize() const noexcept;

    /** Outline, scroll bars and the items' colours follow the theme; null falls back to
        light grey and leaves the scroll bars alone. */
    void setTheme (PhosphorTheme* newTheme);
    PhosphorTheme* getTheme() const noexcept { return theme; }

    //==============================================================================
    void clearSelectedItems();
    int getNumSelectedItems (int maximumDepthToSearchTo = -1) const noexcept;
    ZTreeViewItem* getSelectedItem (int index) const noexcept;

    int getNumRowsInTree() const;
    ZTreeViewItem* getItemOnRow (int index) const;
    /** The item whose row holds the y position (relative to the tree), or null. */
    ZTreeViewItem* getItemAt (int yPosition) const noexcept;
    /** The row component showing the item, or null when it has none. */
    juce::Component* getItemComponent (const ZTreeViewItem* item) const;
    juce::Viewport* getViewport() const noexcept;

    void scrollToKeepItemVisible (const ZTreeViewItem* item);
    /** Selects the row delta rows away from the first selected one, skipping rows that
        cannot be selected, and scrolls it into view. */
    void moveSelectedRow (int deltaRows);
    /** Moves a row at a time until the selection has moved by a page (the tree's height
        less the starting row's), the selection is gone or the row stops changing. */
    void moveByPages (int numPages);
    /** Opens or closes the first selected item when it may have sub-items. */
    bool toggleOpenSelectedItem();
    /** Schedules a layout of the rows. */
    void updateVisibleItems();

    //==============================================================================
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void colourChanged() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    /** True while the insert line and the target outline are shown. */
    bool isShowingDragHighlight() const noexcept { return dragInsertPointHighlight != nullptr; }

    /** The warning boxes the items' drops opened; they close with the tree at the latest. */
    OwnedDialogs warningBoxes;

private:
    friend class ZTreeViewItem;

    /** Where a drag would land: the item that receives it, the index among its sub-items
        and the insert line's position. */
    struct InsertPoint
    {
        InsertPoint (ZTreeView& view, const juce::StringArray& files, const SourceDetails& details);

        juce::Point<int> pos;
        ZTreeViewItem* item = nullptr;
        int insertIndex = 0;
    };

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    ContentComponent* getContentComponent() const noexcept;
    void showDragHighlight (const InsertPoint& insertPoint);
    void hideDragHighlight() noexcept;
    void handleDrag (const juce::StringArray& files, const SourceDetails& details);
    void handleDrop (const juce::StringArray& files, const SourceDetails& details);
    /** Lays the rows out now when a layout is pending, so that positions are current. */
    void recalculateNow();
    void itemBeingDeleted (const ZTreeViewItem* item);
    /** One deferred resized of the parent for any number of requests made before it runs. */
    void scheduleParentLayout();

    std::unique_ptr<ZTreeViewport> viewport;
    ZTreeViewItem* rootItem = nullptr;
    std::unique_ptr<InsertPointHighlight> dragInsertPointHighlight;
    std::unique_ptr<TargetGroupHighlight> dragTargetGroupHighlight;
    int indentSize = -1;
    bool defaultOpenness = false;
    bool rootItemVisible = true;
    bool multiSelectEnabled = false;
    bool openCloseButtonsVisible = true;
    PhosphorTheme* theme = nullptr;
    bool parentLayoutPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTreeView)
};

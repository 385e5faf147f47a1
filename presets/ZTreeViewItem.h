#pragma once

#include "presets/WarningInlinePanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ZTreeView;

/** One preset folder in the browser's folder tree, and the structure the tree is made of.

    The item knows its folder and reads its sub-folders when it opens (directories only,
    hidden ones and linked ones skipped, natural order). It draws its own row when the tree
    asks, reports clicks and selection through onSelected, and takes drops of presets and
    folders (see the drag-and-drop members).

    Structure, openness, selection and positions behave like the framework's tree items:
    the parent owns its sub-items, openness is default/closed/open, and the tree lays the
    rows out from y, itemHeight and totalHeight. Row heights and widths are plain members
    the browser sets on each layout; there is no height query.

    The item is a Component only so that deferred work can hold it through a SafePointer;
    it is never shown itself. Message thread only.
*/
class ZTreeViewItem : public juce::Component
{
public:
    using SelectionCallback = std::function<void (const juce::File&)>;

    ZTreeViewItem (const juce::File& folder, SelectionCallback onSelected);
    ~ZTreeViewItem() override;

    //==============================================================================
    // What a kind of item can change.

    /** True when the folder has at least one visible sub-folder (cached until the next
        scan of this item). */
    virtual bool mightContainSubItems();
    /** The folder's full path: the key of the openness state. */
    virtual juce::String getUniqueName() const;
    /** Opening rescans the folder; closing keeps the sub-items. */
    virtual void itemOpennessChanged (bool isNowOpen);
    virtual int getItemWidth() const;
    virtual bool canBeSelected() const;
    virtual std::unique_ptr<juce::Component> createItemComponent();
    virtual void paintItem (juce::Graphics& g, int width, int height);
    virtual void paintOpenCloseButton (juce::Graphics& g, const juce::Rectangle<float>& area,
                                       juce::Colour backgroundColour, bool isMouseOver);
    virtual void paintHorizontalConnectingLine (juce::Graphics& g, const juce::Line<float>& line);
    virtual void paintVerticalConnectingLine (juce::Graphics& g, const juce::Line<float>& line);
    virtual bool customComponentUsesTreeViewMouseHandler() const;
    virtual void itemClicked (const juce::MouseEvent& e);
    virtual void itemDoubleClicked (const juce::MouseEvent& e);
    virtual void itemSelectionChanged (bool isNowSelected);
    virtual void ownerViewChanged (ZTreeView* newOwner);
    virtual juce::String getTooltip();
    virtual juce::String getAccessibilityName();
    virtual juce::var getDragSourceDescription();
    virtual bool isInterestedInFileDrag (const juce::StringArray& files);
    virtual void filesDropped (const juce::StringArray& files, int insertIndex);
    virtual bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details);
    virtual void itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int insertIndex);

    //==============================================================================
    // Structure.

    enum class Openness
    {
        opennessDefault = 0,
        opennessClosed = 1,
        opennessOpen = 2
    };

    bool isOpen() const noexcept;
    void setOpen (bool shouldBeOpen);
    Openness getOpenness() const noexcept { return openness; }
    void setOpenness (Openness newOpenness);
    void restoreToDefaultOpenness();
    bool isFullyOpen() const noexcept;

    bool isSelected() const noexcept { return selected; }
    /** A change always calls itemSelectionChanged. An item that cannot be selected stays
        unselected; deselectOtherItemsFirst clears the rest of the tree first. */
    void setSelected (bool shouldBeSelected, bool deselectOtherItemsFirst);
    void deselectAllRecursively (ZTreeViewItem* itemToIgnore);

    /** Takes ownership; -1 appends. A new item that counts as open reads its folder at once. */
    void addSubItem (ZTreeViewItem* newItem, int insertPosition = -1);
    /** Deletes the removed item. */
    void removeSubItem (int index);
    void clearSubItems();
    int getNumSubItems() const noexcept { return subItems.size(); }
    ZTreeViewItem* getSubItem (int index) const noexcept { return subItems[index]; }

    ZTreeViewItem* getParentItem() const noexcept { return parentItem; }
    ZTreeView* getOwnerView() const noexcept { return ownerView; }
    int getIndexInParent() const noexcept;
    bool isLastOfSiblings() const noexcept;
    ZTreeViewItem* getTopLevelItem() noexcept;
    /** Ancestors counted, minus one when the tree hides its root row. */
    int getItemDepth() const noexcept;

    int getRowNumberInTree() const noexcept;
    int getNumRows() const noexcept;
    ZTreeViewItem* getItemOnRow (int index) noexcept;
    /** Row at y with its open descendants' rows, x at the indent; relative to the tree's
        top-left (scrolling applied) or to the content. */
    juce::Rectangle<int> getItemPosition (bool relativeToTreeViewTopLeft) const noexcept;
    int getIndentX() const noexcept;
    void treeHasChanged() const noexcept;
    void repaintItem() const;
    bool areAllParentsOpen() const noexcept;

    /** The item of the folder with exactly this full path, searched depth first from this
        item, opening the closed items it passes; null when there is none. */
    ZTreeViewItem* findFolderItem (const juce::String& folderPath);
    /** Opens the item, selects it alone and scrolls its tree to it. */
    void reveal();

    /** "OPEN" holding the sub-items' elements, or "CLOSED", each with "id" = unique name;
        fully open sub-trees are left out while the tree opens items by default. */
    std::unique_ptr<juce::XmlElement> getOpennessState() const;
    void restoreOpennessState (const juce::XmlElement& xml);

    /** Remembers an item's openness state and puts it back when it goes out of scope. */
    class OpennessRestorer
    {
    public:
        explicit OpennessRestorer (ZTreeViewItem& item);
        ~OpennessRestorer();

    private:
        ZTreeViewItem& item;
        std::unique_ptr<juce::XmlElement> oldState;
        JUCE_DECLARE_NON_COPYABLE (OpennessRestorer)
    };

    /** Paints the row: selection fill, the item's own drawing, the open/close button. */
    void draw (juce::Graphics& g, int rowWidth, bool isMouseOverButton);

    //==============================================================================
    /** The folder this item stands for. */
    const juce::File folder;
    /** Told the folder when the item becomes selected or is clicked. */
    SelectionCallback onSelected;
    /** The presets root: labelled "Presets" and never dragged. */
    bool isPresetsRoot = false;
    /** Row height and width; the browser's layout sets them. */
    int itemHeight = 20;
    int itemWidth = 50;
    /** The item's toast: a message panel in notice mode, made with the item and never shown. */
    WarningInlinePanel toast;

    /** Whether the line flags are honoured when the row is drawn (never switched on here). */
    void setLinesDrawnForSubItems (bool shouldDrawLines) noexcept;
    void setDrawsInLeftMargin (bool canDraw) noexcept { drawsInLeftMargin = canDraw; }
    void setDrawsInRightMargin (bool canDraw) noexcept { drawsInRightMargin = canDraw; }

    int getUid() const noexcept { return uid; }

    //==============================================================================
    // Rebuilding after a drop.

    /** Later on the message thread, unless the tree is gone by then: reads the presets root
        item (the root's second sub-item) again, selects and reveals the folder with this
        full path, puts the open and closed folders back as they were and lays the tree's
        parent out again. */
    static void refreshAfterDrop (ZTreeView& tree, const juce::String& folderPath);
    /** At once: reads this item's folder again with its openness kept, then selects and
        reveals the folder with this full path (searched from the presets root when it is
        that, else from this item) and lays the tree's parent out again. */
    void refreshAndSelect (const juce::String& folderPath);

protected:
    /** Reads the folder's direct, visible, unlinked sub-folders into new sub-items, in
        natural order. */
    void rescanFolder();

private:
    friend class ZTreeView;

    void setOwnerView (ZTreeView* newOwner) noexcept;
    void updatePositions (int newY);
    const ZTreeViewItem* getDeepestOpenParentItem() const noexcept;
    int countSelectedItemsRecursively (int depth) const noexcept;
    ZTreeViewItem* getSelectedItemWithIndex (int index) noexcept;
    std::unique_ptr<juce::XmlElement> getOpennessState (bool canReturnNull) const;
    bool areLinesDrawn() const noexcept;
    void dropFolder (const juce::File& source);
    void dropPresets (const juce::StringArray& paths);
    void importFiles (const juce::StringArray& files);
    /** A warning box of the tree's, which closes with the tree at the latest. */
    void warn (const juce::String& title, const juce::String& message) const;

    ZTreeView* ownerView = nullptr;
    ZTreeViewItem* parentItem = nullptr;
    juce::OwnedArray<ZTreeViewItem> subItems;
    Openness openness = Openness::opennessDefault;
    int y = 0;
    int totalHeight = 0;
    int totalWidth = 0;
    const int uid;
    bool selected = false;
    bool drawLinesInside = false;
    bool drawLinesSet = false;
    bool drawsInLeftMargin = false;
    bool drawsInRightMargin = false;

    // Whether the folder holds a visible sub-folder: a directory listing, so it is asked
    // once per scan instead of on every paint and mouse move.
    enum class SubFolderCache
    {
        unknown,
        yes,
        no
    };
    SubFolderCache subFolderCache = SubFolderCache::unknown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTreeViewItem)
};

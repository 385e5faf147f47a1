/*
 * Shows a tree of items as scrolling rows and turns drags over it into drops on an item at an
 * index. The tree holds the root item and the view settings, while a viewport and its content
 * component lay out the row components; most changes to the settings end in updateVisibleItems,
 * which asks for a deferred layout. Selection and row queries are passed down to the root item,
 * and give zero or null without one. File drags and item drags share one path: handleDrag scrolls,
 * works out an InsertPoint and shows or hides the two highlights, and handleDrop works the point
 * out afresh and hands the drop to the item. The items are not owned here, so rows and highlights
 * that refer to them have to go before the items do.
 */
#include "presets/ZTreeView.h"

#include "presets/ZTreeViewContentComponent.h"
#include "presets/ZTreeViewItemComponent.h"
#include "presets/ZTreeViewport.h"
#include "theme/PhosphorTheme.h"

namespace
{
constexpr int unsetIndentFallback = 8;
const juce::Colour outlineWithoutTheme{ 0xffd3d3d3 };
constexpr juce::uint8 outlineAlpha = 0x80;
constexpr juce::uint8 scrollTrackAlpha = 102;
constexpr int dragAutoRepeatMs = 100;
} // namespace

//==============================================================================
/** The insert line: a small circle where the dropped item would go, and a line to the
    right edge. */
class ZTreeView::InsertPointHighlight : public juce::Component
{
public:
    // The height of 12 stays for good, since the circle and the line are derived from it; the
    // width is replaced by setTargetPosition.
    InsertPointHighlight()
    {
        setSize (100, 12);
        setAlwaysOnTop (true);
        // Without this the marker would lie under the mouse and could be found as the drag's
        // target in place of the tree.
        setInterceptsMouseClicks (false, false);
    }

    // Centres the circle on the insert point and stretches the component to the given width. With
    // pos (24, 60) and a width of 200, half is 6, so the bounds are x 18, y 54, width 182 and
    // height 12, which ends exactly at 200.
    void setTargetPosition (const InsertPoint& insertPoint, int width) noexcept
    {
        lastItem = insertPoint.item;
        lastIndex = insertPoint.insertIndex;
        const auto half = getHeight() / 2;
        setBounds (insertPoint.pos.x - half, insertPoint.pos.y - half, width - (insertPoint.pos.x - half),
                   getHeight());
    }

    void paint (juce::Graphics& g) override
    {
        const auto h = (float) getHeight();
        juce::Path marker;
        // At a height of 12 the circle is 8 wide, centred on (6, 6), and the line starts at x 10,
        // where the circle ends.
        marker.addEllipse (2.0f, 2.0f, h - 4.0f, h - 4.0f);
        marker.startNewSubPath (h - 2.0f, h / 2.0f);
        marker.lineTo ((float) getWidth(), h / 2.0f);

        g.setColour (findColour (juce::TreeView::dragAndDropIndicatorColourId, true));
        g.strokePath (marker, juce::PathStrokeType (2.0f));
    }

    // The target last shown, which handleDrag compares with the new one to skip needless updates.
    // The item is not owned; itemBeingDeleted removes the highlight before this pointer can go
    // stale.
    ZTreeViewItem* lastItem = nullptr;
    int lastIndex = 0;
};

/** The outline of the row of the item a drop would go into. */
class ZTreeView::TargetGroupHighlight : public juce::Component
{
public:
    TargetGroupHighlight()
    {
        setAlwaysOnTop (true);
        setInterceptsMouseClicks (false, false);
    }

    void setTargetPosition (ZTreeViewItem& item) noexcept
    {
        setBounds (item.getItemPosition (true).withHeight (item.itemHeight));
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (juce::TreeView::dragAndDropIndicatorColourId, true));
        // The 2-pixel stroke is centred on its path, so shrinking by 1 keeps its outer half inside
        // the bounds.
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 3.0f, 2.0f);
    }
};

//==============================================================================
ZTreeView::InsertPoint::InsertPoint (ZTreeView& view, const juce::StringArray& files,
                                     const SourceDetails& details)
    : pos (details.localPosition)
    , item (view.getItemAt (details.localPosition.y))
{
    // Without a root as well, item stays null, which both callers test for.
    if (item == nullptr)
    {
        // Below (or between) the rows: the end of the root item.
        if (auto* root = view.getRootItem())
        {
            item = root;
            insertIndex = root->getNumSubItems();
            pos = root->getItemPosition (true).getBottomLeft();
            pos.x += view.getIndentSize();
        }

        return;
    }

    // The first assumption is an insertion before this item, among its siblings; the steps below
    // change that by where the mouse is within the row.
    auto block = item->getItemPosition (true);
    insertIndex = item->getIndexInParent();
    // Kept because pos.y now becomes the height of the insert line, while the tests below still
    // need the mouse.
    const auto mouseY = pos.y;
    pos.y = block.getY();

    const auto interested =
        files.size() > 0 ? item->isInterestedInFileDrag (files) : item->isInterestedInDragSource (details);

    // Into a leaf or a closed folder: the middle half of its row.
    if ((item->getNumSubItems() == 0 || !item->isOpen()) && interested &&
        mouseY > block.getY() + block.getHeight() / 4 && mouseY < block.getBottom() - block.getHeight() / 4)
    {
        // The item itself becomes the receiver, at the front of its sub-items, with the line one
        // indent further in. For a row from y 40 to 60 this covers y 46 to 54; above and below
        // that the drop goes beside the item.
        insertIndex = 0;
        pos.x = block.getX() + view.getIndentSize();
        pos.y = block.getBottom();
        return;
    }

    // In the lower half of the row the drop goes after the item, so the line moves to the row's
    // bottom edge: for a row from 40 to 60, a mouse at 51 puts it at 60.
    if (mouseY > block.getCentreY())
    {
        pos.y += item->itemHeight;

        // Below the last of some siblings, several depths share the same gap, and the mouse's x
        // chooses between them. With a child at x 24 in a folder at x 16, a mouse at x 20 is not
        // past 24, so the loop climbs to the folder; 20 is past 16, so the drop goes after the
        // folder. The grandparent test stops the climb at the root's direct sub-items, so that the
        // drop stays inside the root.
        while (item->isLastOfSiblings() && item->getParentItem() != nullptr &&
               item->getParentItem()->getParentItem() != nullptr)
        {
            if (pos.x > block.getX())
                break;

            item = item->getParentItem();
            block = item->getItemPosition (true);
            insertIndex = item->getIndexInParent();
        }

        // One past the item the climb ended on, since the drop goes after it.
        ++insertIndex;
    }

    pos.x = block.getX();
    // The receiver is the parent, as insertIndex counts among its sub-items. For an item without a
    // parent this gives null: handleDrag then hides the highlights, and handleDrop falls back to
    // the root.
    item = item->getParentItem();
}

//==============================================================================
ZTreeView::ZTreeView (const juce::String& name)
    : juce::Component (name)
{
    viewport = std::make_unique<ZTreeViewport> (*this);
    addAndMakeVisible (*viewport);
    // The viewport takes ownership of the content component and deletes it.
    viewport->setViewedComponent (new ContentComponent (*this));

    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::focusContainer);
}

ZTreeView::~ZTreeView()
{
    // The items outlive the tree, so they must drop their pointer to it first.
    if (rootItem != nullptr)
        rootItem->setOwnerView (nullptr);

    rootItem = nullptr;
    dragInsertPointHighlight = nullptr;
    dragTargetGroupHighlight = nullptr;
    // The pointer is already null while the viewport is being destroyed, so getContentComponent
    // returns null to calls that arrive during that time.
    viewport = nullptr;
    onKeyPressed = nullptr;
}

ZTreeView::ContentComponent* ZTreeView::getContentComponent() const noexcept
{
    return viewport != nullptr ? viewport->getContentComp() : nullptr;
}

void ZTreeView::setRootItem (ZTreeViewItem* newRootItem)
{
    if (rootItem == newRootItem)
        return;

    // An item still held by a tree is released by that tree first, so that no two trees keep rows
    // for it.
    if (newRootItem != nullptr && newRootItem->ownerView != nullptr)
    {
        jassertfalse; // an item can only be in one tree at a time
        newRootItem->ownerView->setRootItem (nullptr);
    }

    if (rootItem != nullptr)
    {
        rootItem->setOwnerView (nullptr);
        // The highlight remembers an item of the old root.
        hideDragHighlight();

        // Rows must not outlive the items they show, which their owner may now delete.
        if (auto* content = getContentComponent())
            content->removeAllRows();
    }

    rootItem = newRootItem;

    if (rootItem != nullptr)
    {
        rootItem->setOwnerView (this);

        // A hidden root has no row to open it from, so it is opened here; otherwise none of its
        // sub-items would show.
        if (defaultOpenness || !rootItemVisible)
        {
            rootItem->setOpen (false); // closed, then opened again so that it reads its content
            rootItem->setOpen (true);
        }
    }

    // The layout runs at once here, unlike the deferred one of updateVisibleItems.
    viewport->recalculatePositions (false);
}

void ZTreeView::deleteRootItem()
{
    // The deletion waits for the end of the scope, after setRootItem has detached the items and
    // removed their rows. Without a root both steps do nothing.
    const std::unique_ptr<ZTreeViewItem> deleter (rootItem);
    setRootItem (nullptr);
}

void ZTreeView::setRootItemVisible (bool shouldBeVisible)
{
    rootItemVisible = shouldBeVisible;

    if (rootItem != nullptr && (defaultOpenness || !rootItemVisible))
    {
        rootItem->setOpen (false);
        rootItem->setOpen (true);
    }

    updateVisibleItems();
}

void ZTreeView::setDefaultOpenness (bool isOpenByDefault)
{
    if (defaultOpenness != isOpenByDefault)
    {
        defaultOpenness = isOpenByDefault;
        updateVisibleItems();
    }
}

void ZTreeView::setOpenCloseButtonsVisible (bool shouldBeVisible)
{
    if (openCloseButtonsVisible != shouldBeVisible)
    {
        openCloseButtonsVisible = shouldBeVisible;
        updateVisibleItems();
    }
}

void ZTreeView::setIndentSize (int newIndentSize)
{
    if (indentSize != newIndentSize)
    {
        indentSize = newIndentSize;
        resized();
    }
}

int ZTreeView::getIndentSize() const noexcept
{
    return indentSize >= 0 ? indentSize : unsetIndentFallback;
}

void ZTreeView::setTheme (PhosphorTheme* newTheme)
{
    // The theme is not owned and is read again at each repaint, so it has to stay alive until
    // another theme or null is set.
    theme = newTheme;

    if (theme != nullptr && viewport != nullptr)
    {
        const auto thumb = theme->colourAt (0.7f);
        const auto track = theme->getBackgroundColour().brighter (0.1f).withAlpha (scrollTrackAlpha);

        for (auto* c : std::initializer_list<juce::Component*>{
                 viewport.get(), &viewport->getVerticalScrollBar(), &viewport->getHorizontalScrollBar() })
        {
            c->setColour (juce::ScrollBar::thumbColourId, thumb);
            c->setColour (juce::ScrollBar::trackColourId, track);
        }
    }

    repaint();
}

juce::Viewport* ZTreeView::getViewport() const noexcept
{
    return viewport.get();
}

//==============================================================================
void ZTreeView::clearSelectedItems()
{
    if (rootItem != nullptr)
        rootItem->deselectAllRecursively (nullptr);
}

int ZTreeView::getNumSelectedItems (int maximumDepthToSearchTo) const noexcept
{
    return rootItem != nullptr ? rootItem->countSelectedItemsRecursively (maximumDepthToSearchTo) : 0;
}

ZTreeViewItem* ZTreeView::getSelectedItem (int index) const noexcept
{
    return rootItem != nullptr ? rootItem->getSelectedItemWithIndex (index) : nullptr;
}

// The root counts as a row of its own in getNumRows, so a hidden one is taken off: a root with
// three closed sub-items gives 4 rows, or 3 when it is hidden.
int ZTreeView::getNumRowsInTree() const
{
    return rootItem != nullptr ? rootItem->getNumRows() - (rootItemVisible ? 0 : 1) : 0;
}

// Row numbers start at the first visible row, whereas the root item counts from itself. With a
// hidden root, row 0 therefore becomes index 1, its first sub-item.
ZTreeViewItem* ZTreeView::getItemOnRow (int index) const
{
    if (!rootItemVisible)
        ++index;

    return rootItem != nullptr && index >= 0 ? rootItem->getItemOnRow (index) : nullptr;
}

// The position is converted to the content's coordinates, which accounts for scrolling. The lookup
// goes through row components, so an item without one is not found.
ZTreeViewItem* ZTreeView::getItemAt (int yPosition) const noexcept
{
    if (auto* content = getContentComponent())
        if (auto* row =
                content->getItemComponentAt (content->getLocalPoint (this, juce::Point<int> (0, yPosition))))
            return &row->getRepresentedItem();

    return nullptr;
}

juce::Component* ZTreeView::getItemComponent (const ZTreeViewItem* item) const
{
    auto* content = getContentComponent();
    return content != nullptr ? content->getComponentForItem (item) : nullptr;
}

void ZTreeView::recalculateNow()
{
    if (viewport != nullptr && viewport->isLayoutPending())
        viewport->flushPendingLayout();
}

void ZTreeView::scrollToKeepItemVisible (const ZTreeViewItem* item)
{
    if (item == nullptr || item->ownerView != this)
        return;

    // Positions read before a pending layout would be those of the old rows (new items sit
    // at 0), so the layout runs first.
    recalculateNow();

    item = item->getDeepestOpenParentItem();

    // Scrolls no further than needed, and not at all when the row is fully in view. With a view of
    // 200 at the top, an item at y 300 and 20 high ends at 320, so the view moves to 120 and the
    // row sits at its bottom edge.
    const auto top = item->y;
    const auto viewTop = viewport->getViewPositionY();

    if (top < viewTop)
        viewport->setViewPosition (viewport->getViewPositionX(), top);
    else if (top + item->itemHeight > viewTop + viewport->getViewHeight())
        viewport->setViewPosition (viewport->getViewPositionX(),
                                   top + item->itemHeight - viewport->getViewHeight());
}

void ZTreeView::moveSelectedRow (int deltaRows)
{
    const auto numRows = getNumRowsInTree();

    if (numRows <= 0)
        return;

    // With nothing selected the count starts from row 0, so a delta of 1 aims at row 1.
    auto row = 0;

    if (auto* firstSelected = getSelectedItem (0))
        row = firstSelected->getRowNumberInTree();

    row = juce::jlimit (0, numRows - 1, row + deltaRows);

    for (;;)
    {
        auto* item = getItemOnRow (row);

        if (item == nullptr)
            return;

        if (item->canBeSelected())
        {
            item->setSelected (true, true);
            scrollToKeepItemVisible (item);
            return;
        }

        // Skip rows that cannot be selected, in the direction of travel.
        const auto next = juce::jlimit (0, numRows - 1, row + (deltaRows < 0 ? -1 : 1));

        // The clamp gave the same row again, so the end of the tree is reached and the selection
        // stays as it was. With 5 rows, row 3 selected and row 4 not selectable, a delta of 1 ends
        // here.
        if (next == row)
            return;

        row = next;
    }
}

void ZTreeView::moveByPages (int numPages)
{
    auto* current = getSelectedItem (0);

    if (current == nullptr)
        return;

    const auto start = current->getItemPosition (false);
    // A page is the tree's height less one row. In a tree 300 high, with the selected row at y 100
    // and 20 high, one page down aims at y 380.
    const auto targetY = start.getY() + numPages * (getHeight() - start.getHeight());
    auto currentRow = current->getRowNumberInTree();

    for (;;)
    {
        // Each step is numPages rows, so two pages move two rows at a time towards a target twice
        // as far away.
        moveSelectedRow (numPages);
        current = getSelectedItem (0);

        if (current == nullptr)
            return;

        const auto y = current->getItemPosition (false).getY();

        if ((numPages < 0 && y <= targetY) || (numPages > 0 && y >= targetY))
            return;

        const auto newRow = current->getRowNumberInTree();

        // The selection could not move, as at either end of the tree; without this test the loop
        // would not end there. It also ends a call with zero pages.
        if (newRow == currentRow)
            return;

        currentRow = newRow;
    }
}

bool ZTreeView::toggleOpenSelectedItem()
{
    if (auto* firstSelected = getSelectedItem (0))
    {
        if (firstSelected->mightContainSubItems())
        {
            firstSelected->setOpen (!firstSelected->isOpen());
            return true;
        }
    }

    return false;
}

// The viewport is null during destruction, when a request for a layout is dropped.
void ZTreeView::updateVisibleItems()
{
    if (viewport != nullptr)
        viewport->recalculatePositions (true);
}

void ZTreeView::itemBeingDeleted (const ZTreeViewItem* item)
{
    if (auto* content = getContentComponent())
        content->itemBeingDeleted (item);

    // The address is compared without being followed. Testing one highlight is enough, since both
    // are made and removed together and show the same item.
    if (dragInsertPointHighlight != nullptr && dragInsertPointHighlight->lastItem == item)
        hideDragHighlight();
}

void ZTreeView::scheduleParentLayout()
{
    // The exchange sets the flag and returns its old value, so the first request posts the message
    // and later ones return here until it has run.
    if (std::exchange (parentLayoutPending, true))
        return;

    // The tree may be deleted before the message arrives; the safe pointer is then null and
    // nothing happens.
    juce::MessageManager::callAsync (
        [safeTree = SafePointer<ZTreeView> (this)]
        {
            if (safeTree == nullptr)
                return;

            // Cleared before the parent's layout, so that a request made during that layout posts
            // a new message instead of being lost.
            safeTree->parentLayoutPending = false;

            if (auto* parent = safeTree->getParentComponent())
                parent->resized();
        });
}

//==============================================================================
void ZTreeView::enablementChanged()
{
    repaint();
}

void ZTreeView::paint (juce::Graphics&)
{
    // No background: the browser's backdrop shows between the rows.
}

// Drawn after the children, which would otherwise cover the outline.
void ZTreeView::paintOverChildren (juce::Graphics& g)
{
    const auto colour = theme != nullptr ? theme->colourAt (0.7f) : outlineWithoutTheme;
    g.setColour (colour.withAlpha (outlineAlpha));
    // 10 % wider than the tree, so that the right edge falls outside it.
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, 1.1f * (float) getWidth(), (float) getHeight()), 1.0f);
}

bool ZTreeView::keyPressed (const juce::KeyPress& key)
{
    if (onKeyPressed)
        onKeyPressed (key);

    // Returning true keeps the key from passing on to the parent components, even with no handler
    // set.
    return true;
}

void ZTreeView::resized()
{
    viewport->setBounds (getLocalBounds());
    updateVisibleItems();
}

void ZTreeView::colourChanged()
{
    setOpaque (findColour (juce::TreeView::backgroundColourId).isOpaque());
    repaint();
}

//==============================================================================
void ZTreeView::showDragHighlight (const InsertPoint& insertPoint)
{
    // Repeats the drag events while the mouse is held still, so that handleDrag keeps running and
    // scrolling at an edge goes on.
    beginDragAutoRepeat (dragAutoRepeatMs);

    // Both highlights are children of the tree and not of the scrolled content, so their positions
    // are relative to the tree. They are created on first use.
    if (dragInsertPointHighlight == nullptr)
    {
        dragInsertPointHighlight = std::make_unique<InsertPointHighlight>();
        dragTargetGroupHighlight = std::make_unique<TargetGroupHighlight>();
        addAndMakeVisible (*dragInsertPointHighlight);
        addAndMakeVisible (*dragTargetGroupHighlight);
    }

    // The view's width leaves out the vertical scroll bar, so the line stops before it.
    dragInsertPointHighlight->setTargetPosition (insertPoint, viewport->getViewWidth());
    // The item must not be null here; handleDrag returns earlier in that case.
    dragTargetGroupHighlight->setTargetPosition (*insertPoint.item);
}

// The null pointers also serve as state: isShowingDragHighlight reads them, and handleDrag treats
// a missing highlight as a change of target.
void ZTreeView::hideDragHighlight() noexcept
{
    dragInsertPointHighlight = nullptr;
    dragTargetGroupHighlight = nullptr;
}

void ZTreeView::handleDrag (const juce::StringArray& files, const SourceDetails& details)
{
    // Scrolling comes first because it moves the rows under the mouse, and the insert point must
    // match where they are now. It sets in within 20 pixels of an edge, by at most 10 pixels a
    // call.
    const auto scrolled = viewport->autoScroll (details.localPosition.x, details.localPosition.y, 20, 10);

    InsertPoint insertPoint (*this, files, details);

    if (insertPoint.item == nullptr)
    {
        hideDragHighlight();
        return;
    }

    const auto moved = dragInsertPointHighlight == nullptr ||
                       dragInsertPointHighlight->lastItem != insertPoint.item ||
                       dragInsertPointHighlight->lastIndex != insertPoint.insertIndex;

    // After scrolling, the same item and index lie at a new position, so the highlights are
    // updated even though the target has not changed.
    if (!scrolled && !moved)
        return;

    // Asked of the receiver, which is often the parent of the item under the mouse that
    // InsertPoint asked.
    const auto interested = files.size() > 0 ? insertPoint.item->isInterestedInFileDrag (files)
                                             : insertPoint.item->isInterestedInDragSource (details);

    if (interested)
        showDragHighlight (insertPoint);
    else
        hideDragHighlight();
}

void ZTreeView::handleDrop (const juce::StringArray& files, const SourceDetails& details)
{
    hideDragHighlight();

    // Worked out from the drop position itself and not taken from the last highlight, which is
    // already gone.
    InsertPoint insertPoint (*this, files, details);

    if (insertPoint.item == nullptr)
        insertPoint.item = rootItem;

    if (insertPoint.item == nullptr)
        return;

    if (files.size() > 0)
    {
        // Asked again because the tree accepts every drag, so a drop can arrive over an item that
        // does not want it.
        if (insertPoint.item->isInterestedInFileDrag (files))
            insertPoint.item->filesDropped (files, insertPoint.insertIndex);
    }
    else if (insertPoint.item->isInterestedInDragSource (details))
    {
        insertPoint.item->itemDropped (details, insertPoint.insertIndex);
    }
}

// Refusing here would keep the drag callbacks from coming at all; the choice is made for each item
// in handleDrag and handleDrop.
bool ZTreeView::isInterestedInFileDrag (const juce::StringArray&)
{
    return true;
}

void ZTreeView::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    fileDragMove (files, x, y);
}

void ZTreeView::fileDragMove (const juce::StringArray& files, int x, int y)
{
    // File drags get source details with an empty description, so that both kinds of drag can
    // share handleDrag. The file list is what tells them apart.
    handleDrag (files, SourceDetails (juce::var(), this, { x, y }));
}

void ZTreeView::fileDragExit (const juce::StringArray&)
{
    hideDragHighlight();
}

void ZTreeView::filesDropped (const juce::StringArray& files, int x, int y)
{
    handleDrop (files, SourceDetails (juce::var(), this, { x, y }));
}

bool ZTreeView::isInterestedInDragSource (const SourceDetails&)
{
    return true;
}

void ZTreeView::itemDragEnter (const SourceDetails& details)
{
    itemDragMove (details);
}

void ZTreeView::itemDragMove (const SourceDetails& details)
{
    // The empty list marks this as an item drag, so the items are asked through
    // isInterestedInDragSource.
    handleDrag ({}, details);
}

void ZTreeView::itemDragExit (const SourceDetails&)
{
    hideDragHighlight();
}

void ZTreeView::itemDropped (const SourceDetails& details)
{
    handleDrop ({}, details);
}

//==============================================================================
std::unique_ptr<juce::AccessibilityHandler> ZTreeView::createAccessibilityHandler()
{
    // The tree as a table of one column, a row per visible row of the tree.
    class TableInterface : public juce::AccessibilityTableInterface
    {
    public:
        explicit TableInterface (ZTreeView& treeToWrap)
            : tree (treeToWrap)
        {
        }

        int getNumRows() const override { return tree.getNumRowsInTree(); }
        int getNumColumns() const override { return 1; }
        const juce::AccessibilityHandler* getHeaderHandler() const override { return nullptr; }
        const juce::AccessibilityHandler* getCellHandler (int, int) const override { return nullptr; }

        // Gives null for a row that has no component at the moment, such as one scrolled far out
        // of view.
        const juce::AccessibilityHandler* getRowHandler (int row) const override
        {
            auto* component = tree.getItemComponent (tree.getItemOnRow (row));
            return component != nullptr ? component->getAccessibilityHandler() : nullptr;
        }

        juce::Optional<Span> getRowSpan (const juce::AccessibilityHandler& handler) const override
        {
            if (auto* item = itemFor (handler))
                if (const auto row = item->getRowNumberInTree(); row != -1)
                    return Span{ row, 1 };

            return juce::nullopt;
        }

        juce::Optional<Span> getColumnSpan (const juce::AccessibilityHandler&) const override
        {
            return Span{ 0, 1 };
        }

        void showCell (const juce::AccessibilityHandler& handler) const override
        {
            tree.scrollToKeepItemVisible (itemFor (handler));
        }

    private:
        // The handler may belong to a component inside a row, so the search climbs through the
        // parents until it meets the row component. It stops at the tree, and a handler outside
        // the rows gives null: getRowSpan then returns no span, and showCell does not scroll.
        const ZTreeViewItem* itemFor (const juce::AccessibilityHandler& handler) const
        {
            for (auto* c = &handler.getComponent(); c != nullptr && c != &tree; c = c->getParentComponent())
                if (auto* row = dynamic_cast<const ItemComponent*> (c))
                    return &row->getRepresentedItem();

            return nullptr;
        }

        ZTreeView& tree;
    };

    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::tree, juce::AccessibilityActions{},
        juce::AccessibilityHandler::Interfaces{ std::make_unique<TableInterface> (*this) });
}

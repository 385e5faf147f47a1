/*
 * Keeps row components only for the tree items near the visible part of the viewport and turns
 * mouse events on them into item calls. A resize schedules an asynchronous update, which asks the
 * view to refresh its visible items. updateComponents() takes the list from getVisibleItems() and
 * creates, drops and places rows to match. Rows forward their mouse events here, and the handlers
 * convert them to this component's coordinates before looking up the row. The rows map owns the
 * components; itemUnderMouse is a raw pointer to one of them and has to be cleared before that row
 * is erased.
 */
#include "presets/ZTreeViewContentComponent.h"

#include "presets/ZTreeViewItemComponent.h"

#include <set>

namespace
{
// The first row, in display order, whose top is at or below the given y: the search goes
// down through the open items whose blocks reach past y.
ZTreeViewItem* firstRowAtOrBelow (ZTreeViewItem& item, int top, bool rowShown)
{
    // The height covers the item and its open sub-items, not just its own row. With rows 20 high,
    // top at 50 and a child block from 20 to 80, the child starts too early, so does its sub-item
    // at 40, and the sub-item at 60 is returned.
    const auto position = item.getItemPosition (false);

    if (rowShown && position.getY() >= top)
        return &item;

    if (!item.isOpen())
        return nullptr;

    for (int i = 0; i < item.getNumSubItems(); ++i)
    {
        auto* child = item.getSubItem (i);
        const auto block = child->getItemPosition (false);

        // A block that reaches past top can still hold no match, so a null result moves on to the
        // next sibling.
        if (block.getBottom() > top || block.getY() >= top)
            if (auto* found = firstRowAtOrBelow (*child, top, true))
                return found;
    }

    return nullptr;
}

ZTreeViewItem* nextRow (ZTreeViewItem* item)
{
    if (item->isOpen() && item->getNumSubItems() > 0)
        return item->getSubItem (0);

    // With no sub-item to enter, climb until an ancestor has a next sibling. Arriving at the root
    // means that the last row has been passed.
    for (; item != nullptr; item = item->getParentItem())
    {
        auto* parent = item->getParentItem();

        if (parent == nullptr)
            return nullptr;

        const auto index = item->getIndexInParent();

        if (index + 1 < parent->getNumSubItems())
            return parent->getSubItem (index + 1);
    }

    return nullptr;
}

ZTreeViewItem* previousRow (ZTreeViewItem* item, const ZTreeView& tree)
{
    auto* parent = item->getParentItem();

    if (parent == nullptr)
        return nullptr;

    const auto index = item->getIndexInParent();

    // The row above a first child is its parent, unless that is the hidden root, which has no row.
    if (index == 0)
        return (parent == tree.getRootItem() && !tree.isRootItemVisible()) ? nullptr : parent;

    auto* row = parent->getSubItem (index - 1);

    // The row just above is the lowest one shown inside the previous sibling, so follow the last
    // sub-items down while they are open.
    while (row->isOpen() && row->getNumSubItems() > 0)
        row = row->getSubItem (row->getNumSubItems() - 1);

    return row;
}
} // namespace

ZTreeView::ContentComponent::ContentComponent (ZTreeView& tree)
    : owner (tree)
{
}

ZTreeView::ContentComponent::~ContentComponent() = default;

void ZTreeView::ContentComponent::resized()
{
    // Deferred, so several resizes before the message loop runs lead to one update.
    triggerAsyncUpdate();
}

juce::String ZTreeView::ContentComponent::getTooltip()
{
    if (auto* row = getItemComponentAt (getMouseXYRelative()))
        return row->getRepresentedItem().getTooltip();

    return owner.getTooltip();
}

std::unique_ptr<juce::AccessibilityHandler> ZTreeView::ContentComponent::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler (*this);
}

void ZTreeView::ContentComponent::handleAsyncUpdate()
{
    owner.updateVisibleItems();
}

//==============================================================================
ZTreeView::ItemComponent* ZTreeView::ContentComponent::getItemComponentAt (juce::Point<int> position) const
{
    for (auto& [item, row] : rows)
        if (row->getBounds().contains (position))
            return row.get();

    return nullptr;
}

ZTreeView::ItemComponent* ZTreeView::ContentComponent::getComponentForItem (const ZTreeViewItem* item) const
{
    const auto found = rows.find (item);
    return found != rows.end() ? found->second.get() : nullptr;
}

void ZTreeView::ContentComponent::itemBeingDeleted (const ZTreeViewItem* item)
{
    // The pointer serves only as a map key and is never dereferenced, so this also works while the
    // item is in its destructor.
    const auto found = rows.find (item);

    if (found == rows.end())
        return;

    if (itemUnderMouse == found->second.get())
        itemUnderMouse = nullptr;

    if (isMouseDraggingIn (*found->second))
        owner.hideDragHighlight();

    rows.erase (found);
}

void ZTreeView::ContentComponent::removeAllRows()
{
    // Cleared first because it points into rows. rowDraggingWithoutScroll needs no such care: a
    // SafePointer turns null when its component is deleted.
    itemUnderMouse = nullptr;
    rows.clear();
}

std::vector<ZTreeViewItem*> ZTreeView::ContentComponent::getVisibleItems() const
{
    std::vector<ZTreeViewItem*> visible;
    auto* root = owner.rootItem;

    if (root == nullptr)
        return visible;

    // Scrolling moves this component up inside its parent: with getY() at -300 and a parent 200
    // high, the content from 300 to 500 is visible.
    const auto visibleTop = -getY();
    const auto visibleBottom = visibleTop + getParentHeight();

    auto* first = firstRowAtOrBelow (*root, visibleTop, owner.rootItemVisible);

    if (first == nullptr)
        return visible;

    // firstRowAtOrBelow() passes over a row cut by the top edge, so that row is picked up here as
    // the nearest of the two. They are gathered upwards and reversed below to restore display
    // order.
    std::vector<ZTreeViewItem*> before;

    for (auto* row = previousRow (first, owner); row != nullptr && before.size() < 2;
         row = previousRow (row, owner))
        before.push_back (row);

    visible.assign (before.rbegin(), before.rend());

    auto* row = first;

    for (; row != nullptr && row->getItemPosition (false).getY() < visibleBottom; row = nextRow (row))
        visible.push_back (row);

    // The row that reaches past the bottom edge, and two more.
    for (int extra = 0; row != nullptr && extra < 3; ++extra, row = nextRow (row))
        visible.push_back (row);

    return visible;
}

void ZTreeView::ContentComponent::updateComponents()
{
    std::set<const ZTreeViewItem*> keep;

    for (auto* item : getVisibleItems())
    {
        keep.insert (item);

        if (rows.find (item) == rows.end())
        {
            auto row = std::make_unique<ItemComponent> (*item);
            addAndMakeVisible (*row);
            // Makes the row report its mouse events here; the flag decides whether events of
            // components nested in the row come too.
            row->addMouseListener (this, item->customComponentUsesTreeViewMouseHandler());
            rows.emplace (item, std::move (row));
        }
    }

    for (auto it = rows.begin(); it != rows.end();)
    {
        // Deleting the component that the mouse is dragging in would cut off its drag events, so
        // it stays until an update after the drag.
        if (keep.count (it->first) == 0 && !isMouseDraggingIn (*it->second))
        {
            if (itemUnderMouse == it->second.get())
                itemUnderMouse = nullptr;

            it = rows.erase (it);
        }
        else
        {
            ++it;
        }
    }

    // Also moves a row that was kept only for its drag. The height is that of one row, since the
    // item's position spans its open sub-items.
    for (auto& [item, row] : rows)
        row->setBounds (0, item->getItemPosition (false).getY(), getWidth(), item->itemHeight);
}

//==============================================================================
void ZTreeView::ContentComponent::mouseDown (const juce::MouseEvent& event)
{
    const auto e = event.getEventRelativeTo (this);
    updateItemUnderMouse (e);

    // What the previous press left behind ends here, including the viewport flag set by
    // startDragOfItem(), which mouseUp() does not touch.
    isDragging = false;
    releaseDraggedRow();
    needSelectionOnMouseUp = false;

    if (!isEnabled())
        return;

    auto* row = getItemComponentAt (e.getPosition());

    if (row == nullptr)
        return;

    auto& item = row->getRepresentedItem();
    const auto position = item.getItemPosition (false);

    // With the label at 40 and an indent of 20, a press at 20 to 39 toggles the item and one at 0
    // to 19 does nothing; neither selects the item or calls itemClicked().
    if (e.x < position.getX() && owner.openCloseButtonsVisible)
    {
        // Left of the label: the open/close button, one indent wide; further left nothing.
        if (e.x >= position.getX() - owner.getIndentSize())
            item.setOpen (!item.isOpen());

        return;
    }

    // With multi-selection, a press on an item already selected only sets a flag here; mouseUp()
    // applies the modifiers, and only if the press ended as a click.
    if (!owner.isMultiSelectEnabled())
        item.setSelected (true, true);
    else if (item.isSelected())
        needSelectionOnMouseUp = !e.mods.isPopupMenu();
    else
        selectBasedOnModifiers (item, e.mods);

    // The item gets coordinates relative to its own area: a press at (55, 110) on an item at (40,
    // 100) arrives as (15, 10).
    if (e.x >= position.getX())
        item.itemClicked (e.withNewPosition (e.position - position.getPosition().toFloat()));
}

void ZTreeView::ContentComponent::mouseUp (const juce::MouseEvent& event)
{
    const auto e = event.getEventRelativeTo (this);
    updateItemUnderMouse (e);

    if (isEnabled() && needSelectionOnMouseUp && e.mouseWasClicked())
        if (auto* row = getItemComponentAt (e.getPosition()))
            selectBasedOnModifiers (row->getRepresentedItem(), e.mods);
}

void ZTreeView::ContentComponent::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto e = event.getEventRelativeTo (this);

    // A third quick click arrives as another double click; passing it on would toggle the item
    // straight back.
    if (!isEnabled() || e.getNumberOfClicks() == 3)
        return;

    if (auto* row = getItemComponentAt (e.getPosition()))
    {
        auto& item = row->getRepresentedItem();
        const auto position = item.getItemPosition (false);

        if (e.x >= position.getX() || !owner.openCloseButtonsVisible)
            item.itemDoubleClicked (e.withNewPosition (e.position - position.getPosition().toFloat()));
    }
}

void ZTreeView::ContentComponent::mouseDrag (const juce::MouseEvent& event)
{
    const auto e = event.getEventRelativeTo (this);

    if (!isEnabled() || isDragging || e.mouseWasClicked() || e.getDistanceFromDragStart() < 5 ||
        e.mods.isPopupMenu())
        return;

    // Set before the position is checked, so each press gets one attempt: a drag begun left of the
    // label is not tried again as the mouse moves on.
    isDragging = true;

    if (auto* row = getItemComponentAt (e.getMouseDownPosition()))
        if (e.getMouseDownX() >= row->getRepresentedItem().getItemPosition (false).getX())
            startDragOfItem (*row, e);
}

void ZTreeView::ContentComponent::startDragOfItem (ItemComponent& row, const juce::MouseEvent& e)
{
    auto& item = row.getRepresentedItem();
    const auto description = item.getDragSourceDescription();

    // A void or empty description marks an item that cannot be dragged.
    if (description.isVoid() || (description.isString() && description.toString().isEmpty()))
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    // Dragging needs a DragAndDropContainer above the tree (the browser is one).
    jassert (container != nullptr);

    if (container == nullptr)
        return;

    auto area = item.getItemPosition (false);
    area.setHeight (item.itemHeight);

    constexpr auto imageScale = 2.0f;
    // Rendered at twice the needed resolution; ScaledImage brings it back to size, so a 200 x 20
    // row at scale 1 becomes 400 x 40 pixels shown as 200 x 20.
    auto image =
        createComponentSnapshot (area, true, getApproximateScaleFactorForComponent (&row) * imageScale);
    image.multiplyAllAlphas (0.6f);

    // Keeps the image where the row was grabbed: a row at (40, 100) with the mouse at (55, 110)
    // gives an offset of (-15, -10).
    auto imageOffset = area.getPosition() - e.getPosition();
    container->startDragging (description, &owner, juce::ScaledImage (image, imageScale), true, &imageOffset,
                              &e.source);

    row.setViewportIgnoreDragFlag (true);
    rowDraggingWithoutScroll = &row;
}

void ZTreeView::ContentComponent::mouseMove (const juce::MouseEvent& event)
{
    updateItemUnderMouse (event.getEventRelativeTo (this));
}

void ZTreeView::ContentComponent::mouseExit (const juce::MouseEvent& event)
{
    updateItemUnderMouse (event.getEventRelativeTo (this));
}

void ZTreeView::ContentComponent::releaseDraggedRow()
{
    if (rowDraggingWithoutScroll != nullptr)
        rowDraggingWithoutScroll->setViewportIgnoreDragFlag (false);

    rowDraggingWithoutScroll = nullptr;
}

bool ZTreeView::ContentComponent::isMouseDraggingIn (const juce::Component& component)
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging())
            if (auto* underMouse = source.getComponentUnderMouse())
                return underMouse == &component || component.isParentOf (underMouse);

    return false;
}

void ZTreeView::ContentComponent::updateItemUnderMouse (const juce::MouseEvent& e)
{
    if (!owner.openCloseButtonsVisible)
        return;

    ItemComponent* overButton = nullptr;

    if (auto* row = getItemComponentAt (e.getPosition()))
    {
        auto& item = row->getRepresentedItem();

        // An item without sub-items has no open/close button to highlight.
        if (item.mightContainSubItems())
        {
            const auto labelX = item.getItemPosition (false).getX();

            if (labelX - owner.getIndentSize() <= e.x && e.x < labelX)
                overButton = row;
        }
    }

    if (itemUnderMouse == overButton)
        return;

    if (itemUnderMouse != nullptr)
        itemUnderMouse->setMouseIsOverButton (false);

    if (overButton != nullptr)
        overButton->setMouseIsOverButton (true);

    itemUnderMouse = overButton;
}

void ZTreeView::ContentComponent::selectBasedOnModifiers (ZTreeViewItem& item, juce::ModifierKeys modifiers)
{
    auto* firstSelected = owner.getSelectedItem (0);

    if (modifiers.isShiftDown() && firstSelected != nullptr)
    {
        auto* lastSelected = owner.getSelectedItem (owner.getNumSelectedItems() - 1);

        if (lastSelected == nullptr)
            return;

        auto rowStart = firstSelected->getRowNumberInTree();
        auto rowEnd = lastSelected->getRowNumberInTree();

        if (rowStart > rowEnd)
            std::swap (rowStart, rowEnd);

        // The range runs from the clicked row to one end of the selection. With rows 3 to 7 as the
        // ends, a click on 10 selects 7 to 10 and a click on 1 selects 1 to 3; rows already
        // selected stay so.
        auto ourRow = item.getRowNumberInTree();
        auto otherEnd = ourRow < rowEnd ? rowStart : rowEnd;

        if (ourRow > otherEnd)
            std::swap (ourRow, otherEnd);

        for (int i = ourRow; i <= otherEnd; ++i)
            if (auto* rowItem = owner.getItemOnRow (i))
                rowItem->setSelected (true, false);

        return;
    }

    // Command toggles this item and leaves the others alone; without it the item becomes the only
    // one selected.
    const auto command = modifiers.isCommandDown();
    item.setSelected (!command || !item.isSelected(), !command);
}

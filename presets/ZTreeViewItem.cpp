/*
 * Implements one folder of the tree with its sub-items, openness, selection, layout and painting.
 * Opening an item scans its folder on disk and builds a sub-item for each sub-folder that may be
 * shown, so the hierarchy grows only where it is opened. Items of one tree share the owner view
 * that setOwnerView() passes down, and structural changes reach it through treeHasChanged().
 * updatePositions() stores the coordinates that getItemPosition() hands out, so these are current
 * only after a layout. The selection callback is handed on to the sub-items that a scan creates.
 */
#include "presets/ZTreeViewItem.h"

#include "platform/PlatformShell.h"
#include "presets/NaturalCompare.h"
#include "presets/PresetTexts.h"
#include "presets/ZTreeView.h"
#include "presets/ZTreeViewport.h"
#include "theme/PhosphorTheme.h"

#include <algorithm>
#include <atomic>

namespace
{
const juce::Colour greyWithoutTheme{ 0xffd3d3d3 };
constexpr juce::uint8 selectionAlpha = 0x59;
constexpr juce::uint8 selectionAlphaWithoutTheme = 0x80;
constexpr juce::uint8 labelLineAlpha = 0x66;

int nextUid()
{
    // Atomic, so items made on different threads still get distinct numbers, counted from 0.
    static std::atomic<int> counter{ 0 };
    return counter++;
}

// Sub-folders shown in the tree: visible (no leading dot, not hidden) and real folders.
// Linked folders are left out: a link to a parent would make the hierarchy endless.
bool isShownSubFolder (const juce::File& child)
{
    return !child.getFileName().startsWithChar ('.') && !PlatformShell::isHidden (child) &&
           !child.isSymbolicLink();
}

bool folderHasSubFolders (const juce::File& folder)
{
    // Looks at direct children only and stops at the first that counts, which spares the full
    // listing that rescanFolder() makes.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
        if (isShownSubFolder (entry.getFile()))
            return true;

    return false;
}
} // namespace

ZTreeViewItem::ZTreeViewItem (const juce::File& folderToShow, SelectionCallback selectionCallback)
    : folder (folderToShow)
    , onSelected (std::move (selectionCallback))
    , uid (nextUid())
{
    toast.setMode (WarningInlinePanel::notice);
}

ZTreeViewItem::~ZTreeViewItem()
{
    if (ownerView != nullptr)
    {
        // The view is told while the item's members still exist. A root also has to be detached,
        // or the view would keep a pointer to a deleted item.
        ownerView->itemBeingDeleted (this);

        if (ownerView->getRootItem() == this)
            ownerView->setRootItem (nullptr);
    }
}

//==============================================================================
bool ZTreeViewItem::mightContainSubItems()
{
    // draw() asks this on its way to the open/close button, so the disk is read once and the
    // answer kept until rescanFolder() replaces it. A sub-folder created in between goes
    // unnoticed.
    if (subFolderCache == SubFolderCache::unknown)
        subFolderCache = folderHasSubFolders (folder) ? SubFolderCache::yes : SubFolderCache::no;

    return subFolderCache == SubFolderCache::yes;
}

juce::String ZTreeViewItem::getUniqueName() const
{
    return folder.getFullPathName();
}

void ZTreeViewItem::itemOpennessChanged (bool isNowOpen)
{
    // Closing keeps the sub-items in memory, but the next opening replaces them with new ones, so
    // openness and selection below this item do not survive closing and reopening.
    if (isNowOpen)
        rescanFolder();
}

void ZTreeViewItem::rescanFolder()
{
    // Earlier sub-items go first, the last one first, so that a rescan never shows a
    // folder twice.
    for (int i = subItems.size(); --i >= 0;)
        removeSubItem (i);

    juce::Array<juce::File> children;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
        if (isShownSubFolder (entry.getFile()))
            children.add (entry.getFile());

    subFolderCache = children.isEmpty() ? SubFolderCache::no : SubFolderCache::yes;

    // All of them were listed as folders a moment ago, so the natural order of their names
    // is the whole folder order; sorting before the items exist keeps every opened
    // sub-item's own scan in its final place.
    std::stable_sort (children.begin(), children.end(),
                      [] (const juce::File& a, const juce::File& b)
                      { return naturalCompare (a.getFileName(), b.getFileName()) < 0; });

    // addSubItem() takes ownership. In a view that opens items by default it also scans each new
    // item at once, so this call then descends through the whole folder hierarchy.
    for (const auto& child : children)
        addSubItem (new ZTreeViewItem (child, onSelected));

    if (ownerView != nullptr)
        ownerView->scheduleParentLayout();
}

int ZTreeViewItem::getItemWidth() const
{
    // A negative width stands for all the room right of the indent; getItemPosition() and draw()
    // work out the actual value.
    return itemWidth;
}

bool ZTreeViewItem::canBeSelected() const
{
    return true;
}

std::unique_ptr<juce::Component> ZTreeViewItem::createItemComponent()
{
    return nullptr;
}

void ZTreeViewItem::paintItem (juce::Graphics& g, int width, int height)
{
    // Both the view and its theme may be absent; painting then uses no indent, the plain font and
    // white.
    auto* theme = ownerView != nullptr ? ownerView->getTheme() : nullptr;
    const auto indent = ownerView != nullptr ? ownerView->getIndentSize() : 0;

    const juce::Font font ((float) height * 0.8f);
    g.setFont (theme != nullptr ? theme->forUserText (font) : font);

    const auto colour = theme != nullptr ? theme->colourAt (0.85f) : juce::Colours::white;
    const auto lineX = (float) (int) ((float) indent * 0.5f);
    g.setColour (colour.withAlpha (labelLineAlpha));
    g.drawLine (lineX, 0.0f, lineX, (float) height);

    const auto label = isPresetsRoot ? PresetTexts::presetsNode : folder.getFileName();
    g.setColour (colour);
    g.drawText (label, juce::Rectangle<int> (indent + 5, 0, juce::jmax (width, 0), height),
                juce::Justification::centredLeft, true);
}

void ZTreeViewItem::paintOpenCloseButton (juce::Graphics& g, const juce::Rectangle<float>& area,
                                          juce::Colour backgroundColour, bool isMouseOver)
{
    if (ownerView != nullptr)
        ownerView->getLookAndFeel().drawTreeviewPlusMinusBox (g, area, backgroundColour, isOpen(),
                                                              isMouseOver);
}

void ZTreeViewItem::paintHorizontalConnectingLine (juce::Graphics& g, const juce::Line<float>& line)
{
    // Relies on being called from draw(), which returns early when there is no owner view.
    g.setColour (ownerView->findColour (juce::TreeView::linesColourId));
    g.drawLine (line);
}

void ZTreeViewItem::paintVerticalConnectingLine (juce::Graphics& g, const juce::Line<float>& line)
{
    g.setColour (ownerView->findColour (juce::TreeView::linesColourId));
    g.drawLine (line);
}

bool ZTreeViewItem::customComponentUsesTreeViewMouseHandler() const
{
    return false;
}

void ZTreeViewItem::itemClicked (const juce::MouseEvent&)
{
    if (parentItem != nullptr)
    {
        // The siblings include this item, so one that is clicked again is deselected first;
        // setSelected() below then sees a change and reports it.
        for (auto* sibling : parentItem->subItems)
            if (sibling->isSelected())
                sibling->setSelected (false, false);
    }
    else
    {
        getTopLevelItem()->deselectAllRecursively (nullptr);
    }

    setSelected (true, true);

    if (onSelected)
        onSelected (folder);
}

void ZTreeViewItem::itemDoubleClicked (const juce::MouseEvent&)
{
    if (mightContainSubItems())
        setOpen (!isOpen());
}

void ZTreeViewItem::itemSelectionChanged (bool isNowSelected)
{
    // Deselecting stays silent, so the callback hears only of folders that become selected.
    if (isNowSelected && onSelected)
        onSelected (folder);
}

void ZTreeViewItem::ownerViewChanged (ZTreeView*) {}

juce::String ZTreeViewItem::getTooltip()
{
    return {};
}

juce::String ZTreeViewItem::getAccessibilityName()
{
    const auto tooltip = getTooltip();

    if (tooltip.isNotEmpty())
        return tooltip;

    return "Level " + juce::String (getItemDepth()) + " row " + juce::String (getIndexInParent());
}

//==============================================================================
bool ZTreeViewItem::isOpen() const noexcept
{
    // An item left on the default follows the view's setting and counts as closed while it has no
    // view.
    if (openness == Openness::opennessDefault)
        return ownerView != nullptr && ownerView->areItemsOpenByDefault();

    return openness == Openness::opennessOpen;
}

void ZTreeViewItem::setOpen (bool shouldBeOpen)
{
    // Compares the effect, not the stored value: opening an item that is already open by default
    // leaves it on the default, so it keeps following the view.
    if (isOpen() != shouldBeOpen)
        setOpenness (shouldBeOpen ? Openness::opennessOpen : Openness::opennessClosed);
}

void ZTreeViewItem::setOpenness (Openness newOpenness)
{
    // isOpen() is read on both sides of the assignment because the default can mean either state.
    // Going from open by default to explicitly open therefore triggers neither a layout nor a
    // scan.
    const auto wasOpen = isOpen();
    openness = newOpenness;
    const auto nowOpen = isOpen();

    if (nowOpen != wasOpen)
    {
        treeHasChanged();
        itemOpennessChanged (nowOpen);
    }
}

void ZTreeViewItem::restoreToDefaultOpenness()
{
    setOpenness (Openness::opennessDefault);
}

bool ZTreeViewItem::isFullyOpen() const noexcept
{
    if (!isOpen())
        return false;

    // An open item without sub-items counts as fully open, since all_of is true for an empty
    // range.
    return std::all_of (subItems.begin(), subItems.end(),
                        [] (const ZTreeViewItem* i) { return i->isFullyOpen(); });
}

void ZTreeViewItem::setSelected (bool shouldBeSelected, bool deselectOtherItemsFirst)
{
    // Only selecting can be refused; deselecting goes ahead for items that cannot be selected.
    if (shouldBeSelected && !canBeSelected())
        return;

    // Comes before the test for a change, so selecting an item that is already selected still
    // clears the others.
    if (deselectOtherItemsFirst)
        getTopLevelItem()->deselectAllRecursively (this);

    if (shouldBeSelected == selected)
        return;

    selected = shouldBeSelected;

    if (ownerView != nullptr)
    {
        ownerView->repaint();

        // Rows exist only near the visible area, so an item scrolled far away is selected without
        // taking the focus.
        if (selected)
            if (auto* row = ownerView->getItemComponent (this))
                if (auto* handler = row->getAccessibilityHandler())
                    handler->grabFocus();

        if (auto* handler = ownerView->getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::rowSelectionChanged);
    }

    // Called last, when the flag is set and the view has been told, so an override sees the
    // finished state.
    itemSelectionChanged (shouldBeSelected);
}

void ZTreeViewItem::deselectAllRecursively (ZTreeViewItem* itemToIgnore)
{
    // Passing false as the second argument matters: true would start another sweep from the top
    // level for each item visited. Sub-items of closed items are cleared too.
    if (this != itemToIgnore)
        setSelected (false, false);

    for (auto* i : subItems)
        i->deselectAllRecursively (itemToIgnore);
}

void ZTreeViewItem::addSubItem (ZTreeViewItem* newItem, int insertPosition)
{
    if (newItem == nullptr)
        return;

    // Parent and owner are set before the insertion and the openness test below, because an item
    // on default openness needs its view to know whether it is open.
    newItem->parentItem = this;
    newItem->setOwnerView (ownerView);
    newItem->y = 0;
    newItem->totalHeight = 0;
    newItem->itemWidth = newItem->getItemWidth();
    newItem->totalWidth = 0;

    // A JUCE array appends when the position is negative or past the end.
    subItems.insert (insertPosition, newItem);
    treeHasChanged();

    // An item that is open by default has not passed through setOpenness(), so its first scan has
    // to be started here.
    if (newItem->isOpen())
        newItem->itemOpennessChanged (true);
}

void ZTreeViewItem::removeSubItem (int index)
{
    // An index out of range gives null and is ignored. The parent link is cut before the deletion,
    // so nothing run by the child's destructor can climb into this item.
    if (auto* child = subItems[index])
    {
        child->parentItem = nullptr;
        subItems.remove (index, true);
        treeHasChanged();
    }
}

void ZTreeViewItem::clearSubItems()
{
    if (subItems.isEmpty())
        return;

    // Going backwards keeps the remaining indexes valid. The view is told once at the end, not
    // once per item as removeSubItem() would.
    for (int i = subItems.size(); --i >= 0;)
    {
        subItems.getUnchecked (i)->parentItem = nullptr;
        subItems.remove (i, true);
    }

    treeHasChanged();
}

int ZTreeViewItem::getIndexInParent() const noexcept
{
    return parentItem != nullptr ? parentItem->subItems.indexOf (this) : 0;
}

bool ZTreeViewItem::isLastOfSiblings() const noexcept
{
    return parentItem == nullptr || parentItem->subItems.getLast() == this;
}

ZTreeViewItem* ZTreeViewItem::getTopLevelItem() noexcept
{
    auto* item = this;

    while (item->parentItem != nullptr)
        item = item->parentItem;

    return item;
}

int ZTreeViewItem::getItemDepth() const noexcept
{
    if (ownerView == nullptr)
        return 0;

    // Starting at -1 for a hidden root puts its direct sub-items at depth 0; draw() takes a
    // negative depth as the sign of a hidden root.
    auto depth = ownerView->isRootItemVisible() ? 0 : -1;

    for (auto* p = parentItem; p != nullptr; p = p->parentItem)
        ++depth;

    return depth;
}

int ZTreeViewItem::getRowNumberInTree() const noexcept
{
    if (parentItem == nullptr || ownerView == nullptr)
        return 0;

    // An item in a closed parent has no row of its own and answers with its parent's number.
    if (!parentItem->isOpen())
        return parentItem->getRowNumberInTree();

    // Counts the parent's row and all rows of earlier siblings: with the parent on row 4 and a
    // first sub-item that fills 3 rows, the second sub-item is on row 8.
    auto row = 1 + parentItem->getRowNumberInTree();

    for (auto* sibling : parentItem->subItems)
    {
        if (sibling == this)
            break;

        row += sibling->getNumRows();
    }

    // A hidden root takes up no row. The correction applies to its direct sub-items only, as
    // deeper items build on numbers that already contain it.
    if (parentItem->parentItem == nullptr && !ownerView->isRootItemVisible())
        --row;

    return row;
}

int ZTreeViewItem::getNumRows() const noexcept
{
    auto rows = 1;

    if (isOpen())
        for (auto* i : subItems)
            rows += i->getNumRows();

    return rows;
}

ZTreeViewItem* ZTreeViewItem::getItemOnRow (int index) noexcept
{
    if (index == 0)
        return this;

    if (index < 0 || !isOpen())
        return nullptr;

    // Row 0 is this item, so the rest is shared out among the sub-items. With sub-items of 3 rows
    // and 1 row, index 4 becomes 3, skips the first sub-item and ends as row 0 of the second.
    --index;

    for (auto* i : subItems)
    {
        const auto rows = i->getNumRows();

        if (index < rows)
            return i->getItemOnRow (index);

        index -= rows;
    }

    return nullptr;
}

juce::Rectangle<int> ZTreeViewItem::getItemPosition (bool relativeToTreeViewTopLeft) const noexcept
{
    const auto indentX = getIndentX();
    auto width = itemWidth;

    if (ownerView != nullptr && width < 0)
        width = ownerView->getViewport()->getViewWidth() - indentX;

    // The height includes open sub-items; code that wants the single row uses itemHeight instead.
    // The coordinates are those of the scrolled content unless the flag asks for the view's.
    juce::Rectangle<int> area (indentX, y, juce::jmax (0, width), totalHeight);

    if (relativeToTreeViewTopLeft && ownerView != nullptr)
        area -= ownerView->getViewport()->getViewPosition();

    return area;
}

int ZTreeViewItem::getIndentX() const noexcept
{
    if (ownerView == nullptr)
        return 0;

    // With an indent of 20 and buttons shown, a visible root's label starts at 20 and its
    // sub-items' labels at 40. Hiding the root moves the sub-items to 20; hiding the buttons takes
    // off one more level.
    auto levels = ownerView->isRootItemVisible() ? 1 : 0;

    if (!ownerView->areOpenCloseButtonsVisible())
        --levels;

    for (auto* p = parentItem; p != nullptr; p = p->parentItem)
        ++levels;

    return levels * ownerView->getIndentSize();
}

void ZTreeViewItem::treeHasChanged() const noexcept
{
    if (ownerView != nullptr)
        ownerView->updateVisibleItems();
}

void ZTreeViewItem::repaintItem() const
{
    if (ownerView != nullptr && areAllParentsOpen())
        if (auto* row = ownerView->getItemComponent (this))
            row->repaint();
}

bool ZTreeViewItem::areAllParentsOpen() const noexcept
{
    for (auto* p = parentItem; p != nullptr; p = p->parentItem)
        if (!p->isOpen())
            return false;

    return true;
}

ZTreeViewItem* ZTreeViewItem::findFolderItem (const juce::String& folderPath)
{
    if (folder.getFullPathName() == folderPath)
        return this;

    // Sub-items exist only after a scan, so the search opens each item that does not match before
    // looking inside it. These items stay open afterwards, whether or not the folder is found.
    if (!isOpen())
        setOpen (true);

    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* found = getSubItem (i)->findFolderItem (folderPath))
            return found;

    return nullptr;
}

void ZTreeViewItem::reveal()
{
    // Opens this item but not its ancestors; an item obtained from findFolderItem() already has
    // them open.
    setOpen (true);
    setSelected (true, true);

    if (ownerView != nullptr)
        ownerView->scrollToKeepItemVisible (this);
}

void ZTreeViewItem::setLinesDrawnForSubItems (bool shouldDrawLines) noexcept
{
    drawLinesInside = shouldDrawLines;
    drawLinesSet = true;
}

bool ZTreeViewItem::areLinesDrawn() const noexcept
{
    // An item that never called setLinesDrawnForSubItems() draws no lines.
    return drawLinesSet && drawLinesInside;
}

//==============================================================================
void ZTreeViewItem::setOwnerView (ZTreeView* newOwner) noexcept
{
    // Stops without visiting the sub-items, relying on them to have the same owner, which
    // addSubItem() sees to.
    if (ownerView == newOwner)
        return;

    ownerView = newOwner;

    for (auto* i : subItems)
        i->setOwnerView (newOwner);

    ownerViewChanged (newOwner);
}

void ZTreeViewItem::updatePositions (int newY)
{
    y = newY;
    totalHeight = itemHeight;
    itemWidth = getItemWidth();
    totalWidth = juce::jmax (itemWidth, 0);

    // Sub-items of a closed item keep their previous coordinates, so these mean nothing until the
    // item is open and laid out again.
    if (!isOpen())
        return;

    auto nextY = newY + totalHeight;

    // Each sub-item starts where the block before it ends. With rows 20 high, an item at 100 with
    // two closed sub-items places them at 120 and 140 and gets a total height of 60.
    for (auto* i : subItems)
    {
        i->updatePositions (nextY);
        nextY += i->totalHeight;
        totalHeight += i->totalHeight;
        totalWidth = juce::jmax (totalWidth, i->totalWidth);
    }
}

const ZTreeViewItem* ZTreeViewItem::getDeepestOpenParentItem() const noexcept
{
    // Later matches overwrite earlier ones, so the closed ancestor nearest the root wins:
    // everything below that one is out of sight. With all ancestors open the result is the item
    // itself.
    auto* result = this;

    for (auto* p = parentItem; p != nullptr; p = p->parentItem)
        if (!p->isOpen())
            result = p;

    return result;
}

int ZTreeViewItem::countSelectedItemsRecursively (int depth) const noexcept
{
    auto total = selected ? 1 : 0;

    // Depth 0 counts this item alone and 1 adds its direct sub-items; a negative depth never
    // reaches 0 on its way down and so counts the whole branch.
    if (depth != 0)
        for (auto* i : subItems)
            total += i->countSelectedItemsRecursively (depth - 1);

    return total;
}

ZTreeViewItem* ZTreeViewItem::getSelectedItemWithIndex (int index) noexcept
{
    if (selected)
    {
        if (index == 0)
            return this;

        --index;
    }

    for (auto* i : subItems)
    {
        if (index < 0)
            break;

        if (auto* found = i->getSelectedItemWithIndex (index))
            return found;

        // Skips what the branch just searched contains: looking for index 3 after a branch with 2
        // selected items goes on with index 1 in the next sibling.
        index -= i->countSelectedItemsRecursively (-1);
    }

    return nullptr;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> ZTreeViewItem::getOpennessState() const
{
    return getOpennessState (true);
}

std::unique_ptr<juce::XmlElement> ZTreeViewItem::getOpennessState (bool canReturnNull) const
{
    const auto name = getUniqueName();

    // Openness is remembered by unique names; an item without one cannot be found again.
    jassert (name.isNotEmpty());

    if (name.isEmpty())
        return {};

    std::unique_ptr<juce::XmlElement> element;
    const auto opensByDefault = ownerView != nullptr && ownerView->areItemsOpenByDefault();

    if (isOpen())
    {
        // Null stands for a state equal to the default, so the parent leaves this child out and
        // restoreOpennessState() later returns it to the default.
        if (canReturnNull && opensByDefault && isFullyOpen())
            return {};

        element = std::make_unique<juce::XmlElement> ("OPEN");

        for (auto* i : subItems)
            if (auto child = i->getOpennessState (true))
                element->addChildElement (child.release());
    }
    else
    {
        // Without a view the default is unknown, so a closed item is then written out explicitly.
        if (canReturnNull && ownerView != nullptr && !opensByDefault)
            return {};

        element = std::make_unique<juce::XmlElement> ("CLOSED");
    }

    element->setAttribute ("id", name);
    return element;
}

void ZTreeViewItem::restoreOpennessState (const juce::XmlElement& xml)
{
    if (xml.hasTagName ("CLOSED"))
    {
        setOpen (false);
        return;
    }

    if (!xml.hasTagName ("OPEN"))
        return;

    // Has to come before the sub-items are read, as opening a closed item rebuilds them from disk.
    setOpen (true);

    juce::Array<ZTreeViewItem*> unmentioned;
    unmentioned.addArray (subItems);

    for (auto* childState : xml.getChildIterator())
    {
        const auto id = childState->getStringAttribute ("id");

        for (int i = 0; i < unmentioned.size(); ++i)
        {
            // Matching goes by full path, so a folder that has vanished since the state was saved
            // is skipped. Each match is taken off the list, which leaves the unmentioned ones for
            // the loop below.
            if (unmentioned.getUnchecked (i)->getUniqueName() == id)
            {
                unmentioned.getUnchecked (i)->restoreOpennessState (*childState);
                unmentioned.remove (i);
                break;
            }
        }
    }

    for (auto* i : unmentioned)
        i->restoreToDefaultOpenness();
}

ZTreeViewItem::OpennessRestorer::OpennessRestorer (ZTreeViewItem& itemToRestore)
    : item (itemToRestore)
    , oldState (itemToRestore.getOpennessState())
{
}

ZTreeViewItem::OpennessRestorer::~OpennessRestorer()
{
    // A null state means the item was at its default when captured, and then nothing is restored.
    if (oldState != nullptr)
        item.restoreOpennessState (*oldState);
}

//==============================================================================
void ZTreeViewItem::draw (juce::Graphics& g, int rowWidth, bool isMouseOverButton)
{
    if (ownerView == nullptr)
        return;

    const auto indent = getIndentX();

    if (selected)
    {
        auto* theme = ownerView->getTheme();
        const auto fill = theme != nullptr ? theme->colourAt (0.7f).withAlpha (selectionAlpha)
                                           : greyWithoutTheme.withAlpha (selectionAlphaWithoutTheme);
        g.setColour (fill);
        g.fillRect (0, 0, rowWidth, itemHeight);
    }

    {
        // Item painting has its origin at the label. The saved state ends with this block, so the
        // lines and the button below are drawn in row coordinates again, free of the reduced clip.
        juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (indent, 0);

        if (g.reduceClipRegion (0, 0, rowWidth, itemHeight))
            paintItem (g, itemWidth >= 0 ? itemWidth : rowWidth - indent, itemHeight);
    }

    const auto depth = getItemDepth();

    if (depth < 0 || !ownerView->areOpenCloseButtonsVisible())
        return;

    const auto indentWidth = (float) ownerView->getIndentSize();
    const auto rowHeight = (float) itemHeight;

    // Connecting lines, only where an item asked for them.
    auto x = ((float) depth + 0.5f) * indentWidth;
    // x is the middle of this item's button column: depth 2 with an indent of 20 gives 50, and the
    // horizontal line runs from there to 60.
    const auto parentLinesDrawn = parentItem != nullptr && parentItem->areLinesDrawn();

    // The vertical line stops halfway down at the last sibling, since nothing below it needs
    // connecting.
    if (parentLinesDrawn)
        paintVerticalConnectingLine (g, { x, 0.0f, x, isLastOfSiblings() ? rowHeight * 0.5f : rowHeight });

    if (parentLinesDrawn || (parentItem == nullptr && areLinesDrawn()))
        paintHorizontalConnectingLine (g, { x, rowHeight * 0.5f, x + indentWidth * 0.5f, rowHeight * 0.5f });

    auto levels = depth;

    // Continues the ancestors' lines through this row, one column to the left per level. Counting
    // down from the depth ends the walk before a hidden root, which has no column.
    for (auto* p = parentItem; p != nullptr && --levels >= 0; p = p->parentItem)
    {
        x -= indentWidth;

        // An ancestor's line passes through only if that ancestor has siblings further down.
        if (p->parentItem != nullptr && p->parentItem->areLinesDrawn() && !p->isLastOfSiblings())
            p->paintVerticalConnectingLine (g, { x, 0.0f, x, rowHeight });
    }

    if (mightContainSubItems())
    {
        auto background = ownerView->findColour (juce::TreeView::backgroundColourId);
        paintOpenCloseButton (g, { (float) depth * indentWidth, 0.0f, indentWidth, rowHeight },
                              background.isTransparent() ? juce::Colours::white : background,
                              isMouseOverButton);
    }
}

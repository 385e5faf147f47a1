/*
 * Moves the rows with each scroll at once and leaves layout to an asynchronous pass that many
 * requests can share. Scrolling and recalculatePositions each set their own flag and trigger the
 * update; handleAsyncUpdate takes both flags, first telling accessibility clients of a new
 * structure, then placing the items and sizing the content.
 */
#include "presets/ZTreeViewport.h"

#include "presets/ZTreeViewContentComponent.h"

ZTreeView::ZTreeViewport::ZTreeViewport (ZTreeView& treeView)
    : owner (treeView)
{
}

ZTreeView::ZTreeViewport::~ZTreeViewport() = default;

void ZTreeView::ZTreeViewport::visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea)
{
    // lastX starts at -1, so a first call with x = 0 counts as sideways and takes the resized()
    // path.
    const auto scrolledSideways = newVisibleArea.getX() != lastX;
    lastX = newVisibleArea.getX();
    updateComponents (scrolledSideways);

    structureChanged = true;
    triggerAsyncUpdate();
}

bool ZTreeView::ZTreeViewport::keyPressed (const juce::KeyPress& key)
{
    if (auto* tree = getParentComponent())
        if (tree->keyPressed (key))
            return true;

    return juce::Viewport::keyPressed (key);
}

ZTreeView::ContentComponent* ZTreeView::ZTreeViewport::getContentComp() const noexcept
{
    return static_cast<ContentComponent*> (getViewedComponent());
}

void ZTreeView::ZTreeViewport::recalculatePositions (bool async)
{
    needsRecalculating = true;

    if (async)
        triggerAsyncUpdate();
    else
        flushPendingLayout();
}

void ZTreeView::ZTreeViewport::flushPendingLayout()
{
    // Drops the queued call, as the direct one below does its work.
    if (isUpdatePending())
        cancelPendingUpdate();

    handleAsyncUpdate();
}

std::unique_ptr<juce::AccessibilityHandler> ZTreeView::ZTreeViewport::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler (*this);
}

void ZTreeView::ZTreeViewport::handleAsyncUpdate()
{
    if (std::exchange (structureChanged, false))
        if (auto* handler = owner.getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::structureChanged);

    // The flag is cleared before the work, so a request made during the layout stays set for
    // another pass.
    if (!std::exchange (needsRecalculating, false))
        return;

    if (auto* root = owner.rootItem)
    {
        // A hidden root is placed one row above the top: with itemHeight 20 and totalHeight 220,
        // startY is -20 and the content 200 high.
        const auto startY = owner.rootItemVisible ? 0 : -root->itemHeight;
        root->updatePositions (startY);
        getViewedComponent()->setSize (juce::jmax (getMaximumVisibleWidth(), root->totalWidth + 50),
                                       root->totalHeight + startY);
    }
    else
    {
        getViewedComponent()->setSize (0, 0);
    }

    updateComponents (false);
}

void ZTreeView::ZTreeViewport::updateComponents (bool triggerResize)
{
    if (auto* content = getContentComp())
    {
        if (triggerResize)
            content->resized();
        else
            content->updateComponents();
    }

    repaint();
}

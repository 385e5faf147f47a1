/*
 * Drops and drags at chosen pixels of a small tree, to check which item the tree picks as
 * receiver, at which insert index, and when its drag highlight shows. The fixture builds the tree
 * from probe items that share one log. A drop goes from a point through the tree to an item, which
 * writes its name and the index into that log, where the test reads them back. Tests steer the
 * choice by switching an item's interest off.
 */
#include "presets/ZTreeView.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// An item that records what is dropped on it and takes drops only while it is interested.
struct ProbeItem : ZTreeViewItem
{
    ProbeItem (juce::String itemName, std::vector<std::pair<juce::String, int>>& dropLog)
        : ZTreeViewItem (juce::File(), {})
        , name (std::move (itemName))
        , drops (dropLog)
    {
    }

    // Follows the real children, so X, Z, Y1 and Y2 count as leaves and Y as a folder.
    bool mightContainSubItems() override { return getNumSubItems() > 0; }
    juce::String getUniqueName() const override { return name; }
    void itemOpennessChanged (bool) override {}
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails&) override
    {
        return interested;
    }
    bool isInterestedInFileDrag (const juce::StringArray&) override { return interested; }
    void itemDropped (const juce::DragAndDropTarget::SourceDetails&, int index) override
    {
        drops.push_back ({ name, index });
    }
    void filesDropped (const juce::StringArray&, int index) override
    {
        // The suffix tells a file drop from an item drop in the shared log.
        drops.push_back ({ name + " files", index });
    }

    juce::String name;
    bool interested = true;
    std::vector<std::pair<juce::String, int>>& drops;
};

// Rows of 20 pixels, indent 8, the root hidden:
//   X   y 0   x 8     (leaf)
//   Y   y 20  x 8     (open: Y1, Y2)
//   Y1  y 40  x 16
//   Y2  y 60  x 16
//   Z   y 80  x 8
struct DropTree : ::testing::Test
{
    DropTree()
    {
        // Y gets no call of its own to open it, and the rows of Y1 and Y2 exist only while it is
        // open.
        tree.setDefaultOpenness (true);
        // The five rows end at y 100, which leaves room inside the tree for a drop below them,
        // such as y 150.
        tree.setSize (200, 200);
        root = std::make_unique<ProbeItem> ("root", drops);
        x = add (*root, "X");
        y = add (*root, "Y");
        y1 = add (*y, "Y1");
        y2 = add (*y, "Y2");
        z = add (*root, "Z");
        tree.setRootItem (root.get());
        tree.setRootItemVisible (false);
        MessageLoop::runUntilIdle();
    }

    // Members go in reverse order, so the root dies before the tree; detaching it first keeps the
    // tree from holding a dead root.
    ~DropTree() override { tree.setRootItem (nullptr); }

    ProbeItem* add (ProbeItem& parent, const char* name)
    {
        // The parent takes the new item over; the fixture keeps a plain pointer. The order of the
        // calls sets the index among siblings.
        auto* item = new ProbeItem (name, drops);
        parent.addSubItem (item);
        return item;
    }

    juce::DragAndDropTarget::SourceDetails at (int px, int py)
    {
        return { juce::var ("probe"), &tree, { px, py } };
    }

    // Clears the log first, so the result belongs to this drop alone; "nothing" with -1 means that
    // no item took it.
    std::pair<juce::String, int> dropAt (int px, int py)
    {
        drops.clear();
        tree.itemDropped (at (px, py));
        return drops.empty() ? std::pair<juce::String, int> ("nothing", -1) : drops.front();
    }

    std::vector<std::pair<juce::String, int>> drops;
    ZTreeView tree;
    std::unique_ptr<ProbeItem> root;
    ProbeItem *x, *y, *y1, *y2, *z;
};
} // namespace

TEST_F (DropTree, TheQuarterRowRuleAndTheInsertIndex)
{
    struct Case
    {
        int px, py;
        const char* receiver;
        int index;
        const char* why;
    };

    // A quarter of a row is 5 pixels. X spans 0 to 20, so 4 is before it, 10 into it and 16 after
    // it. Y with its children spans 20 to 80, middle 50, so 30 is before Y, at root index 1. At y
    // 77, below Y2's last quarter line of 75, x decides: 50 is right of Y2's 16 and stays in Y, 10
    // is left of it and goes to the root.
    const Case cases[] = {
        { 50, 10, "X", 0, "middle half of a leaf: into it" },
        { 50, 4, "root", 0, "top quarter of a leaf: before it" },
        { 50, 16, "root", 1, "bottom quarter of a leaf: after it" },
        { 50, 30, "root", 1, "an open folder's row: before it, its block's middle is lower" },
        { 50, 70, "Y2", 0, "middle of a nested leaf" },
        { 50, 77, "Y", 2, "after the last sub-folder, right of its label start" },
        { 10, 77, "root", 2, "after the last sub-folder, left of its label: after its parent" },
        { 50, 150, "root", 3, "below every row: the end of the root" },
    };

    for (const auto& c : cases)
    {
        const auto [receiver, index] = dropAt (c.px, c.py);
        EXPECT_EQ (receiver, c.receiver) << c.why;
        EXPECT_EQ (index, c.index) << c.why;
    }
}

TEST_F (DropTree, AnUninterestedItemPassesTheDropToItsParent)
{
    x->interested = false;
    EXPECT_EQ (dropAt (50, 10), std::make_pair (juce::String ("root"), 0));

    root->interested = false;
    EXPECT_EQ (dropAt (50, 10).first, "nothing");
    EXPECT_EQ (dropAt (50, 150).first, "nothing");
}

TEST_F (DropTree, HighlightsFollowTheInterestOfTheReceiver)
{
    EXPECT_FALSE (tree.isShowingDragHighlight());

    tree.itemDragEnter (at (50, 10));
    EXPECT_TRUE (tree.isShowingDragHighlight());

    // From here a point whose only possible receiver is the root, such as y 150, has no taker.
    root->interested = false;
    tree.itemDragMove (at (50, 11));
    EXPECT_TRUE (tree.isShowingDragHighlight()) << "same insert point: nothing asked again";
    tree.itemDragMove (at (50, 70));
    EXPECT_TRUE (tree.isShowingDragHighlight()) << "Y2 still takes it";
    tree.itemDragMove (at (50, 150));
    EXPECT_FALSE (tree.isShowingDragHighlight());

    // Brings the highlight back over Y2, so that the exit has one to clear.
    tree.itemDragMove (at (50, 70));
    tree.itemDragExit (at (50, 70));
    EXPECT_FALSE (tree.isShowingDragHighlight());

    tree.fileDragMove ({ "/tmp/a.T48Preset" }, 50, 70);
    EXPECT_TRUE (tree.isShowingDragHighlight());
    tree.filesDropped ({ "/tmp/a.T48Preset" }, 50, 70);
    EXPECT_FALSE (tree.isShowingDragHighlight());
    // The log was not cleared in this test, so a single entry also shows that no move or exit was
    // delivered as a drop.
    ASSERT_EQ (drops.size(), 1u);
    EXPECT_EQ (drops.front(), std::make_pair (juce::String ("Y2 files"), 0));
}

TEST_F (DropTree, DeletingTheItemUnderTheHighlightRemovesIt)
{
    tree.itemDragMove (at (50, 70));
    ASSERT_TRUE (tree.isShowingDragHighlight());
    y->removeSubItem (1); // Y2
    EXPECT_FALSE (tree.isShowingDragHighlight());
    // X, Y, Y1 and Z remain; the hidden root is not counted.
    EXPECT_EQ (tree.getNumRowsInTree(), 4);
}

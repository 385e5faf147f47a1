/*
 * Tests the tree view itself: keys, row moves, mouse presses, layout, row components, painting and
 * how it lets go of its items. Most tests build folders and a BrowserTree, then drive the tree
 * directly or through the content component of its viewport. Rows are 20 pixels high unless a test
 * changes them, so expected positions follow from counting rows. The painting and scroll bar tests
 * use a bare ZTreeView without items.
 */
#include "tests/presets/PresetFolders.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/MouseEvents.h"
#include "theme/PhosphorTheme.h"

using ZTreeViewTest = PresetFolders;

namespace
{
// The position is relative to the given component. By default this is a single press of the left
// button.
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position, int clicks = 1,
                          juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return MouseEvents::at (component, position.toFloat(), mods, clicks);
}

// Mouse events are sent to this component inside the viewport, not to the tree. Its coordinates
// match the tree's as long as nothing is scrolled.
juce::Component& contentOf (ZTreeView& tree)
{
    return *tree.getViewport()->getViewedComponent();
}

// Padding to four digits makes names such as "F0003" that tests can look up. Call it before the
// BrowserTree is built, so that its scan finds the folders.
void makeNumberedFolders (int count)
{
    for (int i = 0; i < count; ++i)
        PresetStore::findPresetsRoot()
            .getChildFile ("F" + juce::String (i).paddedLeft ('0', 4))
            .createDirectory();
}
} // namespace

TEST_F (ZTreeViewTest, EveryKeyIsConsumedAndOnlyTheHandlerActs)
{
    // With Favorites and Presets this makes 32 rows, or 640 pixels in a view of 100, so a key that
    // scrolled would be noticed.
    makeNumberedFolders (30);
    BrowserTree browser (200, 100);
    auto& tree = browser.tree;
    browser.findItem ("F0003")->setSelected (true, true);

    const juce::KeyPress keys[] = {
        juce::KeyPress (juce::KeyPress::upKey),     juce::KeyPress (juce::KeyPress::downKey),
        juce::KeyPress (juce::KeyPress::leftKey),   juce::KeyPress (juce::KeyPress::rightKey),
        juce::KeyPress (juce::KeyPress::homeKey),   juce::KeyPress (juce::KeyPress::endKey),
        juce::KeyPress (juce::KeyPress::pageUpKey), juce::KeyPress (juce::KeyPress::pageDownKey),
        juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress ('a')
    };

    for (const auto& key : keys)
    {
        EXPECT_TRUE (tree.keyPressed (key)) << key.getTextDescription();
        // The viewport is tried as well, because a stock juce::Viewport scrolls on the arrow,
        // page, Home and End keys.
        EXPECT_TRUE (tree.getViewport()->keyPressed (key)) << key.getTextDescription();
    }

    // No handler is set yet, so the keys were swallowed without moving the selection, scrolling or
    // closing a folder.
    EXPECT_EQ (tree.getSelectedItem (0), browser.findItem ("F0003"));
    EXPECT_EQ (tree.getViewport()->getViewPositionY(), 0) << "the viewport does not scroll by itself";
    EXPECT_TRUE (browser.presetsRoot->isOpen());

    juce::Array<juce::KeyPress> received;
    // The handler returns false, yet the key must still count as consumed: its result does not let
    // the key travel on to a parent.
    tree.onKeyPressed = [&] (const juce::KeyPress& key)
    {
        received.add (key);
        return false;
    };

    EXPECT_TRUE (tree.keyPressed (keys[1]));
    EXPECT_TRUE (tree.getViewport()->keyPressed (keys[3]));
    // One key went to the tree and one to the viewport, and both must arrive at the same handler,
    // in order and once each.
    ASSERT_EQ (received.size(), 2);
    EXPECT_EQ (received[0], keys[1]);
    EXPECT_EQ (received[1], keys[3]);
}

TEST_F (ZTreeViewTest, RowOperationsTheKeyHandlerUses)
{
    // With A open the rows are 0 Favorites, 1 Presets, 2 A, 3 a1, 4 a2, then B to H as 5 to 11.
    // The steps below count on this.
    makeFolders ({ "A", "A/a1", "A/a2", "B", "C", "D", "E", "F", "G", "H" });
    BrowserTree browser (200, 100); // five rows of 20
    auto& tree = browser.tree;
    auto selectedLabel = [&] { return tree.getSelectedItem (0)->folder.getFileName(); };

    browser.favourites->setSelected (true, true);
    tree.moveSelectedRow (1);
    EXPECT_EQ (tree.getSelectedItem (0), browser.presetsRoot);
    tree.moveSelectedRow (1);
    EXPECT_EQ (selectedLabel(), "A");
    tree.moveSelectedRow (-1);
    EXPECT_EQ (tree.getSelectedItem (0), browser.presetsRoot);

    // A step far past the end is cut to the last row, which lets End and Home be plain moves. The
    // value is about half the int range, so adding a row number to it cannot overflow.
    tree.moveSelectedRow (0x3fffffff); // End
    EXPECT_EQ (selectedLabel(), "H");
    EXPECT_EQ (tree.getViewport()->getViewPositionY(), 12 * 20 - 100) << "the last row scrolled into view";
    tree.moveSelectedRow (-0x3fffffff); // Home
    EXPECT_EQ (tree.getSelectedItem (0), browser.favourites);
    EXPECT_EQ (tree.getViewport()->getViewPositionY(), 0);

    // A page is the tree's height less the starting row's: 80 pixels, four rows.
    tree.moveByPages (1);
    // Four rows down from row 0 is row 4, a2, and the next page reaches row 8, E. A third would be
    // row 12 and stops at 11, H. One page back from there is row 7, D.
    EXPECT_EQ (selectedLabel(), "a2");
    tree.moveByPages (1);
    EXPECT_EQ (selectedLabel(), "E");
    tree.moveByPages (1);
    EXPECT_EQ (selectedLabel(), "H") << "stops at the last row";
    tree.moveByPages (-1);
    EXPECT_EQ (selectedLabel(), "D");

    auto* a = browser.findItem ("A");
    a->setSelected (true, true);
    // The result tells whether there was anything to toggle. Closing A hides a1 and a2, so 12 rows
    // become 10.
    EXPECT_TRUE (tree.toggleOpenSelectedItem());
    EXPECT_FALSE (a->isOpen());
    EXPECT_EQ (tree.getNumRowsInTree(), 10);
    EXPECT_TRUE (tree.toggleOpenSelectedItem());
    EXPECT_TRUE (a->isOpen());

    browser.findItem ("B")->setSelected (true, true);
    EXPECT_FALSE (tree.toggleOpenSelectedItem()) << "a folder without sub-folders";
}

TEST_F (ZTreeViewTest, EightPixelIndentAndTwentyPixelRowsUntilTheBrowserSetsThem)
{
    makeFolders ({ "A", "A/deep" });
    BrowserTree browser;
    auto& tree = browser.tree;
    tree.setLookAndFeel (nullptr); // LookAndFeel_V4 asks for 24 pixels; the tree does not ask

    EXPECT_EQ (tree.getIndentSize(), 8);
    EXPECT_EQ (browser.favourites->getItemPosition (false), juce::Rectangle<int> (8, 0, 50, 20));
    EXPECT_EQ (browser.presetsRoot->getItemPosition (false).getPosition(), juce::Point<int> (8, 20));
    // A/deep is three levels below the hidden root, hence x 3 * 8 = 24, and has three rows above
    // it, hence y 60.
    EXPECT_EQ (browser.findItem ("A/deep")->getItemPosition (false), juce::Rectangle<int> (24, 60, 50, 20));

    auto* row = tree.getItemComponent (browser.findItem ("A"));
    ASSERT_NE (row, nullptr);
    // A row's component starts at x 0 and spans the whole tree, unlike the item position, which
    // starts at the indent.
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 40, 200, 20));

    tree.setIndentSize (23);
    browser.findItem ("A")->itemHeight = 31;
    // The height is a plain field that was just written, so the tree has to be asked for a new
    // layout, and settle() lets it take place.
    tree.updateVisibleItems();
    browser.settle();
    // x is 3 * 23 = 69, and y is the two rows of 20 above A plus its new height, 40 + 31 = 71. The
    // row pointer is the one fetched before, so the component was resized and not replaced.
    EXPECT_EQ (browser.findItem ("A/deep")->getItemPosition (false), juce::Rectangle<int> (69, 71, 50, 20));
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 40, 200, 31));
}

TEST_F (ZTreeViewTest, RowComponentsOnlyNearTheVisibleArea)
{
    makeNumberedFolders (300);
    BrowserTree browser (200, 100);
    auto& tree = browser.tree;
    // Lists the numbers of the rows that have a component, so that a failure shows exactly which
    // ones are extra or lacking.
    const auto rowsWithComponents = [&]
    {
        juce::StringArray rows;

        for (int r = 0; r < tree.getNumRowsInTree(); ++r)
            if (tree.getItemComponent (tree.getItemOnRow (r)) != nullptr)
                rows.add (juce::String (r));

        return rows.joinIntoString (" ");
    };

    // Five rows show; one more reaches the edge and two follow it.
    EXPECT_EQ (rowsWithComponents(), "0 1 2 3 4 5 6 7");

    // Rows 150 (half out) to 155 show; the two rows before the first whole one, and three
    // after the last that starts inside, have components too.
    tree.getViewport()->setViewPosition (0, 150 * 20 + 10);
    // The view covers y 3010 to 3110. Row 151 is the first whole row, so 149 and 150 come before
    // it. Row 155 starts at 3100, still inside, and 156 to 158 follow it.
    EXPECT_EQ (rowsWithComponents(), "149 150 151 152 153 154 155 156 157 158");
    // getItemAt() takes y from the top of the visible area. 5 means 3015 in the content, which is
    // in row 150, and 15 means 3025, in row 151.
    EXPECT_EQ (tree.getItemAt (5), tree.getItemOnRow (150));
    EXPECT_EQ (tree.getItemAt (15), tree.getItemOnRow (151));
}

TEST_F (ZTreeViewTest, MousePressSelectsOpensOrDoesNothingByWhereItLands)
{
    makeFolders ({ "A", "A/a1", "B" });
    BrowserTree browser;
    auto& content = contentOf (browser.tree);
    auto* a = browser.findItem ("A"); // row at y 40, button from x 8 to 16, label from 16

    // Building the tree may have reported selections already, and the check below needs an empty
    // log.
    browser.selections.clear();
    content.mouseDown (mouseAt (content, { 12, 45 }));
    EXPECT_FALSE (a->isOpen()) << "the open/close button";
    EXPECT_FALSE (a->isSelected());
    EXPECT_TRUE (browser.selections.isEmpty());

    // A is closed at this point, so a toggle here would open it and be seen.
    content.mouseDown (mouseAt (content, { 4, 45 }));
    EXPECT_FALSE (a->isOpen()) << "left of the button nothing happens";

    content.mouseDown (mouseAt (content, { 12, 45 }));
    EXPECT_TRUE (a->isOpen());

    content.mouseDown (mouseAt (content, { 30, 45 }));
    EXPECT_TRUE (a->isSelected());
    EXPECT_EQ (browser.tree.getNumSelectedItems(), 1);
    ASSERT_FALSE (browser.selections.isEmpty());
    EXPECT_EQ (browser.selections.getLast(), a->folder);

    // A was opened again by the press on its button, so the double click on its label closes it.
    content.mouseDoubleClick (mouseAt (content, { 30, 45 }, 2));
    EXPECT_FALSE (a->isOpen());
}

TEST_F (ZTreeViewTest, OutlineWithoutRightEdgeAndNoBackground)
{
    ZTreeView tree;
    tree.setSize (100, 60);
    tree.setColour (juce::TreeView::backgroundColourId, juce::Colours::black);
    EXPECT_TRUE (tree.isOpaque()) << "as the framework decides from the colour";

    auto image = ComponentRendering::render (tree);
    ComponentRendering::savePng (image, "tree-outline-no-theme");
    // The outline colour while no theme is set: a fixed grey at about half opacity.
    const auto grey = juce::Colour (0xffd3d3d3).withAlpha ((juce::uint8) 0x80);
    // The samples sit in the middle of the left, top and bottom edges. The tree is 100 by 60, so
    // the last column is 99 and the last row 59.
    EXPECT_TRUE (ComponentRendering::coloursClose (ComponentRendering::pixelAt (image, 0, 30), grey, 3));
    EXPECT_TRUE (ComponentRendering::coloursClose (ComponentRendering::pixelAt (image, 50, 0), grey, 3));
    EXPECT_TRUE (ComponentRendering::coloursClose (ComponentRendering::pixelAt (image, 50, 59), grey, 3));
    // Alpha 0 means that nothing was painted there, even though a black background colour is set
    // on the tree.
    EXPECT_EQ (ComponentRendering::pixelAt (image, 99, 30).getAlpha(), 0) << "no right edge";
    EXPECT_EQ (ComponentRendering::pixelAt (image, 50, 30).getAlpha(), 0) << "no background";

    PhosphorTheme theme;
    tree.setTheme (&theme);
    image = ComponentRendering::render (tree);
    EXPECT_TRUE (ComponentRendering::coloursClose (ComponentRendering::pixelAt (image, 0, 30),
                                                   theme.colourAt (0.7f).withAlpha ((juce::uint8) 0x80), 3));
}

TEST_F (ZTreeViewTest, ThemeColoursTheScrollBars)
{
    ZTreeView tree;
    auto& bar = tree.getViewport()->getVerticalScrollBar();
    const auto before = bar.findColour (juce::ScrollBar::thumbColourId);
    // A null theme is accepted and changes no colour.
    tree.setTheme (nullptr);
    EXPECT_EQ (bar.findColour (juce::ScrollBar::thumbColourId), before) << "no theme leaves them alone";

    PhosphorTheme theme;
    const auto brightenedTrack = [&]
    {
        const auto b = theme.getBackgroundColour();
        // Moves a channel a little towards 255: 0 becomes 255 - (int) 231.8 = 24, and 255 stays as
        // it is. The alpha of 102 is 40 % of 255.
        auto channel = [] (juce::uint8 c) { return (juce::uint8) (255 - (int) ((255 - c) / 1.1f)); };
        return juce::Colour (channel (b.getRed()), channel (b.getGreen()), channel (b.getBlue()),
                             (juce::uint8) 102);
    };

    for (auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        theme.setThemeType (type);
        // The theme is handed over again after each change of type, and the tree must then take
        // the new colours although the pointer is the same.
        tree.setTheme (&theme);

        for (juce::Component* c : { (juce::Component*) tree.getViewport(), (juce::Component*) &bar,
                                    (juce::Component*) &tree.getViewport()->getHorizontalScrollBar() })
        {
            EXPECT_EQ (c->findColour (juce::ScrollBar::thumbColourId), theme.colourAt (0.7f));
            EXPECT_TRUE (ComponentRendering::coloursClose (c->findColour (juce::ScrollBar::trackColourId),
                                                           brightenedTrack(), 1));
            EXPECT_EQ (c->findColour (juce::ScrollBar::trackColourId).getAlpha(), 102);
        }
    }
}

TEST_F (ZTreeViewTest, DestroyingTheTreeLeavesItsItemsDetached)
{
    makeFolders ({ "A", "A/b" });
    // The item is declared outside the block so that it outlives the tree. The tree gets a bare
    // pointer and the test remains the owner.
    auto item = std::make_unique<ZTreeViewItem> (root(), nullptr);

    {
        ZTreeView tree;
        // Items open by default, so attaching the root fills both levels, A and then b, which the
        // checks below reach into.
        tree.setDefaultOpenness (true);
        tree.setRootItem (item.get());
        EXPECT_EQ (item->getNumSubItems(), 1);
        EXPECT_EQ (item->getSubItem (0)->getSubItem (0)->getOwnerView(), &tree);
    }

    EXPECT_EQ (item->getOwnerView(), nullptr);
    // Checked on the deepest item, because clearing the view of the root item alone would leave
    // its sub-items pointing at a destroyed tree.
    EXPECT_EQ (item->getSubItem (0)->getSubItem (0)->getOwnerView(), nullptr);
}

/*
 * Checks the items of the preset folder tree against real folders made on disk. Tests call
 * makeFolders() before building a BrowserTree, which scans them, and then read the result as row
 * labels, item positions or item state. In the joined labels two leading spaces stand for one
 * level below Presets. Layout is deferred to the message loop, so a test that counts or measures
 * it calls settle() first.
 */
#include "tests/presets/PresetFolders.h"

#include <chrono>

using ZTreeViewItemTest = PresetFolders;

TEST_F (ZTreeViewItemTest, FavoritesThenPresetsThenFoldersInNaturalOrderWithHiddenOnesLeftOut)
{
    // Names compare without regard to case and digit runs by value, so "take 9" comes before "Take
    // 10" and "b2" before "B10". A plain character sort would put "Take 10" first. The two dot
    // folders, one at the top and one nested, must give no row.
    makeFolders ({ "Take 10", "take 9", "Take 010b", ".old", "Mixes", "Mixes/.git", "Mixes/b2", "Mixes/B10",
                   "Mixes/a" });
    // A preset file lying beside the folders must not become a row either.
    makeFile ("loose.T48Preset");

    BrowserTree browser;

    EXPECT_EQ (browser.rowLabels().joinIntoString ("|"),
               "Favorites|Presets|  Mixes|    a|    b2|    B10|  take 9|  Take 10|  Take 010b");
    EXPECT_FALSE (browser.tree.isRootItemVisible());
    EXPECT_EQ (browser.tree.getItemOnRow (0), browser.favourites);
    EXPECT_EQ (browser.favourites->getUniqueName(), "virtual:FAVORITES");
    EXPECT_EQ (browser.superRoot->getUniqueName(), "superRoot");
    EXPECT_EQ (browser.presetsRoot->getUniqueName(), root().getFullPathName());
}

TEST_F (ZTreeViewItemTest, OpenCloseButtonOnlyForFoldersWithVisibleSubFolders)
{
    makeFolders ({ "OnlyHidden", "OnlyHidden/.cache", "WithChild", "WithChild/x", "Empty" });
    BrowserTree browser;

    // OnlyHidden does have a sub-folder on disk, but one that gives no row, so a button there
    // would open onto nothing.
    EXPECT_FALSE (browser.findItem ("OnlyHidden")->mightContainSubItems());
    EXPECT_FALSE (browser.findItem ("Empty")->mightContainSubItems());
    EXPECT_TRUE (browser.findItem ("WithChild")->mightContainSubItems());
    EXPECT_FALSE (browser.favourites->mightContainSubItems());
    EXPECT_EQ (browser.favourites->folder, root().getChildFile ("FAV"));
}

TEST_F (ZTreeViewItemTest, ClosingKeepsSubItemsAndReopeningReadsTheDiskAgain)
{
    makeFolders ({ "A", "A/one" });
    BrowserTree browser;
    auto* a = browser.findItem ("A");
    ASSERT_NE (a, nullptr);

    // Closing only takes the child's row away. The item itself stays, which is why the sub-item
    // count is still 1 while the labels end at A.
    a->setOpen (false);
    EXPECT_EQ (a->getNumSubItems(), 1);
    EXPECT_EQ (browser.rowLabels().joinIntoString ("|"), "Favorites|Presets|  A");

    // Both folders are made while A is closed, so they can only show up if opening scans again.
    // The scan must also go down into "one", an item that existed before.
    makeFolders ({ "A/two", "A/one/deep" });
    a->setOpen (true);
    EXPECT_EQ (browser.rowLabels().joinIntoString ("|"), "Favorites|Presets|  A|    one|      deep|    two");
}

TEST_F (ZTreeViewItemTest, EveryFolderHoldsAHiddenNoticePanelThatGoesWithIt)
{
    makeFolders ({ "A" });
    BrowserTree browser;
    auto* a = browser.findItem ("A");
    ASSERT_NE (a, nullptr);

    // A SafePointer turns null when its component is deleted, so it can still be compared after
    // clearSubItems() has destroyed the item. The plain pointer a must not be used after that
    // call.
    const juce::Component::SafePointer<juce::Component> toast (&a->toast);
    EXPECT_TRUE (a->toast.isNotice());
    EXPECT_FALSE (a->toast.isVisible());
    EXPECT_EQ (a->toast.getParentComponent(), nullptr);
    EXPECT_FALSE (a->toast.isOnDesktop());
    EXPECT_TRUE (a->toast.getMessage().isEmpty());

    browser.presetsRoot->clearSubItems();
    EXPECT_EQ (toast, nullptr);
}

TEST_F (ZTreeViewItemTest, ScannedItemsKeepTheirSizeUntilTheLayoutTheScanAsksFor)
{
    makeFolders ({ "A", "B" });
    BrowserTree browser;
    auto* a = browser.findItem ("A");
    EXPECT_EQ (a->itemHeight, 20);
    EXPECT_EQ (a->itemWidth, 50);
    // A lies two indents of 8 in, at x 16, and below the Favorites and Presets rows of 20 each, at
    // y 40.
    EXPECT_EQ (a->getItemPosition (false), juce::Rectangle<int> (16, 40, 50, 20));
}

TEST_F (ZTreeViewItemTest, OneLayoutOfTheParentForAWholeScan)
{
    for (int i = 0; i < 40; ++i)
        makeFolders ({ juce::String ("F" + juce::String (i)).toRawUTF8() });

    makeFolders ({ "F1/a", "F1/b", "F2/c" });
    BrowserTree browser;
    // Building the tree has caused layouts of its own, so the count starts again here and covers
    // the rescan alone.
    browser.layouts = 0;

    browser.presetsRoot->itemOpennessChanged (true);
    EXPECT_EQ (browser.layouts, 0) << "the layout waits for the message loop";
    browser.settle();
    EXPECT_EQ (browser.layouts, 1);
    // Two fixed rows, 40 numbered folders and the three nested ones make 45.
    EXPECT_EQ (browser.tree.getNumRowsInTree(), 2 + 40 + 3);
}

TEST_F (ZTreeViewItemTest, LinkedFoldersAreLeftOutSoALoopCannotHangTheTree)
{
    makeFolders ({ "Real", "Real/inner" });
    // The link points to the parent of the presets root, so following it would lead back down
    // through the root to the link itself, without end.
    ASSERT_TRUE (root().getChildFile ("..").createSymbolicLink (root().getChildFile ("Real/loop"), false));
    ASSERT_TRUE (root().getChildFile ("Real").createSymbolicLink (root().getChildFile ("Alias"), false));
    // Proves that the link resolves to a directory, so the scan has to leave it out for being a
    // link and not for being broken.
    ASSERT_TRUE (root().getChildFile ("Real/loop").isDirectory());

    const auto start = std::chrono::steady_clock::now();
    BrowserTree browser;
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_LT (elapsed, std::chrono::seconds (1));
    EXPECT_EQ (browser.rowLabels().joinIntoString ("|"), "Favorites|Presets|  Real|    inner");
}

TEST_F (ZTreeViewItemTest, AccessibilityNamesTellDepthAndIndex)
{
    makeFolders ({ "A", "B", "B/c" });
    BrowserTree browser;

    // Favorites and Presets are level 0 and the hidden super root has no level. Row numbers start
    // again at 0 in each parent, as B/c shows.
    EXPECT_EQ (browser.findItem ("A")->getAccessibilityName(), "Level 1 row 0");
    EXPECT_EQ (browser.findItem ("B")->getAccessibilityName(), "Level 1 row 1");
    EXPECT_EQ (browser.findItem ("B/c")->getAccessibilityName(), "Level 2 row 0");
    EXPECT_EQ (browser.favourites->getAccessibilityName(), "Level 0 row 0");
}

TEST_F (ZTreeViewItemTest, OpennessStateComesBackAfterARebuild)
{
    makeFolders ({ "A", "A/a1", "B", "B/b1", "C", "C/c1" });
    BrowserTree browser;
    browser.findItem ("B")->setOpen (false);

    {
        // The block decides the timing: the restorer takes the state when it is made and puts it
        // back when it goes out of scope. Inside the block the rebuilt B is still open, and after
        // it B is closed again.
        ZTreeViewItem::OpennessRestorer restorer (*browser.presetsRoot);
        browser.presetsRoot->clearSubItems();
        browser.presetsRoot->itemOpennessChanged (true);
        EXPECT_TRUE (browser.findItem ("B")->isOpen()) << "new items open by default";
    }

    EXPECT_EQ (browser.rowLabels().joinIntoString ("|"), "Favorites|Presets|  A|    a1|  B|  C|    c1");

    auto state = browser.presetsRoot->getOpennessState();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "OPEN");
    ASSERT_EQ (state->getNumChildElements(), 1) << "fully open folders are left out";
    EXPECT_EQ (state->getChildElement (0)->getTagName(), "CLOSED");
    EXPECT_EQ (state->getChildElement (0)->getStringAttribute ("id"),
               root().getChildFile ("B").getFullPathName());
}

TEST_F (ZTreeViewItemTest, ClickSelectsAndReportsTheFolderDoubleClickToggles)
{
    makeFolders ({ "A", "A/a1", "B" });
    BrowserTree browser;
    auto* a = browser.findItem ("A");
    auto* b = browser.findItem ("B");

    // B is selected first so that the click has something to deselect, and the log is then emptied
    // so that it holds only what the click reports.
    b->setSelected (true, true);
    browser.selections.clear();

    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                  0.0f, 0.0f, &browser.tree, &browser.tree, juce::Time(), {}, juce::Time(), 1,
                                  false);
    a->itemClicked (click);

    EXPECT_TRUE (a->isSelected());
    EXPECT_FALSE (b->isSelected());
    EXPECT_FALSE (browser.superRoot->isSelected());
    // One click may report more than once, so the test asks for at least one entry and that each
    // of them is A's folder.
    ASSERT_FALSE (browser.selections.isEmpty());
    for (auto& f : browser.selections)
        EXPECT_EQ (f, a->folder);

    a->itemDoubleClicked (click);
    EXPECT_FALSE (a->isOpen());
    a->itemDoubleClicked (click);
    EXPECT_TRUE (a->isOpen());

    browser.favourites->itemDoubleClicked (click); // a leaf: nothing to toggle
    EXPECT_TRUE (browser.favourites->getNumSubItems() == 0);
}

// Moving through the browser: opening it at the current preset, finding and revealing
// folders in the tree, the folder selection, and the keys of the tree and the list.

#include "engine/PresetStore.h"
#include "presets/ZPresetManager.h"

// The tree and the list move to the current preset before the visibility flips, so the same steps
// run whether the click opens or closes the browser.
void ZPresetManager::openBrowserAtCurrentPreset()
{
    // The name is read again first because navigateTo works from currentPresetFile, which
    // refreshPresetName may replace.
    refreshPresetName();
    navigateTo (currentPresetFile);
    setBrowserVisible (!isBrowserVisible());

    hidePanels();
    resized();

    if (presetList.isVisible())
        presetList.grabKeyboardFocus();
}

void ZPresetManager::navigateTo (const juce::File& target)
{
    if (target.getFullPathName().isEmpty() || !target.exists() ||
        !PresetStore::liesInsidePresetsRoot (target, true))
        return;

    if (target.isDirectory())
    {
        // The list gets the folder directly as well, since revealFolder changes nothing when the
        // tree holds no item for it.
        revealFolder (target);
        listModel.setFolder (target);
        presetList.updateContent();
        return;
    }

    const auto parent = target.getParentDirectory();

    if (parent.getFullPathName().isNotEmpty() && parent.exists())
        revealFolder (parent);

    // This comes after the reveal: selecting a tree item can run folderSelected, which deselects
    // all rows and would undo the selection made here.
    relistFolderAndSelect (parent, target, true);
}

ZTreeViewItem* ZPresetManager::findItemForPath (ZTreeViewItem* item, const juce::File& folder)
{
    return item != nullptr ? item->findFolderItem (folder.getFullPathName()) : nullptr;
}

bool ZPresetManager::revealFolder (const juce::File& folder)
{
    auto* item = findItemForPath (tree.getRootItem(), folder);

    if (item != nullptr)
        item->reveal();

    return item != nullptr;
}

void ZPresetManager::selectFolderInTree (const juce::File& folder)
{
    if (tree.getRootItem() != nullptr)
    {
        // The three raw pointers refer to items that go with the root item, so they are cleared
        // before buildTreeItems makes new ones.
        tree.deleteRootItem();
        superRoot = nullptr;
        favouritesItem = nullptr;
        presetsRootItem = nullptr;
    }

    onFolderSelected = [this] (const juce::File& selected) { folderSelected (selected); };
    buildTreeItems();

    // An empty File leaves nothing revealed; favouritesChanged relies on that and selects
    // Favorites itself.
    if (folder.getFullPathName().isNotEmpty())
        revealFolder (folder);
}

void ZPresetManager::folderSelected (const juce::File& folder)
{
    const bool favourites = folder == favouritesFolder;

    if (favourites)
        listModel.showFolderOrFavourites (true);
    else
        listModel.setFolder (folder);

    // With Favorites shown, Delete stays off until a favourite is picked; the right arrow in
    // onTreeKey turns it on and the left arrow in onListKey turns it off again.
    newFolderButton.setEnabled (!favourites);
    deleteButton.setEnabled (!favourites);

    presetList.updateContent();
    // Rename and Delete act on the listed folder when no row is selected, so a leftover row would
    // turn them to a preset instead.
    presetList.deselectAllRows();
    resized();
    repaint();
}

void ZPresetManager::followListedFolderInTree()
{
    if (listModel.isShowingFavourites() || favouritesItem == nullptr || !favouritesItem->isSelected())
        return;

    // Selecting the folder shows it through folderSelected, which enables the buttons.
    if (revealFolder (listModel.getFolder()))
        return;

    // With no item to select, folderSelected does not run, so the highlight on Favorites and the
    // two buttons are put right by hand.
    tree.clearSelectedItems();
    newFolderButton.setEnabled (true);
    deleteButton.setEnabled (true);
}

void ZPresetManager::favouritesChanged()
{
    if (!listModel.isShowingFavourites())
        return;

    presetList.selectRow (presetList.getSelectedRow());
    presetList.repaint();
    // Setting the folder leaves favourites mode; selecting the rebuilt Favorites item below enters
    // it again with a fresh listing.
    listModel.setFolder (listModel.getFolder());
    selectFolderInTree ({});

    if (favouritesItem != nullptr)
        favouritesItem->setSelected (true, true);
}

//==============================================================================
bool ZPresetManager::isCtrlS (const juce::KeyPress& key) const
{
    return key.getModifiers().isCommandDown() && (key.getKeyCode() == 's' || key.getKeyCode() == 'S');
}

bool ZPresetManager::keyPressed (const juce::KeyPress& key)
{
    if (!isCtrlS (key))
        return false;

    overwriteSelectedPreset();
    return true;
}

bool ZPresetManager::onTreeKey (const juce::KeyPress& key)
{
    // The tree takes every key, so the overlay's shortcut is served here too.
    if (isCtrlS (key))
    {
        overwriteSelectedPreset();
        return true;
    }

    if (superRoot == nullptr)
        return true;

    const auto modifiers = key.getModifiers();

    // Keys with a modifier are swallowed without effect, which is why Ctrl+S has to be tested
    // before this line.
    if (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown())
        return true;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey)
        tree.moveSelectedRow (-1);
    else if (code == juce::KeyPress::downKey)
        tree.moveSelectedRow (1);
    else if (code == juce::KeyPress::homeKey)
        tree.moveSelectedRow (-0x3fffffff);
    else if (code == juce::KeyPress::endKey)
        tree.moveSelectedRow (0x3fffffff);
    else if (code == juce::KeyPress::pageUpKey)
        tree.moveByPages (-1);
    else if (code == juce::KeyPress::pageDownKey)
        tree.moveByPages (1);
    else if (code == juce::KeyPress::returnKey)
        tree.toggleOpenSelectedItem();
    else if (code == juce::KeyPress::rightKey)
    {
        // An empty list has no row to go to and nothing to load.
        if (listModel.getNumRows() == 0)
            return true;

        // With no row selected getLastRowSelected gives -1, which becomes row 0; a selected row 4
        // stays 4.
        const auto row = juce::jmax (0, presetList.getLastRowSelected());
        presetList.selectRow (row);

        // A favourite is loaded by its file, because loadPresetAtRow lists the folder again and
        // that would end favourites mode.
        if (listModel.isShowingFavourites())
        {
            loadPresetFile (listModel.fileAtRow (presetList.getSelectedRow()));
            deleteButton.setEnabled (true);
        }
        else
        {
            loadPresetAtRow (0);
        }

        presetList.grabKeyboardFocus();
    }

    return true;
}

bool ZPresetManager::onListKey (const juce::KeyPress& key)
{
    // The list takes every key, so the overlay's shortcut is served here too.
    if (isCtrlS (key))
    {
        overwriteSelectedPreset();
        return true;
    }

    const auto code = key.getKeyCode();
    const auto numRows = listModel.getNumRows();

    if (code == juce::KeyPress::leftKey)
    {
        tree.grabKeyboardFocus();
        // Without a selected row, Rename and Delete refer to the folder again, matching the focus
        // in the tree.
        presetList.deselectAllRows();

        if (listModel.isShowingFavourites())
            deleteButton.setEnabled (false);
    }
    else if (code == juce::KeyPress::returnKey)
    {
        setBrowserVisible (false);
        repaint();
    }
    else if ((code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) && numRows > 0)
    {
        // Moves stop at the ends. With five rows, down from row 4 gives min (5, 4) = 4, and down
        // with nothing selected gives -1 + 1 = 0.
        const auto last = presetList.getLastRowSelected();
        int row;

        if (code == juce::KeyPress::upKey)
            row = last >= 0 && presetList.isRowSelected (last) ? juce::jmax (0, last - 1) : 0;
        else
            row = juce::jmin (last + 1, numRows - 1);

        // The row must be selected before loading, since a step of 0 loads whatever row is
        // selected.
        presetList.selectRow (row);

        if (listModel.isShowingFavourites())
            loadPresetFile (listModel.fileAtRow (presetList.getSelectedRow()));
        else
            loadPresetAtRow (0);
    }

    return true;
}

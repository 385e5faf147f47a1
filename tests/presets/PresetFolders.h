#pragma once

#include "engine/PresetStore.h"
#include "presets/FavoritesTreeItem.h"
#include "presets/SuperRootItem.h"
#include "presets/ZTreeView.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/PresetTestFolders.h"

#include <gtest/gtest.h>

/** A presets root of its own for each test (inside PresetTestFolders' temporary folders),
    created empty. */
class PresetFolders : public ::testing::Test
{
protected:
    PresetFolders() { root().createDirectory(); }

    ~PresetFolders() override { MessageLoop::runUntilIdle(); }

    static juce::File root() { return PresetStore::findPresetsRoot(); }

    /** Folders under the presets root, parents first ("a", "a/b"). */
    static void makeFolders (std::initializer_list<const char*> paths)
    {
        for (auto* path : paths)
            ASSERT_TRUE (root().getChildFile (path).createDirectory().wasOk()) << path;
    }

    /** A file with some content under the presets root. */
    static juce::File makeFile (const juce::String& path, const juce::String& content = "preset")
    {
        auto file = root().getChildFile (path);
        EXPECT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        EXPECT_TRUE (file.replaceWithText (content));
        return file;
    }

    PresetTestFolders folders;
    /** A folder outside the presets root, for things that come from elsewhere. */
    const juce::File temp = folders.base;
};

/** The folder tree as the browser sets it up: the super root hidden, "Favorites" first, the
    presets root second with its whole hierarchy read; a parent that counts its layouts. */
struct BrowserTree : juce::Component
{
    explicit BrowserTree (int width = 200, int height = 300)
    {
        tree.setRootItemVisible (true);
        tree.setDefaultOpenness (true);
        addAndMakeVisible (tree);
        setSize (width, height);
        build();
        settle();
    }

    ~BrowserTree() override { tree.deleteRootItem(); }

    void build()
    {
        superRoot = new SuperRootItem();
        favourites = new FavoritesTreeItem (recordSelection());
        presetsRoot = new ZTreeViewItem (PresetStore::findPresetsRoot(), recordSelection());
        presetsRoot->isPresetsRoot = true;
        superRoot->addSubItem (favourites, 0);
        superRoot->addSubItem (presetsRoot, 1);
        tree.setRootItem (superRoot);
        tree.setRootItemVisible (false);
        superRoot->itemOpennessChanged (true);
        superRoot->setSelected (true, true);
        presetsRoot->itemOpennessChanged (true);
    }

    ZTreeViewItem::SelectionCallback recordSelection()
    {
        return [this] (const juce::File& f) { selections.add (f); };
    }

    /** Runs the deferred layouts. */
    void settle() { MessageLoop::runUntilIdle(); }

    void resized() override
    {
        ++layouts;
        tree.setBounds (getLocalBounds());
    }

    /** The folder names of the visible rows, top to bottom, with the depth as indent. */
    juce::StringArray rowLabels() const
    {
        juce::StringArray labels;

        for (int row = 0; row < tree.getNumRowsInTree(); ++row)
        {
            auto* item = tree.getItemOnRow (row);
            const auto name = item == favourites    ? "Favorites"
                              : item == presetsRoot ? "Presets"
                                                    : item->folder.getFileName();
            labels.add (juce::String::repeatedString ("  ", item->getItemDepth()) + name);
        }

        return labels;
    }

    ZTreeViewItem* findItem (const juce::String& relativePath) const
    {
        const auto target = PresetStore::findPresetsRoot().getChildFile (relativePath);

        for (int row = 0; row < tree.getNumRowsInTree(); ++row)
            if (tree.getItemOnRow (row)->folder == target)
                return tree.getItemOnRow (row);

        return nullptr;
    }

    ZTreeView tree{ "Folder tree" };
    SuperRootItem* superRoot = nullptr;
    FavoritesTreeItem* favourites = nullptr;
    ZTreeViewItem* presetsRoot = nullptr;
    juce::Array<juce::File> selections;
    int layouts = 0;
};

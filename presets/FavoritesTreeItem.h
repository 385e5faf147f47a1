#pragma once

#include "presets/ZTreeViewItem.h"

/** The "Favorites" row at the top of the folder tree: a leaf whose selection makes the
    browser list the favourite presets. Its folder is the pseudo-folder FAV of the presets
    root, which is normally missing, so it offers no drag and takes no drop. */
class FavoritesTreeItem : public ZTreeViewItem
{
public:
    explicit FavoritesTreeItem (SelectionCallback onSelected);

    /** The presets root's FAV child: the folder this item stands for. */
    static juce::File getFavoritesFolder();

    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    void paintItem (juce::Graphics& g, int width, int height) override;
};

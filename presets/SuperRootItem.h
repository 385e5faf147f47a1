#pragma once

#include "presets/ZTreeViewItem.h"

/** The tree's invisible root: holds the Favorites row and the presets root. It has no
    folder, reads nothing when opened, draws nothing and takes no drop. */
class SuperRootItem : public ZTreeViewItem
{
public:
    SuperRootItem();

    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    void itemOpennessChanged (bool isNowOpen) override;
    void paintItem (juce::Graphics& g, int width, int height) override;
};

/*
 * Gives ZTreeViewItem an empty File and no selection callback, and replaces its opening and
 * painting with empty bodies.
 */
#include "presets/SuperRootItem.h"

SuperRootItem::SuperRootItem()
    : ZTreeViewItem (juce::File(), {})
{
}

bool SuperRootItem::mightContainSubItems()
{
    return true;
}

juce::String SuperRootItem::getUniqueName() const
{
    return "superRoot";
}

void SuperRootItem::itemOpennessChanged (bool) {}

void SuperRootItem::paintItem (juce::Graphics&, int, int) {}

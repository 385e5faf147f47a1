/*
 * Gives ZTreeViewItem the FAV folder and the selection callback, then overrides only what makes
 * this row a leaf with a label of its own.
 */
#include "presets/FavoritesTreeItem.h"

#include "engine/PresetStore.h"
#include "presets/PresetTexts.h"
#include "presets/ZTreeView.h"
#include "theme/PhosphorTheme.h"

FavoritesTreeItem::FavoritesTreeItem (SelectionCallback selectionCallback)
    : ZTreeViewItem (getFavoritesFolder(), std::move (selectionCallback))
{
}

juce::File FavoritesTreeItem::getFavoritesFolder()
{
    return PresetStore::findPresetsRoot().getChildFile ("FAV");
}

bool FavoritesTreeItem::mightContainSubItems()
{
    return false;
}

juce::String FavoritesTreeItem::getUniqueName() const
{
    // JUCE uses this name to tell sibling rows apart when it saves and restores the tree's
    // openness, so it must differ from its neighbours' names.
    return "virtual:FAVORITES";
}

void FavoritesTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    // A row outside a view, or in a view with no theme, falls back to the plain font and white.
    auto* theme = getOwnerView() != nullptr ? getOwnerView()->getTheme() : nullptr;

    const juce::Font font ((float) height * 0.9f);
    g.setFont (theme != nullptr ? theme->withThemeTypeface (font) : font);
    g.setColour (theme != nullptr ? theme->colourAt (0.85f) : juce::Colours::white);
    g.drawText (PresetTexts::favouritesNode,
                juce::Rectangle<int> ((int) ((float) width * 0.12f), 0, juce::jmax (width, 0), height),
                juce::Justification::centredLeft, true);
}

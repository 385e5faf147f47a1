#include "engine/ABSlotStore.h"

#include "engine/StateSanitiser.h"

const juce::Identifier ABSlotStore::treeType{ "ABSlots" };
const juce::Identifier ABSlotStore::currentSlotProperty{ "currentSlotIsA" };

ABSlotStore::ABSlotStore (juce::AudioProcessorValueTreeState& stateToUse)
    : state (&stateToUse)
    , slotA (stateToUse.copyState())
    , slotB (stateToUse.copyState())
{
}

void ABSlotStore::storeCurrentStateInActiveSlot()
{
    (currentSlotIsA ? slotA : slotB) = state->copyState();
}

void ABSlotStore::copyCurrentStateToOtherSlot()
{
    (currentSlotIsA ? slotB : slotA) = state->copyState();
}

void ABSlotStore::loadSlot (const juce::ValueTree& slot)
{
    // A copy, so that later edits of the live state never reach the snapshot.
    auto copy = slot.createCopy();
    StateSanitiser::addMissingParameters (copy, *state);
    state->replaceState (copy);
}

void ABSlotStore::selectSlotA()
{
    if (currentSlotIsA)
        return;

    storeCurrentStateInActiveSlot();
    currentSlotIsA = true;
    loadSlot (slotA);
}

void ABSlotStore::selectSlotB()
{
    if (!currentSlotIsA)
        return;

    storeCurrentStateInActiveSlot();
    currentSlotIsA = false;
    loadSlot (slotB);
}

juce::ValueTree ABSlotStore::createTree() const
{
    juce::ValueTree tree (treeType);

    if (slotA.isValid())
        tree.appendChild (slotA.createCopy(), nullptr);

    if (slotB.isValid())
        tree.appendChild (slotB.createCopy(), nullptr);

    tree.setProperty (currentSlotProperty, currentSlotIsA, nullptr);
    return tree;
}

void ABSlotStore::restoreFromTree (const juce::ValueTree& abSlots)
{
    if (!abSlots.isValid() || abSlots.getNumChildren() < 2)
        return;

    slotA = abSlots.getChild (0).createCopy();
    slotB = abSlots.getChild (1).createCopy();

    // The live state never holds an ABSlots child, so a snapshot must not either: a
    // hand-made blob could nest one, and loading that slot would carry it into the live state.
    for (auto* slot : { &slotA, &slotB })
        StateSanitiser::removeChildrenOfType (*slot, treeType);

    currentSlotIsA = abSlots.getProperty (currentSlotProperty, true);
}

/*
 * Keeps two snapshots of the live parameter state and swaps the live state between them. A switch
 * stores the live state in the slot being left, flips the flag and loads the other slot, all under
 * one hold of the shared lock; the lock is re-entrant, so these steps may take it again. Saving
 * and restoring identify the slots by position, A first and B second. Restoring replaces the
 * snapshots and the flag but not the live state.
 */
#include "engine/ABSlotStore.h"

#include "engine/StateSanitiser.h"

const juce::Identifier ABSlotStore::treeType{ "ABSlots" };
const juce::Identifier ABSlotStore::currentSlotProperty{ "currentSlotIsA" };

ABSlotStore::ABSlotStore (juce::AudioProcessorValueTreeState& stateToUse,
                          juce::CriticalSection& stateLockToUse)
    : state (&stateToUse)
    , stateLock (stateLockToUse)
    , slotA (stateToUse.copyState())
    , slotB (stateToUse.copyState())
{
}

void ABSlotStore::storeCurrentStateInActiveSlot()
{
    const juce::ScopedLock lock (stateLock);
    (currentSlotIsA ? slotA : slotB) = state->copyState();
    changes.sendChangeMessage();
}

void ABSlotStore::copyCurrentStateToOtherSlot()
{
    const juce::ScopedLock lock (stateLock);
    (currentSlotIsA ? slotB : slotA) = state->copyState();
    changes.sendChangeMessage();
}

void ABSlotStore::loadSlot (const juce::ValueTree& slot)
{
    const juce::ScopedLock lock (stateLock);

    // A copy, so that later edits of the live state never reach the snapshot.
    auto copy = slot.createCopy();
    StateSanitiser::addMissingParameters (copy, *state);
    state->replaceState (copy);
}

void ABSlotStore::selectSlotA()
{
    const juce::ScopedLock lock (stateLock);

    // With A already live nothing happens: its snapshot is not refreshed and no message goes out.
    if (currentSlotIsA)
        return;

    // Stored while the flag still names B; flipped first, the live state would overwrite slot A.
    // The change message is sent before the flip but delivered later, and a listener reading the
    // flag waits for the lock.
    storeCurrentStateInActiveSlot();
    currentSlotIsA = true;
    loadSlot (slotA);
}

void ABSlotStore::selectSlotB()
{
    const juce::ScopedLock lock (stateLock);

    if (!currentSlotIsA)
        return;

    storeCurrentStateInActiveSlot();
    currentSlotIsA = false;
    loadSlot (slotB);
}

bool ABSlotStore::isCurrentSlotA() const
{
    const juce::ScopedLock lock (stateLock);
    return currentSlotIsA;
}

bool ABSlotStore::slotsDiffer() const
{
    const juce::ScopedLock lock (stateLock);
    // Inequality only tells whether both handles share one tree; isEquivalentTo compares the
    // contents. Live edits count once they are stored in a slot.
    return slotA != slotB && !slotA.isEquivalentTo (slotB);
}

juce::ValueTree ABSlotStore::getSlotA() const
{
    const juce::ScopedLock lock (stateLock);
    return slotA.createCopy();
}

juce::ValueTree ABSlotStore::getSlotB() const
{
    const juce::ScopedLock lock (stateLock);
    return slotB.createCopy();
}

juce::ValueTree ABSlotStore::createTree() const
{
    const juce::ScopedLock lock (stateLock);
    juce::ValueTree tree (treeType);

    // A tree can have only one parent, so copies are appended. An invalid slot is left out, and
    // restoreFromTree then ignores the tree for having fewer than two children.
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

    auto newA = abSlots.getChild (0).createCopy();
    auto newB = abSlots.getChild (1).createCopy();

    // The live state never holds an ABSlots child, so a snapshot must not either: a
    // hand-made blob could nest one, and loading that slot would carry it into the live state.
    for (auto* slot : { &newA, &newB })
        StateSanitiser::removeChildrenOfType (*slot, treeType);

    // The copying and cleaning above touch no member, so the lock is needed only from here, where
    // both slots and the flag change as one.
    const juce::ScopedLock lock (stateLock);
    slotA = newA;
    slotB = newB;
    // A tree without the flag makes A current.
    currentSlotIsA = abSlots.getProperty (currentSlotProperty, true);
    changes.sendChangeMessage();
}

void ABSlotStore::addChangeListener (juce::ChangeListener* listener)
{
    changes.addChangeListener (listener);
}

void ABSlotStore::removeChangeListener (juce::ChangeListener* listener)
{
    changes.removeChangeListener (listener);
}

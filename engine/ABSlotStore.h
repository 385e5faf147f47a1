#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Two complete snapshots of the parameter tree's state, A and B, one of which is current.
    Switching stores the live state into the current slot before loading the other one, so
    each slot remembers where the user left it.

    The editor selects and copies on the message thread while a host saves or restores the
    state on its own: every operation holds the state lock it is given (the processor's, which
    guards the live state tree as well), so each sees the slots and the live state whole. */
class ABSlotStore
{
public:
    ABSlotStore (juce::AudioProcessorValueTreeState& stateToUse, juce::CriticalSection& stateLockToUse);

    void storeCurrentStateInActiveSlot();
    /** The A→B button: the live state goes into the slot that is not current. */
    void copyCurrentStateToOtherSlot();
    void loadSlot (const juce::ValueTree& slot);

    void selectSlotA();
    void selectSlotB();
    bool isCurrentSlotA() const;

    /** Whether the two snapshots hold different settings (neither the same tree nor
        equivalent ones). */
    bool slotsDiffer() const;

    /** The "ABSlots" tree saved inside the state blob: both snapshots and the flag. */
    juce::ValueTree createTree() const;
    /** Takes both snapshots and the flag from a saved "ABSlots" tree; a tree with fewer than
        two snapshots changes nothing. */
    void restoreFromTree (const juce::ValueTree& abSlots);

    /** Listeners hear, later on the message thread, that the snapshots or the current-slot
        flag changed, on whatever thread that happened: a host restoring a project, a preset
        load, a selection or a copy. Several changes before the call may arrive as one. Add
        and remove listeners on the message thread. */
    void addChangeListener (juce::ChangeListener* listener);
    void removeChangeListener (juce::ChangeListener* listener);

    /** Copies of the snapshots, which the caller may keep and edit. */
    juce::ValueTree getSlotA() const;
    juce::ValueTree getSlotB() const;

    static const juce::Identifier treeType;
    static const juce::Identifier currentSlotProperty;

private:
    juce::AudioProcessorValueTreeState* state;
    juce::CriticalSection& stateLock;
    juce::ValueTree slotA;
    juce::ValueTree slotB;
    bool currentSlotIsA = true;
    juce::ChangeBroadcaster changes;

    JUCE_DECLARE_NON_COPYABLE (ABSlotStore)
};

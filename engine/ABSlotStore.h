#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Two complete snapshots of the parameter tree's state, A and B, one of which is current.
    Switching stores the live state into the current slot before loading the other one, so
    each slot remembers where the user left it. Message thread only. */
class ABSlotStore
{
public:
    explicit ABSlotStore (juce::AudioProcessorValueTreeState& stateToUse);

    void storeCurrentStateInActiveSlot();
    /** The A→B button: the live state goes into the slot that is not current. */
    void copyCurrentStateToOtherSlot();
    void loadSlot (const juce::ValueTree& slot);

    void selectSlotA();
    void selectSlotB();
    bool isCurrentSlotA() const { return currentSlotIsA; }

    /** The "ABSlots" tree saved inside the state blob: both snapshots and the flag. */
    juce::ValueTree createTree() const;
    /** Takes both snapshots and the flag from a saved "ABSlots" tree; a tree with fewer than
        two snapshots changes nothing. */
    void restoreFromTree (const juce::ValueTree& abSlots);

    const juce::ValueTree& getSlotA() const { return slotA; }
    const juce::ValueTree& getSlotB() const { return slotB; }

    static const juce::Identifier treeType;
    static const juce::Identifier currentSlotProperty;

private:
    juce::AudioProcessorValueTreeState* state;
    juce::ValueTree slotA;
    juce::ValueTree slotB;
    bool currentSlotIsA = true;
};

/*
 * Saves and restores the plugin's state as a binary XML blob and looks after the extra entries,
 * key and value children that lie beside the parameters in the live tree. Saving copies the tree
 * and the A/B slots under stateLock and edits only the copies. Restoring cleans the incoming tree
 * first and takes the lock just for the swap. Some methods take the lock again while holding it,
 * which works because juce::CriticalSection is re-entrant.
 */
#include "engine/PluginProcessor.h"

#include "engine/StateSanitiser.h"
#include "shared/Identifiers.h"

namespace
{
bool isExtraEntryFor (const juce::ValueTree& child, const juce::String& key)
{
    return child.getType().toString().equalsIgnoreCase (ProductStrings::extraTag) &&
           child.getProperty (StateSanitiser::idProperty).toString().equalsIgnoreCase (key);
}
} // namespace

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree copy, slots;

    // The live state and both slots as one moment saw them; the rest works on the copies.
    {
        const juce::ScopedLock lock (stateLock);
        copy = valueTreeState.copyState();
        slots = abSlots.createTree();
    }

    // Match gains come from loudness measured while running, so the live state and each slot are
    // saved with Match off.
    forceMatchOffInTree (copy);
    // Leaves exactly one slots child in the blob, since a restore reads only the first it finds.
    StateSanitiser::removeChildrenOfType (copy, ABSlotStore::treeType);

    for (auto snapshot : slots)
        forceMatchOffInTree (snapshot);

    copy.appendChild (slots, nullptr);

    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    juce::String refusal;
    const auto xml = StateSanitiser::readBlob (data, sizeInBytes, refusal);

    // A blob that can't be read leaves the current state untouched.
    if (xml == nullptr)
        return;

    auto tree = juce::ValueTree::fromXml (*xml);

    if (!tree.isValid())
        return;

    StateSanitiser::sanitiseParameterValues (tree, valueTreeState);

    // This handle keeps the slots alive after they are removed from the tree below.
    const auto slots = tree.getChildWithName (ABSlotStore::treeType);

    for (auto snapshot : slots)
        StateSanitiser::sanitiseParameterValues (snapshot, valueTreeState);

    StateSanitiser::removeChildrenOfType (tree, ABSlotStore::treeType);

    // The slots and the live state change together, so no reader sees one without the other.
    const juce::ScopedLock lock (stateLock);

    // A blob without slots leaves the present ones as they are.
    if (slots.isValid())
        abSlots.restoreFromTree (slots);

    // The tree is completed before it becomes the live state, and the switches are settled last
    // because they compare against the new values.
    StateSanitiser::addMissingParameters (tree, valueTreeState);
    valueTreeState.replaceState (tree);
    settleSwitchesOnRestoredState();
}

// A ValueTree passed by value still shares its data, so the change reaches the caller's tree.
void PluginProcessor::forceMatchOffInTree (juce::ValueTree tree)
{
    auto match = tree.getChildWithProperty (StateSanitiser::idProperty, ParamIDs::match);

    if (match.isValid())
        match.setProperty (StateSanitiser::valueProperty, 0.0, nullptr);
}

void PluginProcessor::setExtraValue (const juce::String& key, const juce::var& value)
{
    const juce::ScopedLock lock (stateLock);
    auto& state = valueTreeState.state;
    bool matched = false;

    // Hand-made blobs can hold the same key twice; every copy is kept in step.
    for (auto child : state)
    {
        if (isExtraEntryFor (child, key))
        {
            child.setProperty (StateSanitiser::valueProperty, value, nullptr);
            matched = true;
        }
    }

    if (matched)
        return;

    juce::ValueTree entry{ juce::Identifier (ProductStrings::extraTag) };
    entry.setProperty (StateSanitiser::idProperty, key, nullptr);
    entry.setProperty (StateSanitiser::valueProperty, value, nullptr);
    state.appendChild (entry, nullptr);
}

juce::var PluginProcessor::getExtraValue (const juce::String& key) const
{
    const juce::ScopedLock lock (stateLock);
    const auto& state = valueTreeState.state;
    // A missing key gives the string "-1", not a void value, so callers must test for that.
    const juce::var missing{ "-1" };

    if (!state.getChildWithName (ProductStrings::extraTag).isValid())
        return missing;

    for (const auto& child : state)
        if (isExtraEntryFor (child, key))
            return child.getProperty (StateSanitiser::valueProperty);

    return missing;
}

bool PluginProcessor::hasExtraEntries()
{
    const juce::ScopedLock lock (stateLock);
    return hasExtraEntries (valueTreeState.copyState());
}

bool PluginProcessor::hasExtraEntries (const juce::ValueTree& tree)
{
    const juce::Identifier extraType{ ProductStrings::extraTag };

    for (const auto& child : tree)
        if (child.getType() == extraType)
            return true;

    return false;
}

void PluginProcessor::loadDefaultPreset()
{
    // The store needs the tree and the lock first, as it may have to create the Default from the
    // live state.
    presetStore.setValueTreeState (&valueTreeState);
    presetStore.setStateLock (&stateLock);
    presetStore.loadDefaultPreset (*this);
}

void PluginProcessor::setMeterReference51 (bool request)
{
    // Held across both, so the entry always says what the audio thread was last told.
    const juce::ScopedLock lock (stateLock);
    // Without channels beyond 5.1 a request for true is stored as false, both in the flag and in
    // the entry.
    const bool applied = request && hasChannelsBeyond51.load (std::memory_order_relaxed);
    meterReference51.store (applied, std::memory_order_relaxed);
    setExtraValue (ExtraKeys::meterReference51, applied);
}

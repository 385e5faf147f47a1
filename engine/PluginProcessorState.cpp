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
    auto copy = valueTreeState.copyState();
    forceMatchOffInTree (copy);
    StateSanitiser::removeChildrenOfType (copy, ABSlotStore::treeType);

    auto slots = abSlots.createTree();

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

    if (xml == nullptr)
        return;

    auto tree = juce::ValueTree::fromXml (*xml);

    if (!tree.isValid())
        return;

    StateSanitiser::sanitiseParameterValues (tree, valueTreeState);

    const auto slots = tree.getChildWithName (ABSlotStore::treeType);

    if (slots.isValid())
    {
        for (auto snapshot : slots)
            StateSanitiser::sanitiseParameterValues (snapshot, valueTreeState);

        abSlots.restoreFromTree (slots);
        StateSanitiser::removeChildrenOfType (tree, ABSlotStore::treeType);
    }

    StateSanitiser::addMissingParameters (tree, valueTreeState);
    valueTreeState.replaceState (tree);
}

void PluginProcessor::forceMatchOffInTree (juce::ValueTree tree)
{
    auto match = tree.getChildWithProperty (StateSanitiser::idProperty, ParamIDs::match);

    if (match.isValid())
        match.setProperty (StateSanitiser::valueProperty, 0.0, nullptr);
}

void PluginProcessor::setExtraValue (const juce::String& key, const juce::var& value)
{
    auto& state = valueTreeState.state;
    bool matched = false;

    // Hand-made blobs can hold the same key twice; every copy is kept in step.
    for (auto child : state)
    {
        if (isExtraEntryFor (child, key))
        {
            child.setProperty (StateSanitiser::valueProperty, value, &undoManager);
            matched = true;
        }
    }

    if (matched)
        return;

    juce::ValueTree entry{ juce::Identifier (ProductStrings::extraTag) };
    entry.setProperty (StateSanitiser::idProperty, key, &undoManager);
    entry.setProperty (StateSanitiser::valueProperty, value, &undoManager);
    state.appendChild (entry, &undoManager);
}

juce::var PluginProcessor::getExtraValue (const juce::String& key) const
{
    const auto& state = valueTreeState.state;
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

void PluginProcessor::setMeterReference51 (bool request)
{
    const bool applied = request && hasChannelsBeyond51.load (std::memory_order_relaxed);
    meterReference51.store (applied, std::memory_order_relaxed);
    setExtraValue (ExtraKeys::meterReference51, applied);
}

#include "engine/PluginProcessor.h"

// The audio path passes the signal through unchanged for now; preparation already sets up
// the parameter mirrors and the layout state that the rest of the processor reads.

void PluginProcessor::prepareToPlay (double, int)
{
    // Re-send every parameter, so the mirrors hold the tree's values whatever happened before.
    for (const auto& id : parameterIds)
        if (const auto* raw = valueTreeState.getRawParameterValue (id))
            parameterChanged (id, raw->load());

    const auto set = getBusCount (true) > 0 ? getChannelLayoutOfBus (true, 0) : juce::AudioChannelSet();

    channelLayout = set.isDisabled() ? defaultChannelLayoutInfo (getTotalNumInputChannels())
                                     : channelLayoutInfoForSet (set);

    // A layout of LFE channels alone would leave nothing to measure or limit.
    if (channelLayout.loudnessChannels.empty())
        channelLayout = defaultChannelLayoutInfo (channelLayout.numChannels);

    channelRoleMap = buildChannelRoleMap (set);

    bool beyond51 = false;

    for (int role = ChannelRoleMap::leftSurroundSide; role < ChannelRoleMap::numRoles; ++role)
        beyond51 = beyond51 || channelRoleMap.has (role);

    hasChannelsBeyond51.store (beyond51, std::memory_order_relaxed);
}

void PluginProcessor::releaseResources() {}

void PluginProcessor::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) {}

void PluginProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) {}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

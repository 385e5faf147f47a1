/*
 * Sorts the channel indices of a JUCE channel set into loudness and LFE lists, with a fallback for
 * sets where that sort leaves no loudness channel.
 */
#include "engine/dsp/ChannelLayoutInfo.h"

ChannelLayoutInfo channelLayoutInfoForSet (const juce::AudioChannelSet& set)
{
    ChannelLayoutInfo info;
    info.numChannels = set.size();

    for (int index = 0; index < info.numChannels; ++index)
    {
        const auto type = set.getTypeOfChannel (index);

        if (type == juce::AudioChannelSet::LFE || type == juce::AudioChannelSet::LFE2)
            info.lfeChannels.push_back (index);
        else
            info.loudnessChannels.push_back (index);
    }

    info.numLoudnessChannels = (int) info.loudnessChannels.size();
    return info;
}

ChannelLayoutInfo defaultChannelLayoutInfo (int numChannels)
{
    ChannelLayoutInfo info;
    info.numChannels = juce::jmax (0, numChannels);

    for (int index = 0; index < info.numChannels; ++index)
        info.loudnessChannels.push_back (index);

    info.numLoudnessChannels = info.numChannels;
    return info;
}

ChannelLayoutInfo measuredChannelLayoutInfo (const juce::AudioChannelSet& set)
{
    auto info = channelLayoutInfoForSet (set);

    // The whole struct is replaced, so a set of one LFE channel leaves with index 0 in
    // loudnessChannels and lfeChannels empty. An empty set stays empty.
    if (info.loudnessChannels.empty())
        info = defaultChannelLayoutInfo (info.numChannels);

    return info;
}

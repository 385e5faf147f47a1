#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Which channels of a layout count for loudness and limiting, and which are LFE. */
struct ChannelLayoutInfo
{
    int numChannels = 0;
    int numLoudnessChannels = 0;
    /** Every channel that is not LFE, ascending. */
    std::vector<int> loudnessChannels;
    /** Channels of type LFE or LFE2, ascending. */
    std::vector<int> lfeChannels;
};

/** The view of a JUCE channel set: LFE and LFE2 channels apart, every other one for loudness. */
ChannelLayoutInfo channelLayoutInfoForSet (const juce::AudioChannelSet& set);

/** Every channel counts for loudness, none is LFE; a negative count gives an empty layout. */
ChannelLayoutInfo defaultChannelLayoutInfo (int numChannels);

/** The channel set as the processor measures and limits it: like channelLayoutInfoForSet, but
    a set of LFE channels alone, which would leave nothing to measure or limit, counts every
    channel for loudness. */
ChannelLayoutInfo measuredChannelLayoutInfo (const juce::AudioChannelSet& set);

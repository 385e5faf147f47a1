#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Where each of eighteen loudspeaker roles sits in the buffer, or -1 when the layout
    lacks it. The roles drive the fold-down of any layout to 5.1 (L, R, C, LFE, Ls, Rs).
*/
struct ChannelRoleMap
{
    enum Role
    {
        left = 0,
        right,
        centre,
        lfe,
        leftSurround,
        rightSurround,
        leftSurroundSide,
        rightSurroundSide,
        leftSurroundRear,
        rightSurroundRear,
        topFrontLeft,
        topFrontRight,
        topSideLeft,
        topSideRight,
        topRearLeft,
        topRearRight,
        wideLeft,
        wideRight,
        numRoles
    };

    ChannelRoleMap() { channelOfRole.fill (-1); }

    int operator[] (int role) const { return channelOfRole[(size_t) role]; }
    bool has (int role) const { return channelOfRole[(size_t) role] >= 0; }

    /** True when a channel takes a role that 5.1 does not have. */
    bool hasRolesBeyond51() const
    {
        for (int role = leftSurroundSide; role < numRoles; ++role)
            if (has (role))
                return true;

        return false;
    }

    std::array<int, numRoles> channelOfRole;
};

/** The channels of the 5.1 fold-down buffer. */
namespace FoldDown51
{
    enum Channel
    {
        L = 0,
        R,
        C,
        LFE,
        Ls,
        Rs,
        numChannels
    };
}

/** All roles -1, then each channel's type fills its role; a type seen twice keeps the later index. */
ChannelRoleMap buildChannelRoleMap (const juce::AudioChannelSet& set);

/** True when the set has side, rear, top or wide channels: only then can the 5.1 fold-down be
    chosen as the metering reference. */
bool layoutHasChannelsBeyond51 (const juce::AudioChannelSet& set);

/** Fills the first numSamples samples of the destination's six channels with the 5.1
    fold-down of the source. The source must hold every channel the map names, the
    destination six channels of at least numSamples samples. Allocates nothing. */
void foldDownTo51 (const juce::AudioBuffer<double>& source, juce::AudioBuffer<double>& destination,
                   const ChannelRoleMap& roles, int numSamples);

/*
 * Turns a channel set into a table from loudspeaker role to buffer index, then mixes a source
 * buffer down to six channels through that table. The fold-down does not look at channel types
 * itself: it asks the map for each role and adds the channels it finds, at fixed gains, onto a
 * cleared destination. Source and destination must therefore not share storage.
 */
#include "engine/dsp/ChannelRoleMap.h"

namespace
{
    int roleOfChannelType (juce::AudioChannelSet::ChannelType type)
    {
        using Set = juce::AudioChannelSet;
        using Map = ChannelRoleMap;

        switch (type)
        {
            case Set::left: return Map::left;
            case Set::right: return Map::right;
            case Set::centre: return Map::centre;
            case Set::LFE: return Map::lfe;
            case Set::leftSurround: return Map::leftSurround;
            case Set::rightSurround: return Map::rightSurround;
            case Set::leftSurroundSide: return Map::leftSurroundSide;
            case Set::rightSurroundSide: return Map::rightSurroundSide;
            case Set::leftSurroundRear: return Map::leftSurroundRear;
            case Set::rightSurroundRear: return Map::rightSurroundRear;
            case Set::topFrontLeft: return Map::topFrontLeft;
            case Set::topFrontRight: return Map::topFrontRight;
            case Set::topSideLeft: return Map::topSideLeft;
            case Set::topSideRight: return Map::topSideRight;
            case Set::topRearLeft: return Map::topRearLeft;
            case Set::topRearRight: return Map::topRearRight;
            case Set::wideLeft: return Map::wideLeft;
            case Set::wideRight: return Map::wideRight;
            // Types without a role, LFE2 among them, give -1; buildChannelRoleMap passes over
            // them, so such channels add nothing to the fold-down.
            default: return -1;
        }
    }

    constexpr double minus3dB = 0.7071067811865476;
} // namespace

ChannelRoleMap buildChannelRoleMap (const juce::AudioChannelSet& set)
{
    ChannelRoleMap map;

    for (int index = 0; index < set.size(); ++index)
    {
        const int role = roleOfChannelType (set.getTypeOfChannel (index));

        if (role >= 0)
            map.channelOfRole[(size_t) role] = index;
    }

    return map;
}

bool layoutHasChannelsBeyond51 (const juce::AudioChannelSet& set)
{
    return buildChannelRoleMap (set).hasRolesBeyond51();
}

void foldDownTo51 (const juce::AudioBuffer<double>& source, juce::AudioBuffer<double>& destination,
                   const ChannelRoleMap& roles, int numSamples)
{
    using Map = ChannelRoleMap;
    using namespace FoldDown51;

    if (numSamples <= 0)
        return;

    jassert (destination.getNumChannels() >= FoldDown51::numChannels);
    jassert (destination.getNumSamples() >= numSamples);

    // Everything after this only adds, so old contents would otherwise stay in the mix. A channel
    // that no role feeds is left silent.
    for (int channel = 0; channel < FoldDown51::numChannels; ++channel)
        destination.clear (channel, 0, numSamples);

    // A role the layout lacks is skipped, so the calls below need no checks of their own. Sums are
    // neither scaled nor clipped: left, wide left and top front left all at 1.0 give 1 + 0.707 +
    // 0.707 = 2.41 in L.
    auto add = [&] (int role, int target, double gain)
    {
        if (roles.has (role))
            juce::FloatVectorOperations::addWithMultiply (destination.getWritePointer (target),
                                                          source.getReadPointer (roles[role]), gain,
                                                          numSamples);
    };

    add (Map::left, L, 1.0);
    add (Map::right, R, 1.0);
    add (Map::centre, C, 1.0);
    add (Map::lfe, LFE, 1.0);

    // A layout with surround channels keeps them and drops its side and rear pairs; one
    // with side or rear pairs instead sums both into the surrounds.
    if (roles.has (Map::leftSurround))
    {
        add (Map::leftSurround, Ls, 1.0);
        add (Map::rightSurround, Rs, 1.0);
    }
    else if (roles.has (Map::rightSurround))
    {
        // A right surround without a left one still rules out the side and rear pairs, so Ls then
        // gets only what the top channels add.
        add (Map::rightSurround, Rs, 1.0);
    }
    else
    {
        add (Map::leftSurroundSide, Ls, 1.0);
        add (Map::leftSurroundRear, Ls, 1.0);
        add (Map::rightSurroundSide, Rs, 1.0);
        add (Map::rightSurroundRear, Rs, 1.0);
    }

    add (Map::topFrontLeft, L, minus3dB);
    add (Map::topFrontRight, R, minus3dB);
    add (Map::topRearLeft, Ls, minus3dB);
    add (Map::topRearRight, Rs, minus3dB);

    // Each top side channel is split evenly between front and surround: 0.8 in top side left adds
    // 0.4 to L and 0.4 to Ls.
    add (Map::topSideLeft, L, 0.5);
    add (Map::topSideLeft, Ls, 0.5);
    add (Map::topSideRight, R, 0.5);
    add (Map::topSideRight, Rs, 0.5);

    add (Map::wideLeft, L, minus3dB);
    add (Map::wideRight, R, minus3dB);
}

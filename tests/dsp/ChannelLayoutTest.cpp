/*
 * Checks how a speaker layout is split into LFE and loudness channels, and how it is folded down
 * to six 5.1 channels. One table of layouts feeds both parameterised tests: the first compares the
 * channel lists, the second rebuilds the fold-down sample by sample from the table's terms.
 * Expected values find their source channels by type through the layout itself, so the table holds
 * gains and channel types rather than input positions, except for the LFE indices. The plain tests
 * after them cover the count-only layout, empty input, zero samples and allocation.
 */
#include "engine/dsp/ChannelLayoutInfo.h"
#include "engine/dsp/ChannelRoleMap.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using Set = juce::AudioChannelSet;
// One over the square root of two, which halves the power of a channel; applied twice it gives
// 0.5.
constexpr double minus3dB = 0.7071067811865476;

// The order of the list does not matter: the set keeps its channels in the order of their type
// values, and a type given twice counts once.
Set setOf (std::initializer_list<Set::ChannelType> types)
{
    Set set;

    for (auto type : types)
        set.addChannel (type);

    return set;
}

struct Term
{
    Set::ChannelType type;
    double gain;
};

/** A layout and what it must give: its LFE channels, whether it reaches beyond 5.1, and each
    fold-down channel (L, R, C, LFE, Ls, Rs) as the input channels that feed it. */
struct LayoutCase
{
    std::string name;
    Set set;
    std::vector<int> lfeChannels;
    bool beyond51;
    // An empty list means that the output must be silent, not left untouched: mono fills only C,
    // and the other five channels must come out as zeros.
    std::vector<Term> foldDown[6];
};

std::vector<LayoutCase> layoutCases()
{
    const Term l{ Set::left, 1 }, r{ Set::right, 1 }, c{ Set::centre, 1 }, lfe{ Set::LFE, 1 };
    const Term ls{ Set::leftSurround, 1 }, rs{ Set::rightSurround, 1 };
    const Term lss{ Set::leftSurroundSide, 1 }, rss{ Set::rightSurroundSide, 1 };
    const Term lrs{ Set::leftSurroundRear, 1 }, rrs{ Set::rightSurroundRear, 1 };
    const Term ltf{ Set::topFrontLeft, minus3dB }, rtf{ Set::topFrontRight, minus3dB };
    const Term ltr{ Set::topRearLeft, minus3dB }, rtr{ Set::topRearRight, minus3dB };
    // A top side channel lies between front and back, so it feeds both at 0.5. The Front and Back
    // terms are equal; the two names only show which output each one is used for.
    const Term tslFront{ Set::topSideLeft, 0.5 }, tsrFront{ Set::topSideRight, 0.5 };
    const Term tslBack{ Set::topSideLeft, 0.5 }, tsrBack{ Set::topSideRight, 0.5 };
    const Term wl{ Set::wideLeft, minus3dB }, wr{ Set::wideRight, minus3dB };

    // LFE indices are positions in the set's own order, so 3 follows left, right and centre, and
    // LFE2 comes sixth after the 5.1 channels, counting from zero. Each term must name a type that
    // its set contains, or the lookup in the fold-down test finds no channel.
    return {
        { "mono", Set::mono(), {}, false, { {}, {}, { c }, {}, {}, {} } },
        { "stereo", Set::stereo(), {}, false, { { l }, { r }, {}, {}, {}, {} } },
        { "LCR", Set::createLCR(), {}, false, { { l }, { r }, { c }, {}, {}, {} } },
        { "quad", Set::quadraphonic(), {}, false, { { l }, { r }, {}, {}, { ls }, { rs } } },
        { "5.1", Set::create5point1(), { 3 }, false, { { l }, { r }, { c }, { lfe }, { ls }, { rs } } },
        { "7.1",
          Set::create7point1(),
          { 3 },
          true,
          { { l }, { r }, { c }, { lfe }, { lss, lrs }, { rss, rrs } } },
        { "5.1.2",
          Set::create5point1point2(),
          { 3 },
          true,
          { { l, tslFront }, { r, tsrFront }, { c }, { lfe }, { ls, tslBack }, { rs, tsrBack } } },
        { "5.1.4",
          Set::create5point1point4(),
          { 3 },
          true,
          { { l, ltf }, { r, rtf }, { c }, { lfe }, { ls, ltr }, { rs, rtr } } },
        { "7.1.2",
          Set::create7point1point2(),
          { 3 },
          true,
          { { l, tslFront },
            { r, tsrFront },
            { c },
            { lfe },
            { lss, lrs, tslBack },
            { rss, rrs, tsrBack } } },
        { "7.1.4",
          Set::create7point1point4(),
          { 3 },
          true,
          { { l, ltf }, { r, rtf }, { c }, { lfe }, { lss, lrs, ltr }, { rss, rrs, rtr } } },
        { "9.1.6",
          Set::create9point1point6(),
          { 3 },
          true,
          { { l, ltf, tslFront, wl },
            { r, rtf, tsrFront, wr },
            { c },
            { lfe },
            { lss, lrs, ltr, tslBack },
            { rss, rrs, rtr, tsrBack } } },
        // Surrounds present: the rear pair is dropped from the fold-down, yet the layout
        // still reaches beyond 5.1.
        { "5.1 with rears",
          setOf ({ Set::left, Set::right, Set::centre, Set::LFE, Set::leftSurround, Set::rightSurround,
                   Set::leftSurroundRear, Set::rightSurroundRear }),
          { 3 },
          true,
          { { l }, { r }, { c }, { lfe }, { ls }, { rs } } },
        // LFE2 is kept out of loudness but has no place in the fold-down.
        { "5.1 with LFE2",
          setOf ({ Set::left, Set::right, Set::centre, Set::LFE, Set::leftSurround, Set::rightSurround,
                   Set::LFE2 }),
          { 3, 6 },
          false,
          { { l }, { r }, { c }, { lfe }, { ls }, { rs } } },
        { "LFE only", setOf ({ Set::LFE }), { 0 }, false, { {}, {}, {}, { lfe }, {}, {} } },
    };
}

class ChannelLayout : public ::testing::TestWithParam<LayoutCase>
{
};
} // namespace

TEST_P (ChannelLayout, LoudnessAndLfeChannelsSplitTheLayout)
{
    const auto& c = GetParam();
    const auto info = channelLayoutInfoForSet (c.set);

    std::vector<int> others;

    // Collects the remaining indices in ascending order, and the vector comparison below demands
    // that same order. For 5.1, with LFE at 3, this gives 0, 1, 2, 4, 5 and a count of five; for
    // the LFE-only set it gives an empty list.
    for (int i = 0; i < c.set.size(); ++i)
        if (std::find (c.lfeChannels.begin(), c.lfeChannels.end(), i) == c.lfeChannels.end())
            others.push_back (i);

    EXPECT_EQ (info.numChannels, c.set.size());
    EXPECT_EQ (info.lfeChannels, c.lfeChannels);
    EXPECT_EQ (info.loudnessChannels, others);
    EXPECT_EQ (info.numLoudnessChannels, (int) others.size());
    EXPECT_EQ (layoutHasChannelsBeyond51 (c.set), c.beyond51);
}

TEST_P (ChannelLayout, FoldDownSumsEachChannelIntoItsPlace)
{
    const auto& c = GetParam();
    const int numChannels = c.set.size();
    // Folds 59 of the 64 samples, which leaves five at the end of each output channel to show a
    // write past the requested count.
    const int length = 64, numSamples = length - 5;

    juce::AudioBuffer<double> source (numChannels, length);
    // The fixed seed repeats the same noise on each run, and every channel gets different samples,
    // so swapped or missing inputs change the sums.
    std::mt19937 random (42);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < length; ++i)
            source.setSample (ch, i, dist (random));

    // Whatever the destination held must go, and nothing past numSamples may change.
    constexpr double stale = 99.0;
    juce::AudioBuffer<double> destination (6, length);

    for (int ch = 0; ch < 6; ++ch)
        juce::FloatVectorOperations::fill (destination.getWritePointer (ch), stale, length);

    foldDownTo51 (source, destination, buildChannelRoleMap (c.set), numSamples);

    for (int out = 0; out < 6; ++out)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            double expected = 0;

            // For 5.1.2, L is the left sample plus 0.5 times the top side left sample. With no
            // terms the sum stays zero, which also catches stale values left in an unfed output.
            for (const auto& term : c.foldDown[out])
                expected += term.gain * source.getSample (c.set.getChannelIndexForType (term.type), i);

            // The tolerance allows for a different order of additions. The largest gain sum, 2.91
            // for the fronts of 9.1.6, keeps rounding errors far below it.
            ASSERT_NEAR (destination.getSample (out, i), expected, 1e-12)
                << "fold-down channel " << out << ", sample " << i;
        }

        for (int i = numSamples; i < length; ++i)
            ASSERT_EQ (destination.getSample (out, i), stale);
    }
}

// Test names may hold only letters, digits and underscores, so "5.1.2" becomes "5_1_2". Names in
// the table must stay distinct after this change, because duplicates are rejected.
INSTANTIATE_TEST_SUITE_P (AllLayouts, ChannelLayout, ::testing::ValuesIn (layoutCases()),
                          [] (const auto& param)
                          {
                              auto name = param.param.name;

                              for (auto& ch : name)
                                  if (!std::isalnum ((unsigned char) ch))
                                      ch = '_';

                              return name;
                          });

// Given only a count, the default layout cannot tell an LFE from the rest, so it lists every index
// for loudness. Zero and negative counts both give an empty layout, as does an empty set.
TEST (ChannelLayoutInfo, DefaultLayoutCountsEveryChannelForLoudness)
{
    const auto three = defaultChannelLayoutInfo (3);
    EXPECT_EQ (three.numChannels, 3);
    EXPECT_EQ (three.loudnessChannels, (std::vector<int>{ 0, 1, 2 }));
    EXPECT_EQ (three.numLoudnessChannels, 3);
    EXPECT_TRUE (three.lfeChannels.empty());

    // An LFE-only bus has no loudness channel of its own; the fallback measures it anyway.
    const auto lfeOnly = channelLayoutInfoForSet (setOf ({ Set::LFE }));
    ASSERT_EQ (lfeOnly.numLoudnessChannels, 0);
    EXPECT_EQ (defaultChannelLayoutInfo (lfeOnly.numChannels).loudnessChannels, (std::vector<int>{ 0 }));

    for (int count : { 0, -2 })
    {
        const auto empty = defaultChannelLayoutInfo (count);
        EXPECT_EQ (empty.numChannels, 0);
        EXPECT_EQ (empty.numLoudnessChannels, 0);
        EXPECT_TRUE (empty.loudnessChannels.empty());
    }

    const auto none = channelLayoutInfoForSet (Set());
    EXPECT_EQ (none.numChannels, 0);
    EXPECT_TRUE (none.loudnessChannels.empty() && none.lfeChannels.empty());
}

TEST (ChannelRoleMap, FoldDownOfZeroSamplesTouchesNothingAndNothingAllocates)
{
    const auto set = Set::create9point1point6();
    const auto roles = buildChannelRoleMap (set);
    juce::AudioBuffer<double> source (set.size(), 256), destination (6, 256);

    // Each source channel holds its own non-zero level, from 0.25 up to 4.0 for the sixteenth, so
    // anything written during the zero-sample call would differ from the -1.0 in the destination.
    for (int ch = 0; ch < set.size(); ++ch)
        juce::FloatVectorOperations::fill (source.getWritePointer (ch), 0.25 * (ch + 1), 256);

    for (int ch = 0; ch < 6; ++ch)
        juce::FloatVectorOperations::fill (destination.getWritePointer (ch), -1.0, 256);

    foldDownTo51 (source, destination, roles, 0);

    for (int ch = 0; ch < 6; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (destination.getSample (ch, i), -1.0);

    // Skipping only here keeps the zero-sample check above running where allocations cannot be
    // counted.
    if (!AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable under sanitizers";

    // Starts after the buffers and the role map are built, so that only the fold-down itself is
    // counted.
    AllocationCounter counter;
    foldDownTo51 (source, destination, roles, 256);
    EXPECT_EQ (counter.count(), 0);
}

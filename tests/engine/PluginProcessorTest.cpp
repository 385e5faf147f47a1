/*
 * Checks what the processor tells a host: the bus layouts it takes and how it labels them, its
 * fixed answers as an effect, the wrapper's name and the work of its timer. Accepted layouts run
 * as one parameterised test each, while refused ones go through a single processor that must keep
 * its original layout. Labels for layouts the processor refuses are reached through a subclass
 * that accepts anything.
 */
#include "engine/PluginProcessor.h"
#include "shared/Identifiers.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// One input and one output bus, each given separately so that the refusal cases can make them
// differ.
juce::AudioProcessor::BusesLayout makeLayout (const Set& in, const Set& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// Discrete channels have no speaker role, so such a set can have the right count and still the
// wrong types.
Set discrete (int numChannels)
{
    return Set::discreteChannels (numChannels);
}

// Sixteen channels that are 9.1.6 by count and type, whatever JUCE calls the set.
Set sixteenWithLfe()
{
    Set set;
    set.addChannel (Set::left);
    set.addChannel (Set::right);
    set.addChannel (Set::centre);
    set.addChannel (Set::LFE);

    // Twelve discrete channels join the four named ones to make sixteen. Each needs its own type,
    // because a set holds a type once and a repeated one would leave the count short.
    for (int i = 0; i < 12; ++i)
        set.addChannel ((Set::ChannelType) (Set::discreteChannel0 + i));

    return set;
}

// Accepts any layout and lets the input bus go, so that the labels of layouts the real
// processor refuses can be reached.
struct PermissiveProcessor : PluginProcessor
{
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    // Removing a bus asks this first, and the label test needs the input bus to go away
    // completely.
    bool canRemoveBus (bool) const override { return true; }
};
} // namespace

// One set, used for input and output alike, and the label it must produce.
struct AcceptedLayout
{
    Set set;
    const char* label;
};

class PluginProcessorLayoutTest : public ::testing::TestWithParam<AcceptedLayout>
{
};

TEST_P (PluginProcessorLayoutTest, EqualInputAndOutputIsAcceptedAndLabelled)
{
    PluginProcessor processor;
    const auto& param = GetParam();

    EXPECT_TRUE (processor.isBusesLayoutSupported (makeLayout (param.set, param.set)));
    // Stops the test on failure, since the label would then describe the previous layout.
    ASSERT_TRUE (processor.setBusesLayout (makeLayout (param.set, param.set)));
    EXPECT_EQ (processor.getMainBusLayoutName(), juce::String (param.label));
}

// The last two entries share a label: the named 9.1.6 set and the sixteen channels with an LFE
// built above.
INSTANTIATE_TEST_SUITE_P (EverySupportedLayout, PluginProcessorLayoutTest,
                          ::testing::Values (AcceptedLayout{ Set::mono(), "MONO" },
                                             AcceptedLayout{ Set::stereo(), "STEREO" },
                                             AcceptedLayout{ Set::createLCR(), "LCR" },
                                             AcceptedLayout{ Set::quadraphonic(), "QUAD" },
                                             AcceptedLayout{ Set::create5point1(), "5.1" },
                                             AcceptedLayout{ Set::create7point1(), "7.1" },
                                             AcceptedLayout{ Set::create5point1point2(), "5.1.2" },
                                             AcceptedLayout{ Set::create5point1point4(), "5.1.4" },
                                             AcceptedLayout{ Set::create7point1point2(), "7.1.2" },
                                             AcceptedLayout{ Set::create7point1point4(), "7.1.4" },
                                             AcceptedLayout{ Set::create9point1point6(), "9.1.6" },
                                             AcceptedLayout{ sixteenWithLfe(), "9.1.6" }));

// Covers three grounds for refusal: input and output differ, a main bus is disabled, or the set is
// not on the list. Two discrete channels match stereo by count but not by type, and sixteen
// without an LFE fail where the sixteen with one pass.
TEST (PluginProcessor, LayoutsThatDifferOrAreNotListedAreRefused)
{
    struct Case
    {
        const char* what;
        Set in, out;
    };

    const Case cases[] = {
        { "mono in, stereo out", Set::mono(), Set::stereo() },
        { "stereo in, mono out", Set::stereo(), Set::mono() },
        { "disabled main buses", Set::disabled(), Set::disabled() },
        { "disabled input", Set::disabled(), Set::stereo() },
        { "disabled output", Set::stereo(), Set::disabled() },
        { "LCRS", Set::createLCRS(), Set::createLCRS() },
        { "5.0", Set::create5point0(), Set::create5point0() },
        { "7.1 SDDS", Set::create7point1SDDS(), Set::create7point1SDDS() },
        { "two discrete channels", discrete (2), discrete (2) },
        { "16 channels without LFE", discrete (16), discrete (16) },
        { "9.1.6 in, 16 discrete out", Set::create9point1point6(), discrete (16) },
        { "17 channels", discrete (17), discrete (17) },
    };

    PluginProcessor processor;

    for (const auto& c : cases)
    {
        EXPECT_FALSE (processor.isBusesLayoutSupported (makeLayout (c.in, c.out))) << c.what;
        // The query above is a pure question. This is the call that would change the layout, and
        // it has to refuse as well.
        EXPECT_FALSE (processor.setBusesLayout (makeLayout (c.in, c.out))) << c.what;
    }

    EXPECT_EQ (processor.getMainBusLayoutName(), "STEREO") << "a refused layout must not be applied";
}

// The label is the number of full-range channels, a dot, the LFE count and the total. For 6.1 that
// is 7 - 1 = 6, so "6.1 (7ch)", and LCRS has no LFE, so "4.0 (4ch)".
TEST (PluginProcessor, UnnamedLayoutsReadAsFullRangeDotLfeAndChannelCount)
{
    PermissiveProcessor processor;

    ASSERT_TRUE (processor.setBusesLayout (makeLayout (Set::createLCRS(), Set::createLCRS())));
    EXPECT_EQ (processor.getMainBusLayoutName(), "4.0 (4ch)");

    // The LFE count comes from the layout of the last preparation.
    ASSERT_TRUE (processor.setBusesLayout (makeLayout (Set::create6point1(), Set::create6point1())));
    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor.getMainBusLayoutName(), "6.1 (7ch)");

    // The output is stereo here and the label is still "-", so a disabled input alone is enough to
    // lose the name.
    ASSERT_TRUE (processor.setBusesLayout (makeLayout (Set::disabled(), Set::stereo())));
    EXPECT_EQ (processor.getMainBusLayoutName(), "-");

    // With true the input side is meant. Now there is no input bus to ask, which the label has to
    // survive just as it does a disabled one.
    ASSERT_TRUE (processor.removeBus (true));
    EXPECT_EQ (processor.getBusCount (true), 0);
    EXPECT_EQ (processor.getMainBusLayoutName(), "-");
}

TEST (PluginProcessor, AnswersTheHostAsAnEffectWithOneUnnamedProgram)
{
    PluginProcessor processor;

    EXPECT_EQ (processor.getName(), "T48 Oskev");
    EXPECT_EQ (processor.versionString, "1.0.3");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_TRUE (processor.supportsDoublePrecisionProcessing());
    EXPECT_TRUE (processor.isUsingDoublePrecision());
    EXPECT_EQ (processor.getMainBusLayoutName(), "STEREO");
    EXPECT_EQ (processor.osName, juce::SystemStats::getOperatingSystemName());

    auto* bypass = processor.getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // Compares pointers: the host's bypass control must be the very parameter that is kept in the
    // state, not a second one with the same name.
    EXPECT_EQ (bypass, processor.valueTreeState.getParameter (ParamIDs::bypass));
    EXPECT_EQ (bypass->getName (100), "Bypass");
}

TEST (PluginProcessor, WrapperTypeIsNamedAfterTheWrapperThatCreatedIt)
{
    {
        PluginProcessor processor;
        EXPECT_EQ (processor.wrapperTypeName, "Undefined");
    }

    // JUCE keeps this type for processors built afterwards, so it is set just before the
    // construction. It is put back right after, or processors of later tests would also report
    // AAX.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    PluginProcessor underAax;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    EXPECT_EQ (underAax.wrapperTypeName, "AAX");
}

TEST (PluginProcessor, TimerZeroSetsTheModifiedDotOnceAndOtherTimersDoNothing)
{
    PluginProcessor processor;
    // The callbacks are made by hand below, so the test does not wait for the interval. Starting
    // the timer matters only for the checks on whether it still runs.
    processor.startTimer (0, 1000);

    // Another timer's ID must leave the dot, the stored entry and timer 0 alone; "-1" means that
    // no entry exists yet.
    processor.timerCallback (1);
    EXPECT_EQ (processor.redDotState, 0);
    EXPECT_EQ (processor.getExtraValue (ExtraKeys::redDotState).toString(), "-1");
    EXPECT_TRUE (processor.isTimerRunning (0));

    processor.timerCallback (0);
    EXPECT_EQ (processor.redDotState, 1);
    EXPECT_EQ ((int) processor.getExtraValue (ExtraKeys::redDotState), 1);
    // The callback stops its own timer, which is why the dot is set once.
    EXPECT_FALSE (processor.isTimerRunning (0));
}

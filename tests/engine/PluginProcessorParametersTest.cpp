/*
 * Checks the plugin's nine parameters from the host's side and from the audio thread's side.
 * Values go in through setValueNotifyingHost, as typed text or straight into parameterChanged, and
 * are read back from the parameter itself or from the atomic mirrors that the inspector exposes.
 * Match differs from the others: it turns on only once processor.meters has measured loudness at
 * both input and output. The last two tests watch allocations and heap size, and skip themselves
 * where the allocation counter is unavailable. Each test builds its own PluginProcessor, so no
 * state carries over between them.
 */
#include "StateBlobHelpers.h"
#include "engine/ParameterText.h"
#include "shared/Identifiers.h"
#include "tests/engine/PluginProcessorInspector.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <malloc.h>

using namespace StateBlobHelpers;

TEST (Parameters, NineInLayoutOrderWithTheirIdsNamesRangesAndDefaults)
{
    struct Expected
    {
        const juce::String& id;
        const char* name;
        float min, max, defaultValue;
        bool isBool;
    };

    // Rows are matched to the processor's parameters by index, so the table pins their order as
    // well as their contents: a parameter inserted or moved fails from its position on.
    const Expected expected[] = {
        { ParamIDs::gain, "Gain", -12, 12, 0, false },
        { ParamIDs::composure, "Composure", 0, 100, 50, false },
        { ParamIDs::grip, "Grip", 0, 100, 50, false },
        { ParamIDs::energy, "Energy", 0, 100, 50, false },
        { ParamIDs::foresight, "Foresight", 0, 100, 50, false },
        { ParamIDs::ceiling, "Ceiling", -24, 0, -1, false },
        { ParamIDs::trim, "Trim", -6, 6, 0, false },
        { ParamIDs::bypass, "Bypass", 0, 1, 0, true },
        { ParamIDs::match, "Match", 0, 1, 0, true },
    };

    PluginProcessor processor;
    const auto& parameters = processor.getParameters();
    // Must stop the test on a mismatch, because the loop below indexes both lists up to 8.
    ASSERT_EQ (parameters.size(), 9);

    for (int i = 0; i < 9; ++i)
    {
        const auto& e = expected[i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (e.name);

        EXPECT_EQ (p->paramID, e.id);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_TRUE (p->getLabel().isEmpty());
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (inspect (processor).parameterIds[i], e.id);

        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (range.start, e.min);
        EXPECT_EQ (range.end, e.max);
        // The default is stored normalised and has to be converted back first: Ceiling's -1 dB in
        // -24 to 0 is held as 23/24, about 0.958.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (p->getDefaultValue()), e.defaultValue);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr, e.isBool);

        // A skew of 1 keeps the mapping linear, so normalised 0.5 is the middle of the range. The
        // on/off parameters are left out, having no 0.1 step to check.
        if (!e.isBool)
        {
            EXPECT_FLOAT_EQ (range.interval, 0.1f);
            EXPECT_FLOAT_EQ (range.skew, 1.0f);
        }
    }
}

TEST (Parameters, ValuesReadAsTheHostShowsThem)
{
    struct Case
    {
        const juce::String& id;
        float value;
        const char* text;
    };

    const Case cases[] = {
        { ParamIDs::gain, 0.0f, "0.0 dB" },        { ParamIDs::gain, -12.0f, "-12.0 dB" },
        { ParamIDs::ceiling, -24.0f, "-24.0 dB" }, { ParamIDs::ceiling, -1.0f, "-1.0 dB" },
        { ParamIDs::trim, 6.0f, "6.0 dB" },        { ParamIDs::trim, -0.3f, "-0.3 dB" },
        { ParamIDs::composure, 50.0f, "50" },      { ParamIDs::composure, 12.5f, "12.5" },
        { ParamIDs::grip, 50.1f, "50.1" },         { ParamIDs::foresight, 0.0f, "0" },
        { ParamIDs::energy, 100.0f, "100" },       { ParamIDs::bypass, 1.0f, "ON" },
        { ParamIDs::bypass, 0.0f, "OFF" },         { ParamIDs::match, 1.0f, "ON" },
    };

    PluginProcessor processor;

    for (const auto& c : cases)
    {
        auto& p = parameter (processor, c.id);
        // getText takes a normalised value, so Composure 12.5 goes in as 0.125. The 4 is the
        // requested maximum length; "-12.0 dB" has eight characters, so the texts are expected
        // whole in spite of it.
        EXPECT_EQ (p.getText (p.convertTo0to1 (c.value), 4), c.text) << c.id << " at " << c.value;
    }

    // Below the parameters' 0.1 step, for values the editor's own fields hand over.
    EXPECT_EQ (ParameterText::decibels (-0.000001f), "0.0 dB");
    // Rounds to zero from above, as the line before does from below; there the minus sign must
    // vanish too, so that "-0.0 dB" is never shown.
    EXPECT_EQ (ParameterText::decibels (0.000000001f), "0.0 dB");
    EXPECT_EQ (ParameterText::plainNumber (12.25f), "12.25");
    // The switch point is exclusive: exactly 0.5 still reads OFF, and only a value above it reads
    // ON.
    EXPECT_EQ (ParameterText::onOff (0.5f), "OFF");
    EXPECT_EQ (ParameterText::onOff (0.51f), "ON");
}

TEST (Parameters, TypedTextsSetLimitedSnappedValuesAndReachTheMirrors)
{
    struct Case
    {
        const juce::String& id;
        const char* text;
        float expected;
    };

    // Numbers beyond the range stop at its nearer end, and so do infinities, whether spelled out
    // or reached by overflow as with 1e999. For gain, text without a number and any spelling of
    // NaN give 0. The on/off parameters accept their words in any case and with spaces around
    // them, and take any number other than 0 as on, which is why "-inf" gives 1.
    const Case cases[] = {
        { ParamIDs::gain, "-3 dB", -3.0f },      { ParamIDs::gain, "loud", 0.0f },
        { ParamIDs::gain, "  2.5dB", 2.5f },     { ParamIDs::gain, "nan", 0.0f },
        { ParamIDs::gain, "-NaN dB", 0.0f },     { ParamIDs::gain, "inf", 12.0f },
        { ParamIDs::gain, "-inf dB", -12.0f },   { ParamIDs::trim, "20", 6.0f },
        { ParamIDs::ceiling, "1e999", 0.0f },    { ParamIDs::ceiling, "-1e999", -24.0f },
        { ParamIDs::composure, "12.34", 12.3f }, { ParamIDs::composure, "", 0.0f },
        { ParamIDs::bypass, "1", 1.0f },         { ParamIDs::bypass, "OFF", 0.0f },
        { ParamIDs::bypass, "ON", 1.0f },        { ParamIDs::bypass, " off ", 0.0f },
        { ParamIDs::bypass, "On", 1.0f },        { ParamIDs::match, "on", 1.0f },
        { ParamIDs::match, "oFF", 0.0f },        { ParamIDs::bypass, "0", 0.0f },
        { ParamIDs::bypass, "2", 1.0f },         { ParamIDs::bypass, "-inf", 1.0f },
        { ParamIDs::bypass, "nan", 0.0f },
    };

    PluginProcessor processor;

    for (const auto& c : cases)
    {
        auto& p = parameter (processor, c.id);

        // From the other end first, so that every case is a change the mirrors must follow.
        p.setValueNotifyingHost (c.expected > 0.5f ? 0.0f : 1.0f);
        // getValueForText returns a normalised value. "12.34" for Composure is snapped to the 0.1
        // step, so 12.3 is what arrives, or 0.123 on the 0 to 1 scale.
        p.setValueNotifyingHost (p.getValueForText (c.text));

        // The tolerance covers float rounding on the way to the 0 to 1 scale and back; it is far
        // below the 0.1 step, so a missed snap still fails.
        EXPECT_NEAR (rawValue (processor, c.id), c.expected, 1.0e-4f) << c.id << " from \"" << c.text << "\"";
    }

    // The mirrors hold the raw values the audio thread reads.
    EXPECT_NEAR (inspect (processor).gainDb.load(), -12.0f, 1.0e-4f);
    // Each mirror holds what the last case for its parameter left behind: "20" for trim, "-1e999"
    // for ceiling, the empty text for composure and "nan" for bypass. Reordering the cases changes
    // these expectations.
    EXPECT_NEAR (inspect (processor).trimDb.load(), 6.0f, 1.0e-4f);
    EXPECT_NEAR (inspect (processor).ceilingDb.load(), -24.0f, 1.0e-4f);
    EXPECT_NEAR (inspect (processor).composurePercent.load(), 0.0f, 1.0e-4f);
    EXPECT_EQ (inspect (processor).bypassState.load(), 0.0f);
}

TEST (Parameters, MirrorsFollowEveryParameterAndIgnoreForeignIds)
{
    PluginProcessor processor;

    // Match is absent because switching it on is refused while no loudness has been measured, so
    // its mirror would not follow. The pointers refer into the processor, which has to outlive
    // this table.
    const std::pair<const juce::String*, std::atomic<float>*> mirrors[] = {
        { &ParamIDs::gain, &inspect (processor).gainDb },
        { &ParamIDs::composure, &inspect (processor).composurePercent },
        { &ParamIDs::grip, &inspect (processor).gripPercent },
        { &ParamIDs::energy, &inspect (processor).energyPercent },
        { &ParamIDs::foresight, &inspect (processor).foresightPercent },
        { &ParamIDs::ceiling, &inspect (processor).ceilingDb },
        { &ParamIDs::trim, &inspect (processor).trimDb },
        { &ParamIDs::bypass, &inspect (processor).bypassState },
    };

    // No parameter has moved yet, so the mirrors must already carry the defaults after
    // construction.
    EXPECT_FLOAT_EQ (inspect (processor).ceilingDb.load(), -1.0f);
    EXPECT_FLOAT_EQ (inspect (processor).gripPercent.load(), 50.0f);

    for (const auto& [id, mirror] : mirrors)
    {
        auto& p = parameter (processor, *id);
        // 0.75 is no parameter's default, so every mirror has to move: gain lands on 6 dB and
        // ceiling on -6 dB.
        p.setValueNotifyingHost (0.75f);
        EXPECT_FLOAT_EQ (mirror->load(), p.convertFrom0to1 (0.75f)) << *id;
    }

    std::vector<float> before;

    for (const auto& entry : mirrors)
        before.push_back (entry.second->load());

    // Neither an unknown id nor a known one in upper case may match. The value -50 differs from
    // what every mirror holds by now, so a write to the wrong one would show, even if it were
    // limited first.
    processor.parameterChanged ("vh_t48_volume_s", -50.0f);
    processor.parameterChanged (ParamIDs::gain.toUpperCase(), -50.0f);

    for (size_t i = 0; i < std::size (mirrors); ++i)
        EXPECT_EQ (mirrors[i].second->load(), before[i]) << *mirrors[i].first;
}

TEST (Parameters, NonFiniteValuesFromAHostNeverReachAMirror)
{
    PluginProcessor processor;
    setParameter (processor, ParamIDs::gain, 3.0f);

    // Gain was set to 3 dB beforehand so that keeping the last good value can be told apart from
    // falling back to the default of 0.
    parameter (processor, ParamIDs::gain).setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (inspect (processor).gainDb.load(), 3.0f);

    // Calling parameterChanged directly passes by the parameter's own limiting, so from here on
    // the handler is tested alone. NaN leaves the mirror as it was, while an infinity is limited
    // to the nearer end of the range.
    processor.parameterChanged (ParamIDs::ceiling, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (inspect (processor).ceilingDb.load(), -1.0f);

    processor.parameterChanged (ParamIDs::trim, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ (inspect (processor).trimDb.load(), 6.0f);

    processor.parameterChanged (ParamIDs::composure, -std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ (inspect (processor).composurePercent.load(), 0.0f);
}

TEST (Parameters, MatchSwitchesOnOnlyWithBothLoudnessesMeasuredAndTurnsTheLouderSideDown)
{
    PluginProcessor processor;
    auto& match = parameter (processor, ParamIDs::match);

    // Nothing measured yet: the switch is refused and the editor is asked to turn it off.
    match.setValueNotifyingHost (1.0f);
    EXPECT_EQ (inspect (processor).matchState.load(), 0.0f);
    EXPECT_TRUE (processor.meters.readouts().matchOffRequest.load());
    // The refusal leaves the parameter itself on, so the test turns it off in the editor's place.
    // Without this the later switch to 1 would be no change, and the parameter tree does not pass
    // an unchanged value on to its listeners.
    match.setValueNotifyingHost (0.0f);

    // Three seconds of a 1 kHz sine at the input and the same sine 6.02 dB louder at the output.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480;
    processor.meters.prepareMeters (sampleRate, 8 * sampleRate, defaultChannelLayoutInfo (2), blockSize);
    juce::AudioBuffer<double> input (2, blockSize), output (2, blockSize);

    // 300 blocks of 480 samples are 144000 samples, or 3 s. n runs on across the blocks, which
    // keeps the sine free of jumps at their edges.
    for (int block = 0, n = 0; block < 300; ++block)
    {
        for (int i = 0; i < blockSize; ++i, ++n)
        {
            const double x = 0.1 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * n / sampleRate);

            for (int channel = 0; channel < 2; ++channel)
            {
                input.setSample (channel, i, x);
                output.setSample (channel, i, 2.0 * x);
            }
        }

        processor.meters.processInputLoudness (input, blockSize);
        processor.meters.processOutputLoudness (output, blockSize);
    }

    match.setValueNotifyingHost (1.0f);
    EXPECT_EQ (inspect (processor).matchState.load(), 1.0f);
    // The gain is the input's loudness less the output's, 20 log10 (0.1 / 0.2) = -6.02 dB. It goes
    // to the processed side, the louder one, and the bypassed side stays at 0 dB.
    EXPECT_LT (processor.meters.readouts().matchGainProcessed.load(), -5.0f);
    EXPECT_GE (processor.meters.readouts().matchGainProcessed.load(), -6.03f);
    EXPECT_EQ (processor.meters.readouts().matchGainBypassed.load(), 0.0f);

    // Switching off must also clear the gain, or the processed side would stay turned down.
    match.setValueNotifyingHost (0.0f);
    EXPECT_EQ (inspect (processor).matchState.load(), 0.0f);
    EXPECT_EQ (processor.meters.readouts().matchGainProcessed.load(), 0.0f);
}

TEST (Parameters, ChangesAllocateNothingSinceAutomationArrivesOnTheAudioThread)
{
    if (!AllocationCounter::isAvailable())
        GTEST_SKIP() << "no allocation counter under sanitizers";

    PluginProcessor processor;
    // The infinity and the NaN take the limiting and rejecting paths, and Match, also among the
    // ids, is refused for want of a measurement, so those paths are counted as well.
    const float values[] = { 1.5f, std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN(), 0.0f };

    // Created after the processor, so that what construction allocates is not counted.
    AllocationCounter counter;

    for (const auto& id : inspect (processor).parameterIds)
        for (const float value : values)
            processor.parameterChanged (id, value);

    EXPECT_EQ (counter.count(), 0);
}

TEST (Parameters, HoursOfAutomationLeaveTheHeapWhereItWas)
{
    if (!AllocationCounter::isAvailable())
        GTEST_SKIP() << "the heap figures are glibc's, which sanitizers replace";

    // Two parameters moved in turn between flushes, as a drawn automation curve does; copyState
    // runs the same flush into the tree as the parameter tree's 50 Hz timer on the message
    // thread. Every simulated minute the host saves its project and the editor writes its
    // window size, as it does after a preset change.
    PluginProcessor processor;
    auto& gain = parameter (processor, ParamIDs::gain);
    auto& ceiling = parameter (processor, ParamIDs::ceiling);
    constexpr int flushesPerMinute = 50 * 60;
    int step = 0;

    // step lives outside the lambda, so the second call carries on the curve where the first one
    // stopped.
    const auto automateMinutes = [&] (int minutes)
    {
        for (int flush = 0; flush < minutes * flushesPerMinute; ++flush, ++step)
        {
            // 240 and 97 share no factor, so a pair of values returns only after 23280 flushes, a
            // little under eight simulated minutes.
            gain.setValueNotifyingHost ((float) (step % 240) / 240.0f);
            ceiling.setValueNotifyingHost ((float) (step % 97) / 97.0f);
            processor.valueTreeState.copyState();

            if (flush % flushesPerMinute == 0)
            {
                juce::MemoryBlock project;
                processor.getStateInformation (project);
                processor.setExtraValue (ExtraKeys::windowWidth, 780 + step % 400);
                processor.setExtraValue (ExtraKeys::windowHeight, 530 + step % 300);
            }
        }
    };

    // uordblks covers memory handed out from the heap and hblkhd the large blocks mapped on their
    // own; without the second, growth in one big buffer could go unseen.
    const auto heapInUse = []
    {
        const auto info = mallinfo2();
        return (double) (info.uordblks + info.hblkhd);
    };

    // A warm-up, longer than one full cycle of value pairs, so that allocations made once and then
    // kept are already in the first reading.
    automateMinutes (10);
    const auto before = heapInUse();
    // These two hours make 360000 flushes. The 1 MB allowed below is under 3 bytes for each, so
    // even a tiny record kept per flush would exceed it.
    automateMinutes (120);

    // A history that kept every flush grew by some 24 MB an hour here.
    EXPECT_LT (heapInUse() - before, 1024.0 * 1024.0);
}

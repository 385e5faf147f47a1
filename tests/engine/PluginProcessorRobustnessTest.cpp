/*
 * Feeds the processor input that a host should not send but may: NaN and infinities, denormals,
 * blocks longer than prepared, unexpected channel counts and a missing sample rate. Several tests
 * run two fresh harnesses side by side, one on a harmless reference signal, and demand the same
 * output sample for sample. Buffers are processed in place, so after a run the input variable
 * holds the output. One further test counts allocations in processBlock for layouts from mono to
 * 9.1.6.
 */
#include "tests/engine/AudioTestHelpers.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
bool allFinite (const juce::AudioBuffer<double>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (!std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}

// Compares exactly, without a tolerance. A NaN equals nothing, itself included, so it fails here
// even when both sides have one, whereas 0.0 and -0.0 pass as equal. A failed ASSERT leaves only
// this helper; the calling test goes on.
void expectIdentical (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b)
{
    ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << " sample " << i;
}
} // namespace

TEST (PluginProcessorRobustness, NonFiniteInputSamplesAreTreatedAsSilence)
{
    // One processor hears NaN and infinities, the other zeros in their place: from then on
    // both must produce the same output, so no state was poisoned and nothing fell silent.
    auto clean = TestSignals::loudProgramme (2, 48000.0, 2.0);
    auto dirty = clean;
    // Both channels are zeroed at all four positions, and the dirty copy gets a zero wherever it
    // has no bad sample, so the two inputs differ at the non-finite samples alone.
    for (int i : { 1000, 1001, 5000, 20000 })
    {
        clean.setSample (0, i, 0.0);
        clean.setSample (1, i, 0.0);
    }
    dirty.setSample (0, 1000, std::numeric_limits<double>::quiet_NaN());
    dirty.setSample (1, 1001, std::numeric_limits<double>::infinity());
    dirty.setSample (0, 1001, 0.0);
    dirty.setSample (1, 1000, 0.0);
    dirty.setSample (0, 5000, -std::numeric_limits<double>::infinity());
    dirty.setSample (1, 5000, 0.0);
    dirty.setSample (0, 20000, std::numeric_limits<double>::quiet_NaN());
    dirty.setSample (1, 20000, std::numeric_limits<double>::quiet_NaN());

    ProcessorHarness a, b;
    a.run (clean);
    b.run (dirty);
    EXPECT_TRUE (allFinite (dirty));
    expectIdentical (clean, dirty);
    // Two silent outputs would be identical as well, so this makes sure that sound still comes out
    // in the last 6000 of the 96000 samples.
    EXPECT_GT (dirty.getMagnitude (0, 90000, 6000), 0.1);
}

TEST (PluginProcessorRobustness, DenormalInputProcessesLikeSilence)
{
    juce::AudioBuffer<double> denormal (2, 8192), zeros (2, 8192);
    // A buffer created with a size has undefined contents until it is cleared.
    zeros.clear();
    // 4e-310 lies below the smallest normal double, about 2.2e-308. The alternating sign keeps the
    // signal from being a mere constant offset.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 8192; ++i)
            denormal.setSample (ch, i, (i % 2 ? 1 : -1) * 4e-310);

    ProcessorHarness a, b;
    a.run (denormal);
    b.run (zeros);
    expectIdentical (denormal, zeros);
}

TEST (PluginProcessorRobustness, BlocksLongerThanPreparedRunInPreparedPieces)
{
    auto input = TestSignals::loudProgramme (2, 48000.0, 1.0);

    auto inPieces = input;
    ProcessorHarness a;
    a.run (inPieces, 512);

    for (const int block : { 513, 3000, 48000 })
    {
        SCOPED_TRACE (block);
        auto whole = input;
        ProcessorHarness b;
        b.run (whole, block);

        // A block of any length is cut where the prepared size ends; the seams fall elsewhere
        // than 512-sample blocks, so compare only what does not depend on them.
        EXPECT_TRUE (allFinite (whole));
        // Of the three lengths only 48000 is compared sample for sample: cut every 512 samples, it
        // has the same seams as the reference. 513 splits into 512 + 1 and 3000 into five pieces
        // of 512 and one of 440, which moves the seams.
        if (block % 512 == 0 || block == 48000)
            expectIdentical (inPieces, whole);
    }

    // Single precision takes the same road.
    juce::AudioBuffer<float> single (2, 48000);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 48000; ++i)
            single.setSample (ch, i, (float) input.getSample (ch, i));
    ProcessorHarness c;
    c.run (single, 48000);
    // Converting to float rounds the samples, so this comparison needs a tolerance. Every 97th
    // sample of the first channel is enough, and as 97 shares no factor with 512 the checks fall
    // at changing places within the blocks.
    for (int i = 0; i < 48000; i += 97)
        ASSERT_NEAR (single.getSample (0, i), inPieces.getSample (0, i), 1e-5);
}

TEST (PluginProcessorRobustness, ChannelCountOtherThanPreparedNeverWritesPastTheBuffer)
{
    ProcessorHarness h;
    juce::MidiBuffer midi;

    juce::AudioBuffer<double> one (1, 512);
    TestSignals::fillSine (one, 48000.0, 1000.0, 0.9);
    h.processor->processBlock (one, midi);
    EXPECT_TRUE (allFinite (one));

    // The same processor goes from one channel to four without being prepared again, so the count
    // may change from call to call.
    juce::AudioBuffer<double> four (4, 512);
    TestSignals::fillSine (four, 48000.0, 1000.0, 0.9);
    h.processor->processBlock (four, midi);
    EXPECT_TRUE (allFinite (four));
    EXPECT_EQ (four.getMagnitude (2, 0, 512), 0.0) << "channels the path was not prepared for are silenced";
    EXPECT_EQ (four.getMagnitude (3, 0, 512), 0.0);
    EXPECT_GT (four.getMagnitude (0, 0, 512), 0.1);
}

TEST (PluginProcessorRobustness, NoAllocationOnTheAudioThreadAtAnyLayout)
{
    if (!AllocationCounter::isAvailable())
        GTEST_SKIP() << "sanitizer build";

    const juce::AudioChannelSet sets[] = {
        juce::AudioChannelSet::mono(),
        juce::AudioChannelSet::stereo(),
        juce::AudioChannelSet::createLCR(),
        juce::AudioChannelSet::quadraphonic(),
        juce::AudioChannelSet::create5point1(),
        juce::AudioChannelSet::create7point1(),
        juce::AudioChannelSet::create5point1point2(),
        juce::AudioChannelSet::create5point1point4(),
        juce::AudioChannelSet::create7point1point2(),
        juce::AudioChannelSet::create7point1point4(),
        juce::AudioChannelSet::create9point1point6(),
    };

    for (const auto& set : sets)
    {
        SCOPED_TRACE (set.getDescription());
        ProcessorHarness h (set, 48000.0, 96);
        h.processor->setMeterReference51 (true);
        const int channels = set.size();
        auto programme = TestSignals::loudProgramme (channels, 48000.0, 4.0);
        juce::AudioBuffer<float> single (channels, 96);
        // About ten times the prepared 96 samples, so that cutting an overlong block into pieces
        // is covered by the count too.
        juce::AudioBuffer<double> longBlock (channels, 1000);
        longBlock.clear();
        juce::MidiBuffer midi;

        // Switch Match on once something has been measured; it must not allocate later.
        std::int64_t allocations = 0;
        const int numBlocks = programme.getNumSamples() / 96;

        for (int block = 0; block < numBlocks; ++block)
        {
            // Refers to the programme's own memory, so processing overwrites that stretch of it.
            // With 192000 samples there are 2000 such views.
            juce::AudioBuffer<double> view (programme.getArrayOfWritePointers(), channels, block * 96, 96);

            if (block == numBlocks / 2)
                h.setParameter (ParamIDs::match, 1.0f);
            // Starts or stops the transport at blocks 250, 750, 1250 and 1750, so blocks are
            // counted in both states and across each change.
            if (block % 500 == 250)
                h.playHead.playing = !h.playHead.playing;

            // Created after the Match switch and the transport change, so that only the conversion
            // loop and processBlock are counted. The branches below mix single precision, overlong
            // and normal blocks on one processor.
            AllocationCounter counter;

            if (block % 7 == 3)
            {
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < 96; ++i)
                        single.setSample (ch, i, (float) view.getSample (ch, i));
                h.processor->processBlock (single, midi);
            }
            else if (block % 101 == 50)
            {
                h.processor->processBlock (longBlock, midi);
            }
            else
            {
                h.processor->processBlock (view, midi);
            }

            allocations += counter.count();
        }

        EXPECT_EQ (allocations, 0);
    }
}

TEST (PluginProcessorRobustness, AHostThatPreparesWithoutSettingTheRateGetsAWorkingSlowStage)
{
    // prepareToPlay alone, as a host may call it: the base class never hears the rate.
    PluginProcessor processor;
    // Confirms the premise: if the base class already knew a rate, the test would prove nothing.
    ASSERT_EQ (processor.getSampleRate(), 0.0);
    processor.prepareToPlay (48000.0, 512);

    auto programme = TestSignals::loudProgramme (2, 48000.0, 4.0);
    juce::MidiBuffer midi;
    float deepestSlowDb = 0.0f;

    // 4 s are 192000 samples, exactly 375 blocks of 512, so no tail is left unprocessed for the
    // check after the loop.
    for (int start = 0; start + 512 <= programme.getNumSamples(); start += 512)
    {
        juce::AudioBuffer<double> block (programme.getArrayOfWritePointers(), 2, start, 512);
        processor.processBlock (block, midi);
        const auto gr = processor.getGainReductionSample();
        ASSERT_TRUE (std::isfinite (gr.currentDb) && std::isfinite (gr.deepestDb)) << "block at " << start;
        // Reduction is reported as a negative number of dB, so the minimum is the strongest one
        // seen. Starting at 0 means that a slow stage which never acts fails the -3 dB check.
        deepestSlowDb = std::min (deepestSlowDb, gr.currentDb);
    }

    EXPECT_TRUE (allFinite (programme));
    EXPECT_LT (deepestSlowDb, -3.0f) << "the slow stage must act on loud programme";
    EXPECT_TRUE (std::isfinite (processor.meters.readouts().grSlowDb.load()));
    EXPECT_TRUE (std::isfinite (processor.meters.readouts().outputShortTerm.load()));
    processor.releaseResources();
}

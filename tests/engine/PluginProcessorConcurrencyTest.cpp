/*
 * Runs the real processor's blocks on one thread while others change, read, save and restore what
 * it shares, so that a race or a torn state shows. Each test starts its threads, keeps the test's
 * own thread busy as the message thread until enough time and enough work have passed, then clears
 * an atomic flag and joins. The first test covers parameters, meters and published readouts; the
 * second adds a host thread and parses each blob it saves while slots and extra entries change.
 */
#include "tests/engine/AudioTestHelpers.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

// The audio thread runs blocks while the message thread does everything an editor and a host
// do at the same time: parameter changes, SKY tau, the gain-reduction strip's pulls, meter
// resets, the 5.1 reference, reading every published field, saving the state. Built with
// ThreadSanitizer this must report no race.
TEST (PluginProcessorConcurrency, BlocksRunWhileTheEditorAndHostWorkOnTheMessageThread)
{
    ProcessorHarness h (juce::AudioChannelSet::create7point1(), 48000.0, 256);
    auto programme = TestSignals::loudProgramme (8, 48000.0, 2.0);
    // The flag and the counter are atomic so that the test adds no race of its own to those it
    // looks for.
    std::atomic<bool> running{ true };
    std::atomic<int> blocks{ 0 };

    std::thread audio (
        [&]
        {
            juce::MidiBuffer midi;
            juce::AudioBuffer<double> block (8, 256);

            while (running.load())
            {
                // The flag is checked here as well as outside, so a stop takes effect after the
                // current block and not at the end of the programme.
                for (int start = 0; start + 256 <= programme.getNumSamples() && running.load(); start += 256)
                {
                    // Processing works in place, so each block gets a fresh copy and the programme
                    // stays the same for the next pass.
                    for (int ch = 0; ch < 8; ++ch)
                        block.copyFrom (ch, 0, programme, ch, start, 256);

                    h.processor->processBlock (block, midi);
                    blocks.fetch_add (1);
                }
            }
        });

    auto& p = *h.processor;
    auto& m = p.meters;
    const auto& r = m.readouts();
    const auto& published = p.audioReadouts();
    float sink = 0.0f;
    const auto until = juce::Time::getMillisecondCounter() + 3000;

    // Both conditions must be met to finish: three seconds gone and at least 200 blocks run, so a
    // slow, instrumented build simply takes longer.
    for (int round = 0; juce::Time::getMillisecondCounter() < until || blocks.load() < 200; ++round)
    {
        // The different divisors make the settings drift against each other: Ceiling runs from 0
        // to -11, while bypass is on in one round of 17 and Match in one of 5.
        h.setParameter (ParamIDs::ceiling, (float) -(round % 12));
        h.setParameter (ParamIDs::grip, (float) (round % 100));
        h.setParameter (ParamIDs::bypass, round % 17 == 0 ? 1.0f : 0.0f);
        h.setParameter (ParamIDs::match, round % 5 == 0 ? 1.0f : 0.0f);
        p.setSkyTau (0.3f + 0.1f * (float) (round % 27));
        p.setMeterReference51 (round % 3 == 0);

        const auto gr = p.getGainReductionSample();
        // Summing the values gives each load a use and one check at the end: a NaN or an infinity
        // in any reading leaves the sum non-finite.
        sink += gr.currentDb + gr.deepestDb + published.inputLevelDbLeft.load() +
                published.inputLevelDbRight.load() + (float) published.hostTempoBpm.load() +
                (published.limitingIndicator.load() ? 1.0f : 0.0f);
        sink += r.outputMomentary.load() + r.outputShortTerm.load() + r.outputIntegrated.load() +
                r.loudnessRangeLu.load() + r.inputIntegrated.load() + r.truePeakDb.load() +
                r.samplePeakDb.load() + r.trimPeakDb.load() + r.lfePeakDb.load() + r.correlation.load() +
                r.grMaxDb.load() + r.grSlowDb.load() + r.grFastDb.load() + r.peakToLoudnessRatio();

        if (m.takeMatchOffRequest())
            h.setParameter (ParamIDs::match, 0.0f);

        switch (round % 6)
        {
            case 0:
                m.resetAllMeters (true);
                break;
            case 1:
                m.resetIntegratedLoudness (true);
                break;
            case 2:
                m.resetLoudnessRange();
                break;
            case 3:
                m.resetTruePeak();
                m.clearOverFlag();
                break;
            case 4:
                m.resetInputPeaks();
                m.resetGainReductionMax();
                break;
            default:
                m.resetFoldDownTruePeak();
                break;
        }

        if (round % 50 == 0)
        {
            juce::MemoryBlock state;
            p.getStateInformation (state);
        }

        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    // This must come before the join, as the audio loop has no other way to end.
    running.store (false);
    audio.join();
    EXPECT_GT (blocks.load(), 200);
    EXPECT_TRUE (std::isfinite (sink));
}

namespace
{
/** How many EXTRA entries of a saved blob carry each key. */
std::map<juce::String, int> extraKeyCounts (const juce::MemoryBlock& blob)
{
    // Counting, not collecting, is what lets a key written twice show up as 2. A blob that doesn't
    // parse gives an empty map, which a loop over the counts passes silently; slotSnapshotsIn
    // reports that case.
    std::map<juce::String, int> counts;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()))
        for (const auto* child : xml->getChildWithTagNameIterator (ProductStrings::extraTag))
            ++counts[child->getStringAttribute ("id")];
    return counts;
}

// Returns -1 when the blob doesn't parse or has no slots element, which keeps that apart from an
// element with no snapshots, 0.
int slotSnapshotsIn (const juce::MemoryBlock& blob)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    const auto* slots = xml != nullptr ? xml->getChildByName ("ABSlots") : nullptr;
    return slots != nullptr ? slots->getNumChildElements() : -1;
}
} // namespace

// An editor on the message thread (EXTRA writes and reads, A/B selects and copies, the 5.1
// reference, the layout) and a host on its own thread (saves, restores, EXTRA entries) share
// the state while the audio thread runs blocks and re-prepares between them, as a wrapper does
// before a longer block. Under ThreadSanitizer this must report no race, and every blob saved
// meanwhile must be whole: both snapshots, and each EXTRA key once.
TEST (PluginProcessorConcurrency, StateSlotsAndExtraEntriesStayWholeAcrossThreads)
{
    const auto set = juce::AudioChannelSet::create7point1point4();
    ProcessorHarness h (set, 48000.0, 256);
    auto& p = *h.processor;
    auto programme = TestSignals::loudProgramme (set.size(), 48000.0, 1.0);
    std::atomic<bool> running{ true };
    std::atomic<int> prepares{ 0 }, saves{ 0 }, selects{ 0 };

    std::thread audio (
        [&]
        {
            juce::MidiBuffer midi;
            juce::AudioBuffer<double> block (set.size(), 256);

            for (int round = 0; running.load(); ++round)
            {
                // The modulus keeps a whole block inside the programme: with 48000 samples it is
                // 47744, so round 187 wraps from 47872 to 128.
                const int start = (round * 256) % (programme.getNumSamples() - 256);
                for (int ch = 0; ch < set.size(); ++ch)
                    block.copyFrom (ch, 0, programme, ch, start, 256);

                p.processBlock (block, midi);

                // Blocks and re-prepares share this thread and so never overlap each other; what
                // they do overlap is the editor and host work.
                if (round % 40 == 39)
                {
                    p.prepareToPlay (48000.0, 256);
                    prepares.fetch_add (1);
                }
            }
        });

    std::thread host (
        [&]
        {
            // One blob from the start is restored again and again, so each third round puts old
            // state over whatever the editor has just written.
            juce::MemoryBlock restored;
            p.getStateInformation (restored);

            for (int round = 0; running.load(); ++round)
            {
                juce::MemoryBlock blob;
                p.getStateInformation (blob);
                // EXPECT matters here: an ASSERT would leave the lambda, the save count would
                // stop, and below 20 the main loop would never end.
                EXPECT_EQ (slotSnapshotsIn (blob), 2);
                for (const auto& [key, count] : extraKeyCounts (blob))
                    EXPECT_EQ (count, 1) << key;

                if (round % 3 == 0)
                    p.setStateInformation (restored.getData(), (int) restored.getSize());

                // The editor loop writes this same key, so two threads compete to add or replace
                // one entry, which must still be saved once.
                p.setExtraValue (ExtraKeys::presetName, "host " + juce::String (round));
                p.hasExtraEntries();
                saves.fetch_add (1);
            }
        });

    int layoutsSeen = 0;
    const auto until = juce::Time::getMillisecondCounter() + 2500;

    // Five re-prepares need 200 blocks at one per 40, so the loop may outlast its 2.5 seconds.
    for (int round = 0;
         juce::Time::getMillisecondCounter() < until || prepares.load() < 5 || saves.load() < 20; ++round)
    {
        p.setExtraValue (ExtraKeys::windowWidth, 780 + round % 400);
        p.setExtraValue (ExtraKeys::presetName, "editor " + juce::String (round));
        p.getExtraValue (ExtraKeys::windowWidth);
        p.setMeterReference51 (round % 2 == 0);

        // Select B, copy, select A: on its own, this cycle copies from B to A, but a restore on
        // the host thread can fall between any two steps.
        switch (round % 3)
        {
            case 0:
                p.abSlots.selectSlotB();
                break;
            case 1:
                p.abSlots.copyCurrentStateToOtherSlot();
                break;
            default:
                p.abSlots.selectSlotA();
                break;
        }
        selects.fetch_add (1);
        p.abSlots.slotsDiffer();
        p.abSlots.isCurrentSlotA();

        // The layout is read while the audio thread may be re-preparing with the same channel set,
        // so no reading may differ from 7.1.4. A failure must not return early, because destroying
        // a std::thread that is still joinable terminates the program.
        const auto layout = p.getMainBusLayout();
        EXPECT_EQ (layout.label, "7.1.4");
        EXPECT_TRUE (layout.hasLfe);
        EXPECT_TRUE (layout.hasChannelsBeyond51);
        ++layoutsSeen;
    }

    running.store (false);
    audio.join();
    host.join();

    EXPECT_GT (layoutsSeen, 0);
    // With both threads joined, this save runs alone and shows that the mixed writes left a
    // complete state behind.
    juce::MemoryBlock last;
    p.getStateInformation (last);
    EXPECT_EQ (slotSnapshotsIn (last), 2);
}

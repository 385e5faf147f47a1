#include "editor/MeteringRegion.h"
#include "tests/engine/AudioTestHelpers.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// The data sources as the editor installs them: plain relaxed reads of the published fields,
// the gain-reduction peak taken by exchange.
void installProcessorSources (MeteringRegion& region, PluginProcessor& p,
                              std::vector<GRStrip::GRSample>& taken)
{
    region.inputMeter.source = [&p] (InputMeter& m)
    {
        m.setLevels (p.audioReadouts().inputLevelDbLeft.load (std::memory_order_relaxed),
                     p.audioReadouts().inputLevelDbRight.load (std::memory_order_relaxed));
        m.setPeakHolds (p.meters.readouts().inputPeakHoldDb[0].load (std::memory_order_relaxed),
                        p.meters.readouts().inputPeakHoldDb[1].load (std::memory_order_relaxed));
    };
    region.inputMeter.onResetInputPeak = [&p] (bool right)
    { right ? p.meters.resetInputPeakRight() : p.meters.resetInputPeakLeft(); };

    region.grStrip.source = [&p, &taken]
    {
        const auto sample = p.getGainReductionSample();
        taken.push_back (sample);
        return sample;
    };

    region.loudnessPanel.source = [&p] (LoudnessPanel& panel)
    {
        const auto layout = p.getMainBusLayout();
        const auto& m = p.meters.readouts();
        panel.setLayout (layout.label, layout.label == "STEREO", layout.hasLfe);
        panel.setReferenceState (layout.hasChannelsBeyond51, p.meterReference51.load());
        panel.setIntegrated (m.outputIntegrated.load());
        panel.setShortTerm (m.outputShortTerm.load());
        panel.setMomentary (m.outputMomentary.load());
        panel.setLra (m.loudnessRangeLu.load());
        panel.setPeakOut (m.samplePeakDb.load());
        panel.setTpMax (m.truePeakDb.load());
        panel.setPlr (m.peakToLoudnessRatio());
        panel.setCorrelation (m.correlation.load());
        panel.setTrimPeak (m.trimPeakDb.load());
        panel.setGrSlow (-m.grSlowDb.load());
        panel.setGrFast (-m.grFastDb.load());
        panel.setGrMax (-m.grMaxDb.load());
        panel.setNoOver (!m.overFlag.load());
        panel.setMatchDelta (m.matchDifference());
    };
}
} // namespace

// A worker runs blocks of loud programme while the message thread runs the three meter
// timers, paints and clicks the input meter. Under ThreadSanitizer nothing races; and every
// fast reduction the blocks published reaches the strip exactly once: the deepest it took
// equals the deepest any block reached, and nothing is left to take twice.
TEST (MeteringConcurrency, MeterTimersPullWhileBlocksRun)
{
    ProcessorHarness h (juce::AudioChannelSet::stereo(), 48000.0, 512);
    auto& p = *h.processor;
    const auto programme = TestSignals::loudProgramme (2, 48000.0, 2.0);

    std::atomic<bool> running{ true };
    std::atomic<int> blocks{ 0 };
    float deepestFastOfAnyBlock = 0.0f;

    std::thread audio (
        [&]
        {
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> block (2, 512);

            while (running.load())
            {
                for (int start = 0; start + 512 <= programme.getNumSamples() && running.load(); start += 512)
                {
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < 512; ++i)
                            block.setSample (ch, i, (float) programme.getSample (ch, start + i));

                    p.processBlock (block, midi);
                    // The held fast reduction the block published: it jumps to every block's fast
                    // reduction that reaches it, and only decays otherwise.
                    deepestFastOfAnyBlock = std::max (
                        deepestFastOfAnyBlock, p.meters.readouts().grFastDb.load (std::memory_order_relaxed));
                    blocks.fetch_add (1);
                }
            }
        });

    PhosphorTheme theme;
    std::vector<GRStrip::GRSample> taken;
    taken.reserve (4096);
    {
        MeteringRegion region (&theme);
        region.setSize (760, 379);
        installProcessorSources (region, p, taken);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        for (int round = 0; juce::Time::getMillisecondCounterHiRes() - start < 1500.0 || blocks.load() < 30;
             ++round)
        {
            region.inputMeter.timerCallback();
            region.grStrip.timerCallback();

            if (round % 3 == 0)
                region.loudnessPanel.timerCallback();

            if (round % 25 == 0)
                ComponentRendering::render (region);

            if (round % 40 == 0)
                region.inputMeter.mouseDown (
                    juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 20.0f, 50.0f }, {},
                                      1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &region.inputMeter, &region.inputMeter,
                                      juce::Time(), { 20.0f, 50.0f }, juce::Time(), 1, false));

            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }

        running.store (false);
        audio.join();

        // What the last blocks left is taken by the next pull; after it nothing remains.
        region.grStrip.timerCallback();
        region.grStrip.timerCallback();
    }

    ASSERT_GE (taken.size(), 2u);
    auto deepestTaken = 0.0f;
    for (const auto& sample : taken)
        deepestTaken = std::max (deepestTaken, sample.currentDb - sample.deepestDb);

    EXPECT_GT (deepestFastOfAnyBlock, 0.5f) << "the programme should make the ceiling stage work";
    EXPECT_NEAR (deepestTaken, deepestFastOfAnyBlock, 1e-3f);
    EXPECT_EQ (taken.back().currentDb, taken.back().deepestDb);
}

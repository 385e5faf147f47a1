#include "tests/engine/AudioTestHelpers.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The audio thread runs blocks while the message thread does everything an editor and a host
// do at the same time: parameter changes, SKY tau, the gain-reduction strip's pulls, meter
// resets, the 5.1 reference, reading every published field, saving the state. Built with
// ThreadSanitizer this must report no race.
TEST (PluginProcessorConcurrency, BlocksRunWhileTheEditorAndHostWorkOnTheMessageThread)
{
    ProcessorHarness h (juce::AudioChannelSet::create7point1(), 48000.0, 256);
    auto programme = TestSignals::loudProgramme (8, 48000.0, 2.0);
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<double> block (8, 256);

        while (running.load())
        {
            for (int start = 0; start + 256 <= programme.getNumSamples() && running.load(); start += 256)
            {
                for (int ch = 0; ch < 8; ++ch)
                    block.copyFrom (ch, 0, programme, ch, start, 256);

                h.processor->processBlock (block, midi);
                blocks.fetch_add (1);
            }
        }
    });

    auto& p = *h.processor;
    auto& m = p.meters;
    float sink = 0.0f;
    const auto until = juce::Time::getMillisecondCounter() + 3000;

    for (int round = 0; juce::Time::getMillisecondCounter() < until || blocks.load() < 200; ++round)
    {
        h.setParameter (ParamIDs::ceiling, (float) -(round % 12));
        h.setParameter (ParamIDs::grip, (float) (round % 100));
        h.setParameter (ParamIDs::bypass, round % 17 == 0 ? 1.0f : 0.0f);
        h.setParameter (ParamIDs::match, round % 5 == 0 ? 1.0f : 0.0f);
        p.setSkyTau (0.3f + 0.1f * (float) (round % 27));
        p.setMeterReference51 (round % 3 == 0);

        const auto gr = p.getGainReductionSample();
        sink += gr.currentDb + gr.deepestDb + p.inputLevelDbLeft.load() + p.inputLevelDbRight.load()
                + (float) p.hostTempoBpm.load() + (p.limitingIndicator.load() ? 1.0f : 0.0f);
        sink += m.outputMomentary.load() + m.outputShortTerm.load() + m.outputIntegrated.load()
                + m.loudnessRangeLu.load() + m.inputIntegrated.load() + m.truePeakDb.load() + m.samplePeakDb.load()
                + m.trimPeakDb.load() + m.lfePeakDb.load() + m.correlation.load() + m.grMaxDb.load()
                + m.grSlowDb.load() + m.grFastDb.load() + m.peakToLoudnessRatio();

        if (m.matchOffRequest.exchange (false))
            h.setParameter (ParamIDs::match, 0.0f);

        switch (round % 6)
        {
            case 0: m.resetAllMeters (true); break;
            case 1: m.resetIntegratedLoudness (true); break;
            case 2: m.resetLoudnessRange(); break;
            case 3: m.resetTruePeak(); m.clearOverFlag(); break;
            case 4: m.resetInputPeaks(); m.resetGainReductionMax(); break;
            default: m.resetFoldDownTruePeak(); break;
        }

        if (round % 50 == 0)
        {
            juce::MemoryBlock state;
            p.getStateInformation (state);
        }

        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    running.store (false);
    audio.join();
    EXPECT_GT (blocks.load(), 200);
    EXPECT_TRUE (std::isfinite (sink));
}

#include "MeterTestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace MeterTestSignals;

// The audio thread measures while the editor's thread reads every readout and fires every
// reset and the Match switch. Run under ThreadSanitizer this shows the absence of data races;
// in any build it shows that the readouts stay sane and that the resets still take effect.
TEST (MeterEngineConcurrency, MeasuringWhileAnotherThreadReadsAndResets)
{
    const auto set = juce::AudioChannelSet::create7point1point4();
    MeterEngine meters;
    meters.prepareMeters (48000.0, 384000.0, layoutFor (set), 512);

    PinkishNoise pink (4);
    juce::AudioBuffer<double> block (set.size(), 512), fold (6, 512);
    for (int ch = 0; ch < set.size(); ++ch)
        for (int i = 0; i < 512; ++i)
            block.setSample (ch, i, 0.4 * pink.next());
    for (int ch = 0; ch < 6; ++ch)
        fold.copyFrom (ch, 0, block, ch, 0, 512);

    std::atomic<bool> stop{ false };
    std::atomic<int> blocks{ 0 };

    std::thread audio (
        [&]
        {
            for (int b = 0; !stop.load(); ++b)
            {
                // Metering pauses and resumes, and the 5.1 reference flips now and then, as the
                // callback would make it.
                const bool active = b % 400 < 380;
                if (active && b % 400 == 0)
                    meters.resetAllMeters (false);
                meters.meteringEnabled = active;
                meters.setRequestedReference51 ((b / 250) % 2);
                meters.trimDb = (float) (b % 7) - 3.0f;

                const auto& loudnessBlock = meters.requestedReference51 == 1 ? fold : block;
                feedBlock (meters, block, loudnessBlock, &fold, 512);
                meters.updateGainReductionMeter (1.0f, (float) (b % 5), 512);
                blocks.fetch_add (1);
            }
        });

    std::atomic<float> matchState{ 0.0f };
    float sum = 0.0f;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (3);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i)
    {
        for (const auto* readout :
             { &meters.outputMomentary, &meters.outputShortTerm, &meters.outputIntegrated,
               &meters.inputIntegrated, &meters.loudnessRangeLu, &meters.truePeakDb, &meters.samplePeakDb,
               &meters.lfePeakDb, &meters.trimPeakDb, &meters.foldDownTruePeakDb, &meters.inputPeakHoldDb[0],
               &meters.inputPeakHoldDb[1], &meters.correlation, &meters.grSlowDb, &meters.grFastDb,
               &meters.grMaxDb, &meters.matchGainProcessed, &meters.matchGainBypassed })
        {
            const float v = readout->load (std::memory_order_relaxed);
            ASSERT_FALSE (std::isnan (v));
            sum += v;
        }
        sum += meters.peakToLoudnessRatio() + (meters.overFlag.load() ? 1.0f : 0.0f);
        if (std::isfinite (meters.matchDifference()))
            sum += meters.matchDifference();
        meters.matchOffRequest.store (false);

        switch (i % 16)
        {
            case 0:
                meters.resetTruePeak();
                break;
            case 1:
                meters.clearOverFlag();
                break;
            case 2:
                meters.resetSamplePeak();
                break;
            case 3:
                meters.resetLfePeak();
                break;
            case 4:
                meters.resetTrimPeak();
                break;
            case 5:
                meters.resetFoldDownTruePeak();
                break;
            case 6:
                meters.resetInputPeakLeft();
                break;
            case 7:
                meters.resetInputPeakRight();
                break;
            case 8:
                meters.resetInputPeaks();
                break;
            case 9:
                meters.resetGainReductionMax();
                break;
            case 10:
                meters.resetIntegratedLoudness (true);
                break;
            case 11:
                meters.resetLoudnessRange();
                break;
            case 12:
                meters.resetMatchGains();
                break;
            case 13:
                meters.resetAllMeters (true);
                break;
            case 14:
                meters.setMatch (1.0f, matchState);
                break;
            default:
                meters.setMatch (0.0f, matchState);
                break;
        }
        std::this_thread::sleep_for (std::chrono::microseconds (50));
    }

    stop.store (true);
    audio.join();
    EXPECT_GT (blocks.load(), 100);
    EXPECT_TRUE (std::isfinite (sum));

    // After a reset of everything, a block of silence leaves every peak at its floor.
    meters.resetAllMeters (true);
    meters.resetFoldDownTruePeak();
    meters.meteringEnabled = true;
    juce::AudioBuffer<double> silence (set.size(), 512), foldSilence (6, 512);
    silence.clear();
    foldSilence.clear();
    meters.truePeakInterpolator.reset();
    meters.processTruePeak (silence, 512);
    meters.processSamplePeaks (silence, 512);
    meters.processTrimPeak (silence, 512);
    meters.processInputPeaks (silence, 512);
    for (const auto* readout :
         { &meters.truePeakDb, &meters.samplePeakDb, &meters.trimPeakDb, &meters.lfePeakDb,
           &meters.foldDownTruePeakDb, &meters.inputPeakHoldDb[0], &meters.inputPeakHoldDb[1],
           &meters.outputIntegrated, &meters.inputIntegrated })
        EXPECT_EQ (readout->load(), -140.0f);
    EXPECT_EQ (meters.grMaxDb.load(), 0.0f);
    EXPECT_FALSE (meters.overFlag.load());
}

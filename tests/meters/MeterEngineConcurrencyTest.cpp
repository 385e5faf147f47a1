/*
 * Shares one MeterEngine between two threads for three seconds of wall-clock time. A worker
 * processes 512-sample blocks while it changes the engine's settings, and the test thread polls
 * the readouts and steps through a cycle of sixteen actions. The engine is prepared and the
 * buffers are filled before the worker starts. Once the worker has been told to stop and has been
 * joined, the test thread is alone again and can check exact values. The stop flag and the block
 * counter are atomics because both threads use them.
 */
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
    // The fold is the first six channels of the block, not a real downmix; it only has to be a
    // six-channel signal that is not silent.
    for (int ch = 0; ch < 6; ++ch)
        fold.copyFrom (ch, 0, block, ch, 0, 512);

    std::atomic<bool> stop{ false };
    std::atomic<int> blocks{ 0 };

    // The lambda captures by reference, so the engine, buffers and atomics must outlive the
    // thread; the join further down sees to that.
    std::thread audio (
        [&]
        {
            for (int b = 0; !stop.load(); ++b)
            {
                // Metering pauses and resumes, and the 5.1 reference flips now and then, as the
                // callback would make it.
                const bool active = b % 400 < 380;
                // Remainder 0 lies in the active stretch, so the reset comes at blocks 0, 400, 800
                // and so on, just as metering resumes after a 20-block pause.
                if (active && b % 400 == 0)
                    meters.resetAllMeters (false);
                // Blocks 0 to 249 give 0, 250 to 499 give 1, 500 gives 0 again. As 250 does not
                // divide 400, the flips fall at changing places in the pause cycle: 250, 100, 350
                // and so on.
                const int reference51 = (b / 250) % 2;
                meters.setMeteringEnabled (active);
                meters.setRequestedReference51 (reference51);
                meters.setTrimDb ((float) (b % 7) - 3.0f);

                // The loudness block has to agree with the reference requested just before: six
                // channels for 5.1, the full layout otherwise.
                const auto& loudnessBlock = reference51 == 1 ? fold : block;
                feedBlock (meters, block, loudnessBlock, &fold, 512);
                meters.updateGainReductionMeter (1.0f, (float) (b % 5), 512);
                blocks.fetch_add (1);
            }
        });

    const auto& readouts = meters.readouts();
    std::atomic<float> matchState{ 0.0f };
    float sum = 0.0f;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (3);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i)
    {
        for (const auto* readout :
             { &readouts.outputMomentary, &readouts.outputShortTerm, &readouts.outputIntegrated,
               &readouts.inputIntegrated, &readouts.loudnessRangeLu, &readouts.truePeakDb,
               &readouts.samplePeakDb, &readouts.lfePeakDb, &readouts.trimPeakDb,
               &readouts.foldDownTruePeakDb, &readouts.inputPeakHoldDb[0], &readouts.inputPeakHoldDb[1],
               &readouts.correlation, &readouts.grSlowDb, &readouts.grFastDb, &readouts.grMaxDb,
               &readouts.matchGainProcessed, &readouts.matchGainBypassed })
        {
            // Relaxed loads are enough, since each value is judged by itself and no order between
            // readouts is assumed.
            const float v = readout->load (std::memory_order_relaxed);
            ASSERT_FALSE (std::isnan (v));
            // An infinity or NaN added here keeps the sum from ever being finite again, so one
            // check after the loop covers all passes.
            sum += v;
        }
        sum += readouts.peakToLoudnessRatio() + (readouts.overFlag.load() ? 1.0f : 0.0f);
        if (std::isfinite (readouts.matchDifference()))
            sum += readouts.matchDifference();
        meters.takeMatchOffRequest();

        // One action per pass: a round takes sixteen passes, at least 0.8 ms with the sleep below,
        // so three seconds leave time for many rounds.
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

    // The worker leaves its loop only on this flag, so it must be set before the join, which would
    // otherwise never return.
    stop.store (true);
    audio.join();
    // Guards against a run in which the worker hardly got going and nothing really overlapped.
    EXPECT_GT (blocks.load(), 100);
    EXPECT_TRUE (std::isfinite (sum));

    // After a reset of everything, a block of silence leaves every peak at its floor (once a
    // block of silence has flushed the true-peak interpolator, which a reset leaves as it is).
    meters.setMeteringEnabled (true);
    juce::AudioBuffer<double> silence (set.size(), 512), foldSilence (6, 512);
    silence.clear();
    foldSilence.clear();
    // Metering had to be switched on first, because the worker may have stopped inside a paused
    // stretch.
    meters.processTruePeak (silence, 512);
    meters.resetAllMeters (true);
    // The reset of everything leaves the fold-down true peak alone, so it needs its own.
    meters.resetFoldDownTruePeak();
    meters.processTruePeak (silence, 512);
    meters.processSamplePeaks (silence, 512);
    meters.processTrimPeak (silence, 512);
    meters.processInputPeaks (silence, 512);
    for (const auto* readout :
         { &readouts.truePeakDb, &readouts.samplePeakDb, &readouts.trimPeakDb, &readouts.lfePeakDb,
           &readouts.foldDownTruePeakDb, &readouts.inputPeakHoldDb[0], &readouts.inputPeakHoldDb[1],
           &readouts.outputIntegrated, &readouts.inputIntegrated })
        EXPECT_EQ (readout->load(), -140.0f);
    EXPECT_EQ (readouts.grMaxDb.load(), 0.0f);
    EXPECT_FALSE (readouts.overFlag.load());
}

/*
 * Runs the gain stages together for four blocks, as one chain at two sample rates, and requires
 * that no memory is allocated once they are prepared. Measured loudness, drift and slope feed the
 * follower, while the limiter and then the knee work in place on the 8x block.
 */
#include "engine/dsp/CeilingLimiter.h"
#include "engine/dsp/DriftModulator.h"
#include "engine/dsp/SkyReferenceTracker.h"
#include "engine/dsp/SlopeDetector.h"
#include "engine/dsp/SoftKneeStage.h"
#include "engine/dsp/SpringDamperFollower.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (GainStageBlocks, NothingAllocatesAfterPrepare)
{
    if (!AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is not available in this build";

    // 7.1.4 at 48 kHz: the largest common case, with an LFE channel left out of the limiter.
    const auto layout = channelLayoutInfoForSet (juce::AudioChannelSet::create7point1point4());
    // At 48 kHz this is 10 ms, as are the 3840 samples of the 8x block at 384 kHz.
    const int base = 480;
    const int numChannels = layout.numChannels;

    CeilingLimiter limiter;
    SoftKneeStage knee;
    SkyReferenceTracker tracker;
    SpringDamperFollower follower;
    SlopeDetector slope;
    DriftModulator drift;

    limiter.prepare (384000.0, layout);
    knee.updateBounds();
    tracker.prepare (48000.0, layout);
    follower.prepare (48000.0, 1000.0);
    slope.prepare (384000.0);

    juce::AudioBuffer<double> block (numChannels, base);
    juce::AudioBuffer<double> block8x (numChannels, 8 * base);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        for (int i = 0; i < base; ++i)
            block.setSample (ch, i, 1.2 * std::sin (0.07 * i + ch));
        for (int i = 0; i < 8 * base; ++i)
            block8x.setSample (ch, i, 1.5 * std::sin (0.009 * i + ch));
    }

    // Created after preparation and buffer setup, which may allocate; the resets at the end are
    // still counted.
    AllocationCounter counter;

    for (int b = 0; b < 4; ++b)
    {
        tracker.setTau (0.5f + 0.5f * (float) b);
        tracker.adaptTau ((float) slope.longSlope, 0.7f);
        tracker.process (block, base);

        limiter.setAmount (0.5f, -1.0f);
        limiter.process (block8x, 8 * base);
        const float fast = limiter.maxReductionDb;
        // Clearing the peak after reading it makes the next block report its own reduction.
        limiter.maxReductionDb = 0.0f;

        follower.setComposure (0.5f);
        drift.setEnergy (0.5f);
        for (int i = 0; i < 8 * base; ++i)
        {
            // The slope detector sees every 8x sample, but the follower runs once per 384 samples,
            // or 1 ms, matching its 1000 Hz rate and the 0.001 s drift step.
            slope.process (std::abs (block8x.getSample (0, i)));
            if (i % 384 == 0)
                follower.process (fast, drift.next (tracker.loudnessLufs() + 17.0f, 0.001) +
                                            slope.lookAheadAmount (0.5f));
        }
        slope.updateSlopes();
        (void) tracker.levelDb();

        knee.setCeilingDb (-1.0f);
        knee.process (block8x, 8 * base);
    }

    limiter.reset();
    tracker.reset();
    follower.reset();
    slope.reset();
    drift.reset();

    EXPECT_EQ (counter.count(), 0);
}

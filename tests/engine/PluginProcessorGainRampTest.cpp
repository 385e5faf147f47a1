#include "tests/dsp/SineFit.h"
#include "tests/engine/AudioTestHelpers.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace
{
using Settings = std::vector<std::pair<juce::String, float>>;

/** The largest |y[i + 1] - 2 y[i] + y[i - 1]| of a channel over [from, to): a step in the gain
    shows as a spike far above what the sine itself has. */
double largestSecondDifference (const juce::AudioBuffer<double>& b, int channel, int from, int to)
{
    const double* y = b.getReadPointer (channel);
    double largest = 0.0;

    for (int i = std::max (from, 1); i < std::min (to, b.getNumSamples() - 1); ++i)
        largest = std::max (largest, std::abs (y[i + 1] - 2.0 * y[i] + y[i - 1]));

    return largest;
}

struct Jump
{
    const char* name;
    Settings first;  // from the start
    Settings second; // a while before the jump, to lead the path there
    Settings jump;   // between two blocks
    /** The gain the jump should end on, relative to the gain before it, read after it; given the
        processed path's Match gain before the jump. */
    std::function<double (PluginProcessor&, double)> expectedRatio;
};

double gainOfDb (double db)
{
    return std::pow (10.0, db / 20.0);
}
} // namespace

TEST (PluginProcessorGainRamp, AJumpOfGainTrimOrAMatchGainBetweenBlocksNeverSteps)
{
    // A quiet 1 kHz sine leaves the limiter and the slow stage idle, so the output is the
    // sine times the gains of the path; Gain -6 or +6 dB makes the two loudnesses differ for Match.
    const float quiet = 0.0f;
    const Jump jumps[] = {
        { "Gain 0 to +12 dB",
          {},
          {},
          { { ParamIDs::gain, 12.0f } },
          [] (PluginProcessor&, double) { return gainOfDb (12.0); } },
        { "Gain +12 to -12 dB",
          { { ParamIDs::gain, 12.0f } },
          {},
          { { ParamIDs::gain, -12.0f } },
          [] (PluginProcessor&, double) { return gainOfDb (-24.0); } },
        { "Trim 0 to +6 dB",
          {},
          {},
          { { ParamIDs::trim, 6.0f } },
          [] (PluginProcessor&, double) { return gainOfDb (6.0); } },
        { "Match on, processed",
          { { ParamIDs::gain, 6.0f } },
          {},
          { { ParamIDs::match, 1.0f } },
          [] (PluginProcessor& p, double)
          { return gainOfDb (p.meters.readouts().matchGainProcessed.load()); } },
        { "Match off, processed",
          { { ParamIDs::gain, 6.0f } },
          { { ParamIDs::match, 1.0f } },
          { { ParamIDs::match, 0.0f } },
          [] (PluginProcessor&, double matchDbBefore) { return 1.0 / gainOfDb (matchDbBefore); } },
        { "Match on, bypassed",
          { { ParamIDs::gain, -6.0f } },
          { { ParamIDs::bypass, 1.0f } },
          { { ParamIDs::match, 1.0f } },
          [] (PluginProcessor& p, double)
          { return gainOfDb (p.meters.readouts().matchGainBypassed.load()); } },
    };

    for (const auto& jump : jumps)
    {
        SCOPED_TRACE (jump.name);
        ProcessorHarness h;
        h.setParameter (ParamIDs::foresight, quiet);
        h.setParameter (ParamIDs::energy, quiet);

        for (const auto& [id, value] : jump.first)
            h.setParameter (id, value);

        const int block = h.blockSize;
        const int secondAt = 200 * block, jumpAt = 300 * block, total = 360 * block;
        const double w = TestSignals::twoPi * 1000.0 / h.sampleRate;
        juce::AudioBuffer<double> audio (2, total);
        TestSignals::fillSine (audio, h.sampleRate, 1000.0, 0.03);

        const auto runUntil = [&] (int from, int to)
        {
            juce::AudioBuffer<double> part (audio.getArrayOfWritePointers(), 2, from, to - from);
            h.run (part);
        };

        runUntil (0, secondAt);
        for (const auto& [id, value] : jump.second)
            h.setParameter (id, value);
        runUntil (secondAt, jumpAt);
        const double matchDbBefore = h.processor->meters.readouts().matchGainProcessed.load();
        for (const auto& [id, value] : jump.jump)
            h.setParameter (id, value);
        runUntil (jumpAt, total);

        // Whole periods (48 samples) just before the jump and after its block.
        const std::vector<double> out (audio.getReadPointer (0), audio.getReadPointer (0) + total);
        const double before = SineFit::of (out, jumpAt - 4800, 4800, w).amplitude;
        const double after = SineFit::of (out, jumpAt + block, 4800, w).amplitude;
        EXPECT_NEAR (after / before, jump.expectedRatio (*h.processor, matchDbBefore), 1e-3 * after / before);
        ASSERT_GT (std::abs (after / before - 1.0), 0.3) << "the jump must change the level";

        // The sine's own second difference is A (2 - 2 cos w) at its larger amplitude A; a gain
        // that stepped would add a spike of the step times the sample's value.
        const double own = std::max (before, after) * (2.0 - 2.0 * std::cos (w));
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LE (largestSecondDifference (audio, ch, jumpAt - 4 * block, total), 1.2 * own)
                << "channel " << ch;
    }
}

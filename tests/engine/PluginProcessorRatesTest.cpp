#include "tests/engine/AudioTestHelpers.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

// From the lowest rate the K-weighting is designed for up, every readout measures; below it the
// loudness readouts hold their floors, and nothing anywhere may turn infinite or NaN (at 100 Hz
// the weighting once read +1920 LUFS and drove the slow stage to a 1985 dB reduction).
TEST (PluginProcessorRates, EveryReadoutStaysFiniteAndLoudnessMeasuresFromTheLowestDesignedRateUp)
{
    for (double rate : { 100.0, 4000.0, 7999.0, 8000.0, 11025.0, 44100.0, 192000.0, 768000.0 })
    {
        SCOPED_TRACE (rate);
        ProcessorHarness h (juce::AudioChannelSet::stereo(), rate, 512);
        const int n = (int) (4.0 * rate);
        juce::AudioBuffer<double> audio (2, n);

        // -20 dBFS on both channels: -20.0 LUFS with the weighting's 0.69 dB at 1 kHz taken off.
        TestSignals::fillSine (audio, rate, std::min (997.0, rate / 8.0), 0.1);
        h.run (audio);

        const auto& m = h.processor->meters.readouts();
        const float readouts[] = { m.outputMomentary.load(),
                                   m.outputShortTerm.load(),
                                   m.outputIntegrated.load(),
                                   m.inputIntegrated.load(),
                                   m.loudnessRangeLu.load(),
                                   m.truePeakDb.load(),
                                   m.samplePeakDb.load(),
                                   m.trimPeakDb.load(),
                                   m.inputPeakHoldDb[0].load(),
                                   m.grSlowDb.load(),
                                   m.grFastDb.load(),
                                   m.grMaxDb.load(),
                                   m.correlation.load(),
                                   h.processor->audioReadouts().slowReductionDisplayDb.load(),
                                   h.processor->audioReadouts().inputLevelDbLeft.load() };

        for (const float r : readouts)
            EXPECT_TRUE (std::isfinite (r)) << r;

        EXPECT_NEAR (m.samplePeakDb.load(), -20.0, 1.0);
        EXPECT_GT (m.grSlowDb.load(), -0.01f);
        EXPECT_LT (m.grMaxDb.load(), 3.0f) << "a quiet tone is hardly reduced";

        if (rate < KWeightingFilter::lowestSampleRate)
        {
            EXPECT_EQ (m.outputIntegrated.load(), -140.0f);
            EXPECT_EQ (m.inputIntegrated.load(), -140.0f);
            EXPECT_EQ (m.outputMomentary.load(), -140.0f);
            EXPECT_EQ (m.loudnessRangeLu.load(), 0.0f);
        }
        else
        {
            EXPECT_NEAR (m.inputIntegrated.load(), -20.0, 0.1);
            EXPECT_NEAR (m.outputIntegrated.load(), -20.0, 0.5);
        }
    }
}

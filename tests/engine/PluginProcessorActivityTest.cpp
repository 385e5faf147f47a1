#include "tests/engine/AudioTestHelpers.h"
#include "tests/engine/PluginProcessorInspector.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioBuffer<double> sine (int channels, int samples, double amplitude, double frequency = 997.0,
                                double rate = 48000.0)
{
    juce::AudioBuffer<double> b (channels, samples);
    TestSignals::fillSine (b, rate, frequency, amplitude);
    return b;
}

juce::AudioBuffer<double> silence (int channels, int samples)
{
    juce::AudioBuffer<double> b (channels, samples);
    b.clear();
    return b;
}
} // namespace

TEST (PluginProcessorActivity, StoppedTransportWithSilenceFreezesTheMetersAndSignalResetsThem)
{
    ProcessorHarness h;
    auto loud = sine (2, 48000, 0.5);
    h.run (loud);
    const float peakAfterPlaying = h.processor->meters.readouts().truePeakDb.load();
    ASSERT_GT (peakAfterPlaying, -10.0f);

    h.playHead.playing = false;
    auto quiet = silence (2, 48000);
    h.run (quiet);
    EXPECT_FALSE (inspect (*h.processor).meteringActive);
    EXPECT_EQ (h.processor->meters.readouts().truePeakDb.load(), peakAfterPlaying)
        << "readouts freeze while inactive";

    // A signal just above 1e-5 while stopped makes the block active and starts every meter afresh.
    auto faint = sine (2, 512, 2e-5);
    h.run (faint);
    EXPECT_TRUE (inspect (*h.processor).meteringActive);
    EXPECT_LT (h.processor->meters.readouts().truePeakDb.load(), -80.0f);

    // Below the threshold it stays inactive.
    auto belowThreshold = sine (2, 512, 0.9e-5);
    h.run (belowThreshold);
    EXPECT_FALSE (inspect (*h.processor).meteringActive);
}

TEST (PluginProcessorActivity, PlayingTransportResetsTheMetersOnceWhenItStarts)
{
    ProcessorHarness h;
    h.playHead.playing = false;
    auto loud = sine (2, 4800, 0.5);
    h.run (loud); // active through signal
    const float peak = h.processor->meters.readouts().truePeakDb.load();
    ASSERT_GT (peak, -10.0f);

    auto quiet = silence (2, 4800);
    h.run (quiet); // inactive
    h.playHead.playing = true;
    auto stillQuiet = silence (2, 4800);
    h.run (stillQuiet); // becomes active: reset, then silence is measured
    EXPECT_TRUE (inspect (*h.processor).meteringActive);
    EXPECT_EQ (h.processor->meters.readouts().truePeakDb.load(), -140.0f);
}

TEST (PluginProcessorActivity, WithoutPlayHeadOrPositionEveryBlockIsActive)
{
    for (const bool withPlayHead : { false, true })
    {
        ProcessorHarness h;
        if (withPlayHead)
            h.playHead.hasPosition = false;
        else
            h.processor->setPlayHead (nullptr);

        auto quiet = silence (2, 512);
        h.run (quiet);
        EXPECT_TRUE (inspect (*h.processor).meteringActive);
        EXPECT_EQ (h.processor->audioReadouts().hostTempoBpm.load(), 0.0);
    }

    ProcessorHarness withTempo;
    auto quiet = silence (2, 512);
    withTempo.run (quiet);
    EXPECT_EQ (withTempo.processor->audioReadouts().hostTempoBpm.load(), 120.0);
}

TEST (PluginProcessorBypass, PassesTheInputDelayedByTheLatencyAndHoldsTheGainReductionFields)
{
    ProcessorHarness h;
    h.setParameter (ParamIDs::gain, -12.0f);
    auto programme = TestSignals::loudProgramme (2, h.sampleRate, 3.0);
    const auto processedInput = programme;
    h.run (programme);

    const float slow = h.processor->audioReadouts().slowReductionDisplayDb.load();
    const bool limiting = h.processor->audioReadouts().limitingIndicator.load();
    ASSERT_LT (slow, -0.5f);

    h.setParameter (ParamIDs::bypass, 1.0f);
    auto input = TestSignals::loudProgramme (2, h.sampleRate, 1.0, 5);
    auto output = input;
    h.run (output);

    // Bit for bit the input, as late as the host is told; the first samples are the last ones
    // of the processed stretch, so the switch continues the signal where it was.
    const int latency = h.processor->getLatencySamples();
    ASSERT_GT (latency, 0);
    const int end = processedInput.getNumSamples();

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), i < latency
                                                     ? processedInput.getSample (ch, end - latency + i)
                                                     : input.getSample (ch, i - latency))
                << "channel " << ch << " sample " << i;

    EXPECT_EQ (h.processor->audioReadouts().slowReductionDisplayDb.load(), slow);
    EXPECT_EQ (h.processor->audioReadouts().limitingIndicator.load(), limiting);

    // The input meter shows the input itself, without the -12 dB Gain.
    auto steady = sine (2, 96000, 0.5);
    h.run (steady);
    const double expectedDb = 20.0 * std::log10 (0.5 * 2.0 / juce::MathConstants<double>::pi); // mean |x|
    EXPECT_NEAR (h.processor->audioReadouts().inputLevelDbLeft.load(), expectedDb, 0.1);
}

TEST (PluginProcessorBypass, AppliesTheBypassSideMatchGainOnly)
{
    // Processed at -6 dB of Gain, the output is quieter than the input, so Match, switched on,
    // turns the bypassed path down.
    ProcessorHarness h;
    h.setParameter (ParamIDs::gain, -6.0f);
    const int primed = 96000;
    auto input = sine (2, primed + 2048, 0.25);
    auto output = input;
    juce::AudioBuffer<double> processed (output.getArrayOfWritePointers(), 2, 0, primed);
    h.run (processed);
    h.setParameter (ParamIDs::match, 1.0f);
    const float matchDb = h.processor->meters.readouts().matchGainBypassed.load();
    ASSERT_LT (matchDb, -1.0f);

    h.setParameter (ParamIDs::bypass, 1.0f);
    juce::AudioBuffer<double> bypassed (output.getArrayOfWritePointers(), 2, primed, 2048);
    h.run (bypassed);

    // Delayed by the reported latency, so the first samples are the processed part's input.
    const int latency = h.processor->getLatencySamples();
    const double gain = std::pow (10.0, (double) matchDb / 20.0);
    for (int i = primed; i < input.getNumSamples(); ++i)
        ASSERT_DOUBLE_EQ (output.getSample (1, i), input.getSample (1, i - latency) * gain);
}

TEST (PluginProcessorBypass, EveryPathDelaysAnImpulseByTheReportedLatency)
{
    enum class Path
    {
        processed,
        bypassParameter,
        hostBypassDouble,
        hostBypassFloat
    };
    constexpr int length = 1024, at = 100;

    for (const auto path :
         { Path::processed, Path::bypassParameter, Path::hostBypassDouble, Path::hostBypassFloat })
    {
        SCOPED_TRACE ((int) path);
        ProcessorHarness h;
        h.setParameter (ParamIDs::bypass, path == Path::bypassParameter ? 1.0f : 0.0f);

        juce::AudioBuffer<double> impulse (2, length);
        impulse.clear();
        impulse.setSample (0, at, 0.1);
        impulse.setSample (1, at, 0.1);
        juce::AudioBuffer<float> impulseFloat (2, length);
        impulseFloat.makeCopyOf (impulse);
        juce::MidiBuffer midi;

        if (path == Path::hostBypassDouble)
            h.processor->processBlockBypassed (impulse, midi);
        else if (path == Path::hostBypassFloat)
            h.processor->processBlockBypassed (impulseFloat, midi), impulse.makeCopyOf (impulseFloat);
        else
            h.processor->processBlock (impulse, midi);

        const int latency = h.processor->getLatencySamples();
        ASSERT_GT (latency, 0);

        if (path != Path::processed)
        {
            const double height = path == Path::hostBypassFloat ? (double) 0.1f : 0.1;
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (impulse.getSample (0, i), i == at + latency ? height : 0.0) << "sample " << i;
            continue;
        }

        // The filters' own delay is fractional: its centre of gravity (the delay at low
        // frequencies) lies within a fraction of a sample of the whole samples reported.
        double moment = 0.0, sum = 0.0;
        for (int i = 0; i < length; ++i)
        {
            moment += (i - at) * impulse.getSample (0, i);
            sum += impulse.getSample (0, i);
        }
        EXPECT_NEAR (moment / sum, latency, 0.6);
    }
}

TEST (PluginProcessorGain, MinusTwelveDecibelsScalesTheInputAndZeroLeavesItUntouched)
{
    auto levelWithGain = [] (float gainDb)
    {
        ProcessorHarness h;
        h.setParameter (ParamIDs::gain, gainDb);
        auto b = sine (2, 48000, 0.1);
        h.run (b);
        return h.processor->audioReadouts().inputLevelDbLeft.load();
    };

    EXPECT_NEAR (levelWithGain (-12.0f) - levelWithGain (0.0f), 20.0 * std::log10 (0.2512), 0.01);

    // At 0 dB the input meter's average equals one computed on the raw samples, bit for bit:
    // no multiplication by a gain close to but not exactly 1 happened.
    ProcessorHarness h;
    auto b = sine (1, 4096, 0.3);
    auto reference = b;
    juce::AudioBuffer<double> stereo (2, 4096);
    stereo.copyFrom (0, 0, b, 0, 0, 4096);
    stereo.copyFrom (1, 0, b, 0, 0, 4096);
    h.run (stereo);

    double state = 0.0;
    const double k = 1.0 - std::exp (-1.0 / (0.3 * 48000.0));
    for (int i = 0; i < 4096; ++i)
        state += (std::abs (reference.getSample (0, i)) - state) * k;
    EXPECT_EQ (inspect (*h.processor).inputLevelState[0], state);
}

TEST (PluginProcessorSlowStage, TargetIsSevenDecibelsAtMinusTenLufsWithCeilingMinusOne)
{
    ProcessorHarness h;
    h.setParameter (ParamIDs::ceiling, -1.0f);
    h.setParameter (ParamIDs::foresight, 0.0f);
    h.setParameter (ParamIDs::energy, 0.0f);

    // The Sky loudness of a 997 Hz sine is its RMS level plus BS.1770's +0.69 dB weighting
    // minus 0.691: amplitude sqrt(2) * 10^(-10/20) reads -10 LUFS. Its peaks (-7 dBFS) stay
    // below the fast limiter's knee.
    auto b = sine (2, 10 * 48000, std::sqrt (2.0) * std::pow (10.0, -10.0 / 20.0));
    h.run (b);

    EXPECT_NEAR (inspect (*h.processor).skyTracker.loudnessLufs(), -10.0f, 0.02f);
    EXPECT_FLOAT_EQ (inspect (*h.processor).drift.driftDb, 0.0);

    // With the limiter idle the follower's spring towards its (zero) reduction holds the slow
    // stage a little short of a 7 dB target, at the springs' balance point.
    const auto& f = inspect (*h.processor).gainFollower;
    const float towardsTarget = f.couplingScale * f.couplingGain;
    const float balance = towardsTarget * 7.0f / (towardsTarget + f.stiffness);
    EXPECT_NEAR (inspect (*h.processor).currentTargetDb, balance, 0.02f);
    EXPECT_NEAR (h.processor->audioReadouts().slowReductionDisplayDb.load(), -balance, 0.02f);
}

TEST (PluginProcessorSlowStage, GateBelowMinusSixtyReleasesAndHoldsTheDrift)
{
    ProcessorHarness h;
    auto loud = sine (2, 3 * 48000, 0.5);
    h.run (loud);
    ASSERT_GT (inspect (*h.processor).currentTargetDb, 1.0f);
    const double phase = inspect (*h.processor).drift.phase;

    auto faint = sine (2, 5 * 48000, std::pow (10.0, -70.0 / 20.0));
    h.run (faint);
    EXPECT_LT (inspect (*h.processor).currentTargetDb, 0.01f);
    // The 50-ms level needs about 0.6 s to fall the 54 dB below the gate; the drift stops there.
    EXPECT_LT (inspect (*h.processor).drift.phase - phase, 0.7);
    const double frozen = inspect (*h.processor).drift.phase;
    auto stillFaint = sine (2, 48000, std::pow (10.0, -70.0 / 20.0));
    h.run (stillFaint);
    EXPECT_EQ (inspect (*h.processor).drift.phase, frozen);
}

TEST (PluginProcessorGainReduction, SecondReadWithoutABlockHasNoFastPeak)
{
    ProcessorHarness h;
    auto loud = TestSignals::loudProgramme (2, h.sampleRate, 1.0);
    h.run (loud);

    const auto first = h.processor->getGainReductionSample();
    EXPECT_LT (first.deepestDb, first.currentDb);
    const auto second = h.processor->getGainReductionSample();
    EXPECT_EQ (second.deepestDb, second.currentDb);
}

TEST (PluginProcessorGainReduction, LimitingIndicatorHoldsEightyMilliseconds)
{
    ProcessorHarness h;
    h.setParameter (ParamIDs::grip, 100.0f); // 5 ms release: the fast reduction dies quickly
    auto burst = sine (2, 512, 1.0);
    h.run (burst);

    std::vector<float> fast;
    std::vector<bool> indicator;
    const auto sample = h.processor->getGainReductionSample();
    fast.push_back (sample.currentDb - sample.deepestDb);
    indicator.push_back (h.processor->audioReadouts().limitingIndicator.load());

    for (int block = 0; block < 20; ++block)
    {
        auto quiet = silence (2, 512);
        h.run (quiet);
        const auto s = h.processor->getGainReductionSample();
        fast.push_back (s.currentDb - s.deepestDb);
        indicator.push_back (h.processor->audioReadouts().limitingIndicator.load());
    }

    int last = -1;
    for (int k = 0; k < (int) fast.size(); ++k)
        if (fast[(size_t) k] > 1.5f)
            last = k;

    ASSERT_GE (last, 0);
    // 3840 samples of hold counted down by 512 per block: true for 7 more blocks, false in the 8th.
    for (int k = last; k <= last + 7; ++k)
        EXPECT_TRUE (indicator[(size_t) k]) << "block " << k;
    EXPECT_FALSE (indicator[(size_t) last + 8]);
    EXPECT_EQ (inspect (*h.processor).limitingHoldSamples, 3840);
}

TEST (PluginProcessorMatch, RePreparingWithMatchOnSwitchesItOffVisiblyInsteadOfDoingNothing)
{
    ProcessorHarness h;
    h.setParameter (ParamIDs::gain, 6.0f);
    auto programme = TestSignals::loudProgramme (2, h.sampleRate, 5.0);
    h.run (programme);

    h.setParameter (ParamIDs::match, 1.0f);
    ASSERT_EQ (inspect (*h.processor).matchState.load(), 1.0f);
    ASSERT_FALSE (h.processor->meters.readouts().matchOffRequest.load());

    // A new prepare starts the meters afresh: the learnt loudness is gone, so Match must not
    // stay on silently with no gain.
    h.processor->prepareToPlay (h.sampleRate, h.blockSize);
    EXPECT_EQ (inspect (*h.processor).matchState.load(), 0.0f);
    EXPECT_TRUE (h.processor->meters.readouts().matchOffRequest.load());
    EXPECT_EQ (h.processor->meters.readouts().matchGainProcessed.load(), 0.0f);
    EXPECT_EQ (h.processor->meters.readouts().matchGainBypassed.load(), 0.0f);
}

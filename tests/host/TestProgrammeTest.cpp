/*
 * Has HostProcess run with `--write-programme` and judges only the WAV files that leaves behind:
 * one test measures the level of fixed time windows, the other compares two runs byte for byte.
 */
#include "HostProcess.h"

#include <gtest/gtest.h>

// The built-in programme stands in for a mix on a first run: it has to be stereo music with
// quiet and loud stretches and peaks close to full scale, and the same on every run.

namespace
{
// Pools the squares of all channels into one mean, so the result is one level for the whole
// buffer. Seconds become sample indices at a fixed 48 kHz (0.5 to 2.5 s is 24000 up to 119999), so
// callers must check rate and length first.
double rmsDb (const juce::AudioBuffer<float>& audio, double fromSeconds, double toSeconds)
{
    const auto from = static_cast<int> (fromSeconds * 48000.0);
    const auto count = static_cast<int> ((toSeconds - fromSeconds) * 48000.0);
    double sum = 0.0;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = from; i < from + count; ++i)
            sum += audio.getSample (c, i) * static_cast<double> (audio.getSample (c, i));
    // The tiny offset makes pure silence read -300 dB instead of minus infinity.
    return 10.0 * std::log10 (sum / (count * audio.getNumChannels()) + 1e-30);
}
} // namespace

TEST (TestProgrammeTest, IsTwelveSecondsOfStereoWithQuietAndLoudSections)
{
    HostProcess host;
    const auto file = host.file ("programme.wav");
    ASSERT_EQ (host.run ({ "--write-programme", file.getFullPathName(), "--float" }).exitCode, 0);

    double rate = 0.0;
    const auto audio = HostProcess::readAudio (file, &rate);
    ASSERT_EQ (rate, 48000.0);
    ASSERT_EQ (audio.getNumChannels(), 2);
    ASSERT_EQ (audio.getNumSamples(), 12 * 48000);

    EXPECT_NEAR (audio.getMagnitude (0, audio.getNumSamples()), 0.95f, 1e-4f);

    // The windows lie a second apart, so a section change within a gap does not blur the levels.
    const auto intro = rmsDb (audio, 0.5, 2.5);
    const auto verse = rmsDb (audio, 3.5, 5.5);
    const auto chorus = rmsDb (audio, 6.5, 9.5);
    const auto outro = rmsDb (audio, 10.5, 11.5);
    EXPECT_GT (chorus - intro, 15.0);
    EXPECT_GT (chorus - verse, 6.0);
    EXPECT_GT (verse - intro, 6.0);
    EXPECT_GT (chorus - outro, 12.0);
    EXPECT_GT (intro, -60.0) << "the quiet intro still carries signal";

    // Stereo, not two copies of one channel.
    juce::AudioBuffer<float> difference (1, audio.getNumSamples());
    // Left minus right: identical channels would cancel to zero.
    difference.copyFrom (0, 0, audio, 0, 0, audio.getNumSamples());
    difference.addFrom (0, 0, audio, 1, 0, audio.getNumSamples(), -1.0f);
    EXPECT_GT (difference.getMagnitude (0, audio.getNumSamples()), 0.01f);
}

TEST (TestProgrammeTest, IsTheSameOnEveryRun)
{
    HostProcess host;
    const auto first = host.file ("first.wav");
    const auto second = host.file ("second.wav");
    ASSERT_EQ (host.run ({ "--write-programme", first.getFullPathName() }).exitCode, 0);
    ASSERT_EQ (host.run ({ "--write-programme", second.getFullPathName() }).exitCode, 0);

    juce::MemoryBlock a, b;
    // Asserted because two failed loads would leave empty blocks that compare equal.
    ASSERT_TRUE (first.loadFileAsData (a));
    ASSERT_TRUE (second.loadFileAsData (b));
    EXPECT_TRUE (a == b);
}

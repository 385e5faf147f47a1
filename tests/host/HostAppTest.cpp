#include "HostProcess.h"

#include <gtest/gtest.h>

// The host as a user drives it: saving and restoring the plug-in's state, the error exits,
// a first run without any file, and the progress bar.

namespace
{
using Format = HostProcess::Format;

juce::var parameterRows (const HostProcess::Run& run)
{
    EXPECT_EQ (run.exitCode, 0) << run.err;
    return run.json()["parameters"];
}

juce::String textOf (const juce::var& rows, const juce::String& id)
{
    const auto row = HostProcess::rowWith (rows, "id", id);
    return row.isObject() ? row["text"].toString() : "(missing)";
}

class HostStateTest : public ::testing::TestWithParam<Format>
{
protected:
    HostProcess host;
};
} // namespace

TEST_P (HostStateTest, StateSavedFromOneInstanceRestoresEveryParameterInAFreshOne)
{
    const auto isLv2 = GetParam() == Format::lv2;
    const auto state = host.file ("state.bin");

    auto save = host.pluginArguments (GetParam());
    save.addArray ({ "--set", "Ceiling=-2.5", "--set", "Grip=30", "--set", "Gain=1.5", "--set", "Trim=-0.7",
                     "--set", isLv2 ? "Bypass=ON" : "Bypass=1", "--set", isLv2 ? "Match=ON" : "Match=1",
                     "--save-state", state.getFullPathName(), "--describe", "--json" });
    const auto saved = parameterRows (host.run (save));
    ASSERT_TRUE (state.existsAsFile());

    auto restore = host.pluginArguments (GetParam());
    restore.addArray ({ "--load-state", state.getFullPathName(), "--describe", "--json" });
    const auto restored = parameterRows (host.run (restore));

    const auto* rows = saved.getArray();
    ASSERT_NE (rows, nullptr);
    for (const auto& row : *rows)
    {
        const auto id = row["id"].toString();
        // Match is always stored off, so that a reopened project does not start attenuated.
        const auto expected = id == "vh_t48_match_btn" ? juce::String ("OFF") : row["text"].toString();
        EXPECT_EQ (textOf (restored, id), expected) << id;
    }

    // The values really changed, so the comparison above is not default against default.
    EXPECT_EQ (textOf (restored, "vh_t48_ceiling_s"), isLv2 ? "-2.5" : "-2.5 dB");
    EXPECT_EQ (textOf (restored, "vh_t48_bypass_btn"), "ON");
    EXPECT_EQ (textOf (saved, "vh_t48_match_btn"), "ON");
}

INSTANTIATE_TEST_SUITE_P (Formats, HostStateTest,
                          ::testing::Values (Format::direct, Format::vst3, Format::lv2),
                          HostProcess::testNameOf);

TEST (HostAppTest, FailuresExitNonZeroWithOneLineOnStderrAndNothingOnStdout)
{
    HostProcess host;
    host.file ("garbage.wav").replaceWithText ("this is not audio\n");
    HostProcess::writeWav (host.file ("five.wav"), juce::AudioBuffer<float> (5, 480), 48000.0, 16);
    HostProcess::writeWav (host.file ("slow.wav"), juce::AudioBuffer<float> (2, 480), 4000.0, 16);
    const auto vst3 = host.pluginArguments (Format::vst3);

    struct Case
    {
        juce::StringArray arguments;
        const char* expectedWords;
    };
    const Case cases[] = {
        { { host.file ("missing.wav").getFullPathName() }, "no such file" },
        { { host.file ("garbage.wav").getFullPathName() }, "not a readable audio file" },
        { { "--set", "Loudness=3" }, "unknown parameter: Loudness" },
        { { vst3[0], vst3[1], "--set", "Loudness=3" }, "unknown parameter: Loudness" },
        { { host.file ("five.wav").getFullPathName() }, "unsupported channel count" },
        { { vst3[0], vst3[1], host.file ("five.wav").getFullPathName() }, "unsupported channel count" },
        { { host.file ("slow.wav").getFullPathName() }, "sample rate 4000 Hz is below the 8000 Hz" },
        { { "--load-state", host.file ("missing.bin").getFullPathName() }, "no such file" },
        { { "--plugin", host.file ("nothing.vst3").getFullPathName() }, "plug-in not found" },
        { { "--block", "0" }, "--block" },
        { { "--no-such-option" }, "unknown option" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto run = host.run (c.arguments);
        EXPECT_NE (run.exitCode, 0);
        EXPECT_EQ (run.errLines().size(), 1) << run.err;
        EXPECT_TRUE (run.err.startsWith ("t48host: ")) << run.err;
        EXPECT_TRUE (run.err.contains (c.expectedWords)) << run.err;
        EXPECT_TRUE (run.out.isEmpty()) << run.out;
    }

    // A refused file leaves no half-made output behind.
    EXPECT_FALSE (host.file ("five.t48.wav").exists());
    EXPECT_FALSE (host.file ("slow.t48.wav").exists());
}

TEST (HostAppTest, ARunWithoutAnyFileRendersTheBuiltInProgramme)
{
    HostProcess host;
    const auto run = host.run ({ "--json" });
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto report = run.json();
    EXPECT_EQ (report["input"].toString(), "built-in test programme");
    EXPECT_EQ (static_cast<int> (report["frames"]), 12 * 48000);
    EXPECT_EQ (static_cast<int> (report["channels"]), 2);
    EXPECT_EQ (static_cast<double> (report["sampleRate"]), 48000.0);
    EXPECT_EQ (static_cast<int> (report["blockSize"]), 512);
    EXPECT_GT (static_cast<double> (report["realTimeFactor"]), 0.0);
    EXPECT_TRUE (report["output"].isVoid());
    EXPECT_TRUE (run.err.isEmpty()) << "no progress bar unless stderr is a terminal: " << run.err;
}

TEST (HostAppTest, ProgressBarAppearsOnlyWhenAskedForOffATerminal)
{
    HostProcess host;
    const auto run = host.run ({ "--progress" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.err.contains ("100%")) << run.err;
    EXPECT_TRUE (run.out.contains ("Real-time factor")) << run.out;
}

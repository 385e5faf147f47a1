#include "HostProcess.h"

#include <gtest/gtest.h>

// The host as a user drives it: saving and restoring the plug-in's state, a first run
// without any file, the progress bar, and what the report says of Match.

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
                     "--set", isLv2 ? "Bypass=ON" : "Bypass=1", "--save-state", state.getFullPathName(),
                     "--describe", "--json" });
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
        EXPECT_EQ (textOf (restored, id), row["text"].toString()) << id;
    }

    // The values really changed, so the comparison above is not default against default.
    EXPECT_EQ (textOf (restored, "vh_t48_ceiling_s"), isLv2 ? "-2.5" : "-2.5 dB");
    EXPECT_EQ (textOf (restored, "vh_t48_bypass_btn"), "ON");
}

TEST_P (HostStateTest, MatchSwitchedOnWithoutLoudnessIsReportedOffWithTheReason)
{
    // Match learns from the loudness measured when it is switched on; from the command line
    // there is none yet, so it switches itself off, and the report must not say ON.
    auto arguments = host.pluginArguments (GetParam());
    arguments.addArray ({ "--set", "Match=1", "--json" });
    const auto run = host.run (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto report = run.json();
    EXPECT_EQ (textOf (report["parametersUsed"], "vh_t48_match_btn"), "OFF");
    EXPECT_TRUE (report["matchSwitchedOff"].toString().contains ("no integrated loudness"))
        << report["matchSwitchedOff"].toString();

    const auto unswitched = host.run (host.pluginArguments (GetParam())).out;
    EXPECT_FALSE (unswitched.contains ("switched itself off")) << unswitched;
}

INSTANTIATE_TEST_SUITE_P (Formats, HostStateTest,
                          ::testing::Values (Format::direct, Format::vst3, Format::lv2),
                          HostProcess::testNameOf);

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

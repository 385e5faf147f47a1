#include "HostProcess.h"

#include <gtest/gtest.h>

// What a host finds when it loads the plug-in: through the VST3 and the LV2 wrapper, as a
// DAW does, and directly.

namespace
{
using Format = HostProcess::Format;

struct ExpectedParameter
{
    const char* id;
    const char* name;
    const char* defaultText; // the plug-in's own text
    double plainDefault;
    double normalisedDefault;
};

const ExpectedParameter expectedParameters[] = {
    { "vh_t48_gain_s", "Gain", "0.0 dB", 0.0, 0.5 },
    { "vh_t48_composure_s", "Composure", "50", 50.0, 0.5 },
    { "vh_t48_grip_s", "Grip", "50", 50.0, 0.5 },
    { "vh_t48_energy_s", "Energy", "50", 50.0, 0.5 },
    { "vh_t48_foresight_s", "Foresight", "50", 50.0, 0.5 },
    { "vh_t48_ceiling_s", "Ceiling", "-1.0 dB", -1.0, 23.0 / 24.0 },
    { "vh_t48_trim_s", "Trim", "0.0 dB", 0.0, 0.5 },
    { "vh_t48_bypass_btn", "Bypass", "OFF", 0.0, 0.0 },
    { "vh_t48_match_btn", "Match", "OFF", 0.0, 0.0 },
};

const juce::StringArray acceptedLayouts{ "mono",  "stereo", "LCR",   "quad",  "5.1",  "7.1",
                                         "5.1.2", "5.1.4",  "7.1.2", "7.1.4", "9.1.6" };

class PluginInspectorTest : public ::testing::TestWithParam<Format>
{
protected:
    juce::var describe()
    {
        auto arguments = host.pluginArguments (GetParam());
        arguments.addArray ({ "--describe", "--json" });
        const auto run = host.run (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.err;
        return run.json();
    }

    HostProcess host;
};
} // namespace

TEST_P (PluginInspectorTest, LoadsAsT48OskevWithItsNineParametersAtTheirDefaults)
{
    const auto description = describe();
    EXPECT_EQ (description["plugin"].toString(), "T48 Oskev");
    EXPECT_EQ (description["format"].toString(), HostProcess::nameOf (GetParam()));

    const auto parameters = description["parameters"];
    for (const auto& expected : expectedParameters)
    {
        SCOPED_TRACE (expected.id);
        const auto row = HostProcess::rowWith (parameters, "id", expected.id);
        ASSERT_TRUE (row.isObject()) << "parameter missing";
        EXPECT_EQ (row["name"].toString(), expected.name);
        EXPECT_NEAR (static_cast<double> (row["defaultValue"]), expected.normalisedDefault, 1e-6);
        EXPECT_NEAR (static_cast<double> (row["value"]), expected.normalisedDefault, 1e-6);

        const auto text = row["default"].toString();
        const auto isSwitch = juce::String (expected.defaultText) == "OFF";
        if (GetParam() == Format::lv2 && !isSwitch)
        {
            // JUCE's LV2 host writes a number's text itself; only switches keep the
            // plug-in's labels (they travel as the port's scale points).
            EXPECT_TRUE (text.containsOnly ("-0123456789.")) << text;
            EXPECT_DOUBLE_EQ (text.getDoubleValue(), expected.plainDefault);
        }
        else
            EXPECT_EQ (text, expected.defaultText);
    }

    // The LV2 wrapper adds its "enabled" port as the host's bypass; nothing else is added.
    const auto* rows = parameters.getArray();
    ASSERT_NE (rows, nullptr);
    EXPECT_EQ (rows->size(), GetParam() == Format::lv2 ? 10 : 9);
}

TEST_P (PluginInspectorTest, AcceptsEqualLayoutsFromMonoTo916AndRefusesOthers)
{
    const auto layouts = describe()["layouts"];
    const auto* rows = layouts.getArray();
    ASSERT_NE (rows, nullptr);

    for (const auto& row : *rows)
    {
        const auto name = row["layout"].toString();
        SCOPED_TRACE (name.toStdString());

        // VST3 switches buses on and off apart from their layouts, and JUCE's VST3 wrapper
        // takes that without asking the plug-in: a disabled bus says nothing there.
        if (GetParam() == Format::vst3 && name == "disabled")
            continue;

        // JUCE 7's LV2 wrapper declares fixed ports for the plug-in's default layout.
        const auto expected = GetParam() == Format::lv2 ? name == "stereo" : acceptedLayouts.contains (name);
        EXPECT_EQ (static_cast<bool> (row["accepted"]), expected);
    }

    for (const auto& name : { "mono in, stereo out", "LCRS", "16 discrete" })
        EXPECT_TRUE (HostProcess::rowWith (layouts, "layout", name).isObject()) << name << " was not tried";
}

TEST_P (PluginInspectorTest, ReportsTheLatencyTheRenderCompensates)
{
    // A wrapper may tell its latency only from a processed block, which the description must
    // wait for as the render does. The render's own figure is checked against a real delay by
    // the impulse test.
    const auto described = static_cast<int> (describe()["latencySamples"]);

    auto arguments = host.pluginArguments (GetParam());
    arguments.add ("--json");
    const auto run = host.run (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.err;
    const auto compensated = static_cast<int> (run.json()["compensatedSamples"]);

    EXPECT_GT (compensated, 0); // the plug-in has a latency, so 0 would be a wrapper's silence
    EXPECT_EQ (described, compensated);
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginInspectorTest,
                          ::testing::Values (Format::direct, Format::vst3, Format::lv2),
                          HostProcess::testNameOf);

#include "HostProcess.h"

#include <gtest/gtest.h>

#include <map>

// Setting parameters by ID or by name, each value read by the parameter's own text
// conversion, as the host's --set does; the values are then read back through the wrapper.

namespace
{
using Format = HostProcess::Format;

struct SettingCase
{
    const char* setting;
    const char* lv2Setting; // the same value in another form where there is one
    const char* id;
    const char* text;
    const char* lv2Text; // and writes numbers itself; null: not checked there
};

const SettingCase settingCases[] = {
    { "Ceiling=-2DB", "Ceiling=-2DB", "vh_t48_ceiling_s", "-2.0 dB", "-2" }, // the unit in any case
    { "vh_t48_gain_s=-3 dB", "vh_t48_gain_s=-3 dB", "vh_t48_gain_s", "-3.0 dB", "-3" },
    { "Trim=20", "Trim=20", "vh_t48_trim_s", "6.0 dB", "6" },                     // limited to the range
    { "composure=12.5", "composure=12.5", "vh_t48_composure_s", "12.5", "12.5" }, // names ignore case
    { "Grip=12 ", "Grip=12 ", "vh_t48_grip_s", "12", "12" },                      // white space around
    { "Energy=+40", "Energy=+40", "vh_t48_energy_s", "40", "40" },
    // JUCE's LV2 host shows the value it sent, before the plug-in snaps it to its step.
    { "Foresight=33.33", "Foresight=33.33", "vh_t48_foresight_s", "33.3", nullptr },
    { "Bypass=1", "Bypass=on", "vh_t48_bypass_btn", "ON", "ON" }, // a switch takes 0/1 or its labels
};

class PluginParametersTest : public ::testing::TestWithParam<Format>
{
protected:
    HostProcess host;
};
} // namespace

TEST_P (PluginParametersTest, SetByIdOrNameReadsTheValueThroughTheParametersOwnText)
{
    const auto isLv2 = GetParam() == Format::lv2;
    auto arguments = host.pluginArguments (GetParam());
    for (const auto& c : settingCases)
        arguments.addArray ({ "--set", isLv2 ? c.lv2Setting : c.setting });
    arguments.addArray ({ "--describe", "--json" });

    const auto run = host.run (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.err;
    const auto parameters = run.json()["parameters"];
    const auto* rows = parameters.getArray();
    ASSERT_NE (rows, nullptr);

    auto textOf = [&parameters] (const juce::String& id)
    {
        const auto row = HostProcess::rowWith (parameters, "id", id);
        return row.isObject() ? row["text"].toString() : juce::String ("(missing)");
    };

    for (const auto& c : settingCases)
    {
        if (const auto* expected = isLv2 ? c.lv2Text : c.text)
        {
            EXPECT_EQ (textOf (c.id), juce::String (expected)) << c.setting;
        }
    }

    // The LV2 wrapper sets the plug-in's Bypass from the host's "enabled" port on every block,
    // so that port has to follow, or the Bypass above would not have held.
    if (isLv2)
    {
        EXPECT_EQ (textOf ("sym:enabled"), "On");
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginParametersTest,
                          ::testing::Values (Format::direct, Format::vst3, Format::lv2),
                          HostProcess::testNameOf);

namespace
{
struct TextCase
{
    const char* name;
    const char* typed;
    const char* shown;
};

// The texts the parameters show, typed back in as a host's generic editor or text automation
// hands them over; the switches in any letter case. (Match is left out: switched on from the
// command line it has no loudness to learn from and switches itself off again.)
const TextCase shownTexts[] = {
    { "Gain", "-3.0 dB", "-3.0 dB" }, { "Composure", "12.5", "12.5" }, { "Grip", "75", "75" },
    { "Energy", "0", "0" },           { "Foresight", "33.3", "33.3" }, { "Ceiling", "-2.0 dB", "-2.0 dB" },
    { "Trim", "6.0 dB", "6.0 dB" },   { "Bypass", "on", "ON" },
};

const TextCase switchedOff[] = { { "Bypass", "oFF", "OFF" } };

class ParameterTextTest : public ::testing::TestWithParam<Format>
{
protected:
    /** The shown text of each parameter after the --set arguments, by name. */
    std::map<juce::String, juce::String> textsAfter (const juce::StringArray& settings)
    {
        auto arguments = host.pluginArguments (GetParam());
        arguments.addArray (settings);
        arguments.addArray ({ "--describe", "--json" });
        const auto run = host.run (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.err;

        std::map<juce::String, juce::String> texts;
        const auto parameters = run.json()["parameters"];
        if (const auto* rows = parameters.getArray())
            for (const auto& row : *rows)
                texts[row["name"].toString()] = row["text"].toString();
        return texts;
    }

    HostProcess host;
};
} // namespace

TEST_P (ParameterTextTest, EveryParameterReadsBackTheTextItShows)
{
    juce::StringArray settings;
    for (const auto& c : shownTexts)
        settings.addArray ({ "--set", juce::String (c.name) + "=" + c.typed });

    auto texts = textsAfter (settings);
    for (const auto& c : shownTexts)
        EXPECT_EQ (texts[c.name], juce::String (c.shown)) << c.name << " set from \"" << c.typed << "\"";

    for (const auto& c : switchedOff)
        settings.addArray ({ "--set", juce::String (c.name) + "=" + c.typed });

    texts = textsAfter (settings);
    for (const auto& c : switchedOff)
        EXPECT_EQ (texts[c.name], juce::String (c.shown)) << c.name << " set from \"" << c.typed << "\"";
}

INSTANTIATE_TEST_SUITE_P (Formats, ParameterTextTest, ::testing::Values (Format::direct, Format::vst3),
                          HostProcess::testNameOf);

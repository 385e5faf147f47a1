#include "host/PluginLoader.h"

#include <gtest/gtest.h>

#include <map>

// The built VST3 loaded in this process through JUCE's hosting, whose parameters turn a text
// into a value by asking the plug-in itself (the edit controller's getParamValueByString): a
// host's generic editor or text automation hands the shown text back exactly this way.

namespace
{
struct Vst3ParameterText : ::testing::Test
{
    Vst3ParameterText()
    {
        plugin = loader.load (juce::File (T48_VST3_BUNDLE), 48000.0, 512);

        for (auto* parameter : plugin->getParameters())
            byName[parameter->getName (128)] = parameter;
    }

    ~Vst3ParameterText() override { plugin.reset(); }

    PluginLoader loader;
    std::unique_ptr<juce::AudioProcessor> plugin;
    std::map<juce::String, juce::AudioProcessorParameter*> byName;
};

const char* const numberNames[] = { "Gain", "Composure", "Grip", "Energy", "Foresight", "Ceiling", "Trim" };
const char* const switchNames[] = { "Bypass", "Match" };
} // namespace

TEST_F (Vst3ParameterText, EveryParameterReadsBackTheTextItShows)
{
    // Ends, quarters and the middle of each range: all on the parameters' 0.1 steps, so the
    // one-decimal texts hold them exactly.
    const float numberValues[] = { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    const float switchValues[] = { 0.0f, 1.0f };

    auto check = [this] (const char* name, float value)
    {
        auto* parameter = byName[name];
        ASSERT_NE (parameter, nullptr) << name << " is missing";
        const auto shown = parameter->getText (value, 128);
        EXPECT_NEAR (parameter->getValueForText (shown), value, 1.0e-6f)
            << name << " at " << value << " shows \"" << shown << "\"";
    };

    for (const auto* name : numberNames)
        for (auto value : numberValues)
            check (name, value);

    for (const auto* name : switchNames)
        for (auto value : switchValues)
            check (name, value);
}

TEST_F (Vst3ParameterText, SwitchesReadOnAndOffInAnyLetterCase)
{
    const std::pair<const char*, float> typed[] = { { "on", 1.0f },    { "ON", 1.0f }, { "Off", 0.0f },
                                                    { " off ", 0.0f }, { "1", 1.0f },  { "0", 0.0f } };

    for (const auto* name : switchNames)
    {
        auto* parameter = byName[name];
        ASSERT_NE (parameter, nullptr) << name << " is missing";
        EXPECT_EQ (parameter->getText (1.0f, 128), "ON") << name;
        EXPECT_EQ (parameter->getText (0.0f, 128), "OFF") << name;

        for (const auto& [text, value] : typed)
            EXPECT_EQ (parameter->getValueForText (text), value) << name << " from \"" << text << "\"";
    }
}

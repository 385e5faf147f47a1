#include "host/PluginLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

// The built VST3 loaded in this process through JUCE's hosting: after a host restores a state,
// every parameter must read what that state holds, as the host shows it, automates from it and
// compares against it once it has reopened a project.

namespace
{
struct Range
{
    float min, max;
};

// The plug-in keeps its continuous controls on steps of 0.1.
const std::map<juce::String, Range> continuous{
    { "Gain", { -12.0f, 12.0f } },  { "Composure", { 0.0f, 100.0f } }, { "Grip", { 0.0f, 100.0f } },
    { "Energy", { 0.0f, 100.0f } }, { "Foresight", { 0.0f, 100.0f } }, { "Ceiling", { -24.0f, 0.0f } },
    { "Trim", { -6.0f, 6.0f } }
};
} // namespace

TEST (Vst3StateRestore, EveryParameterReadsBackWhatTheRestoredStateHolds)
{
    // Rounds of: every parameter to a random value (the switches to the round's first value),
    // save, every parameter elsewhere (the switches to the round's second value), restore, then
    // what the host reads against what was saved. JUCE's VST3 hosting reads every value back
    // from the plug-in's edit controller while it restores, so no block needs to run.
    PluginLoader loader;
    auto plugin = loader.load (juce::File (T48_VST3_BUNDLE), 48000.0, 512);
    ASSERT_EQ (plugin->getParameters().size(), 9);

    // A host may leave a switch anywhere between 0 and 1. Another value on the same side of 0.5
    // after the save is the hard case: a restore that passed on only changes would leave it.
    const std::pair<float, float> switchRounds[] = { { 0.194f, 0.3f }, { 0.8f, 0.6f }, { 0.0f, 0.45f },
                                                     { 1.0f, 0.51f },  { 0.3f, 0.9f }, { 0.7f, 0.1f },
                                                     { 0.49f, 0.0f },  { 0.5f, 1.0f } };
    std::mt19937 random (48);
    std::uniform_real_distribution<float> anywhere (0.0f, 1.0f);

    for (const auto& [savedSwitch, laterSwitch] : switchRounds)
    {
        SCOPED_TRACE (testing::Message()
                      << "switches saved at " << savedSwitch << ", then set to " << laterSwitch);
        std::map<juce::String, float> saved;

        for (auto* parameter : plugin->getParameters())
        {
            const auto name = parameter->getName (128);
            const auto value = continuous.count (name) != 0 ? anywhere (random) : savedSwitch;
            parameter->setValue (value);
            saved[name] = value;
        }

        juce::MemoryBlock state;
        plugin->getStateInformation (state);

        // The continuous ones half their range away.
        for (auto* parameter : plugin->getParameters())
        {
            const auto name = parameter->getName (128);
            parameter->setValue (continuous.count (name) != 0 ? std::fmod (saved[name] + 0.5f, 1.0f)
                                                              : laterSwitch);
        }

        plugin->setStateInformation (state.getData(), (int) state.getSize());

        for (auto* parameter : plugin->getParameters())
        {
            const auto name = parameter->getName (128);
            const auto restored = parameter->getValue();

            if (continuous.count (name) != 0)
            {
                const auto& range = continuous.at (name);
                const auto halfStep = 0.05f / (range.max - range.min);
                EXPECT_NEAR (restored, saved[name], halfStep + 1.0e-6f) << name;
            }
            else if (name == "Match")
            {
                EXPECT_EQ (restored, 0.0f) << name << " is always saved off";
            }
            else
            {
                EXPECT_EQ (restored, saved[name] >= 0.5f ? 1.0f : 0.0f) << name;
            }
        }
    }

    plugin.reset();
}

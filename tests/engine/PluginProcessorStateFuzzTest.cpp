#include "StateBlobHelpers.h"
#include "shared/Identifiers.h"
#include "tests/engine/PluginProcessorInspector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace StateBlobHelpers;

namespace
{
// A state with every kind of child, to mutate from.
Bytes richBlob()
{
    PluginProcessor processor;
    setParameter (processor, ParamIDs::gain, 2.0f);
    processor.abSlots.selectSlotB();
    setParameter (processor, ParamIDs::ceiling, -3.0f);
    processor.setExtraValue (ExtraKeys::presetName, "Folder/Preset");
    processor.setExtraValue (ExtraKeys::windowWidth, 900);
    return saveState (processor);
}

// cutShort: the blob ends before its XML text does, so it must be refused.
Bytes mutate (const Bytes& original, std::mt19937& random, bool& cutShort)
{
    cutShort = false;
    static const std::string replacements[] = { "nan", "inf", "-inf", "1e99", "abc", "", "<", "\"", "&#0;" };

    auto bytes = original;
    auto pick = [&] (size_t n) { return (size_t) random() % std::max<size_t> (n, 1); };

    switch (random() % 6)
    {
        case 0: // flip a few bytes anywhere, length field included
            for (int i = 0, n = 1 + (int) pick (8); i < n; ++i)
                bytes[pick (bytes.size())] ^= (std::uint8_t) (1u << pick (8));
            break;

        case 1: // truncated; the text's last byte is the '>' before the zero byte
            bytes.resize (pick (bytes.size()));
            cutShort = bytes.size() < original.size() - 1;
            break;

        case 2:
            bytes.insert (bytes.begin() + (long) pick (bytes.size()), (size_t) pick (64),
                          (std::uint8_t) random());
            break;

        case 3: // a value attribute replaced by something that is not a plain number
        {
            std::string text (bytes.begin() + 8, bytes.end() - 1);
            const auto at = text.find ("value=\"", pick (text.size()));

            if (at != std::string::npos)
            {
                const auto start = at + 7;
                text.replace (start, text.find ('"', start) - start,
                              replacements[pick (std::size (replacements))]);
            }

            bytes = makeBlob (text);
            break;
        }

        case 4: // length field anywhere from 0 to far beyond the data
        {
            const auto length = (std::uint32_t) random();
            for (int i = 0; i < 4; ++i)
                bytes[4 + (size_t) i] = (std::uint8_t) (length >> (8 * i));
            break;
        }

        default: // pure noise behind a valid magic
        {
            bytes.assign (8 + pick (512), 0);
            for (auto& b : bytes)
                b = (std::uint8_t) random();
            bytes[0] = 'V', bytes[1] = 'C', bytes[2] = '2', bytes[3] = '!';
            break;
        }
    }

    return bytes;
}

bool parametersAreFiniteAndInRange (PluginProcessor& processor)
{
    for (const auto& id : inspect (processor).parameterIds)
    {
        const auto value = rawValue (processor, id);
        const auto& range = parameter (processor, id).getNormalisableRange();

        if (!std::isfinite (value) || value < range.start || value > range.end)
            return false;
    }

    for (auto* mirror :
         { &inspect (processor).gainDb, &inspect (processor).composurePercent,
           &inspect (processor).gripPercent, &inspect (processor).energyPercent,
           &inspect (processor).foresightPercent, &inspect (processor).ceilingDb, &inspect (processor).trimDb,
           &inspect (processor).bypassState, &inspect (processor).matchState })
        if (!std::isfinite (mirror->load()))
            return false;

    return true;
}
} // namespace

TEST (SavedStateFuzz, RandomAndMutatedBlobsNeverCrashAndLeaveAValidState)
{
    const auto seed = richBlob();
    std::mt19937 random (20240611);
    PluginProcessor processor;
    loadState (processor, seed);

    int taken = 0;

    for (int i = 0; i < 3000; ++i)
    {
        bool cutShort = false;
        const auto bytes = mutate (seed, random, cutShort);
        const auto before = saveState (processor);
        const bool readable =
            juce::AudioProcessor::getXmlFromBinary (bytes.data(), (int) bytes.size()) != nullptr;

        loadState (processor, bytes);

        ASSERT_TRUE (parametersAreFiniteAndInRange (processor)) << "case " << i;
        ASSERT_TRUE (processor.valueTreeState.state.isValid()) << "case " << i;

        const auto after = saveState (processor);

        if (!readable)
            ASSERT_EQ (after, before) << "an unreadable blob changed the state, case " << i;
        else if (after != before)
            ++taken;

        // Whatever was taken must itself survive a save and restore unchanged.
        PluginProcessor reopened;
        loadState (reopened, after);
        ASSERT_EQ (saveState (reopened), after) << "case " << i;
    }

    // The mutations must reach the parser's accepting side often enough to mean something.
    EXPECT_GT (taken, 100);
}

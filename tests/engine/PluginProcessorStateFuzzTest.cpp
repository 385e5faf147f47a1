#include "StateBlobHelpers.h"
#include "engine/StateSanitiser.h"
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

    switch (random() % 8)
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

        case 6: // a declaration, an entity, deep nesting or a broken character spliced in
        {
            static const std::string pieces[] = {
                "<!DOCTYPE T48Oskev [<!ENTITY a \"&xa;\">]>",
                "&a;",
                "<!ENTITY e \"x\">",
                "\xf1",
                "\xe2\x82",
                "\xc0\xbc",
                "\xed\xa0\x80",
                std::string (40 * 3, 'x'),
                "<a><a><a><a><a><a><a><a><a><a><a>",
            };
            std::string text (bytes.begin() + 8, bytes.end() - 1);
            auto piece = pieces[pick (std::size (pieces))];

            if (piece[0] == 'x')
                for (size_t i = 0; i < piece.size(); i += 3)
                    piece.replace (i, 3, "<a>");

            text.insert (pick (text.size() + 1), piece);
            bytes = makeBlob (text);
            break;
        }

        case 7: // the text ends with the lead byte of a longer character, the root left open
        {
            std::string text (bytes.begin() + 8, bytes.end() - 1);
            text.resize (pick (text.size()));
            text += (char) (0xc2 + pick (0xf4 - 0xc2 + 1));
            bytes = makeBlob (text);
            cutShort = true;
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
        // JUCE's reader itself cannot be asked: a mutation can make it read out of bounds.
        juce::String refusal;
        const bool readable = StateSanitiser::readBlob (bytes.data(), (int) bytes.size(), refusal) != nullptr;

        loadState (processor, bytes);

        ASSERT_TRUE (parametersAreFiniteAndInRange (processor)) << "case " << i;
        ASSERT_TRUE (processor.valueTreeState.state.isValid()) << "case " << i;

        const auto after = saveState (processor);

        if (cutShort)
        {
            ASSERT_FALSE (readable) << "a cut-off blob was taken, case " << i;
        }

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

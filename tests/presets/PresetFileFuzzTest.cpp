/*
 * Damages preset blobs in five seeded ways and checks the code that reads them. The first test
 * loads damaged copies of a processor state through the browser: a load either succeeds and makes
 * the file current, or gives one warning and leaves the state byte for byte. The second damages
 * the Default preset and has the window size written into it, which must give a readable file or
 * leave the bytes alone. Both take their cases from mutate() and ask for a minimum of accepted
 * ones.
 */
#include "engine/StateSanitiser.h"
#include "presets/PresetTexts.h"
#include "tests/presets/PresetBrowserFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using Bytes = std::vector<char>;

Bytes bytesOf (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const char*> (block.getData());
    return Bytes (data, data + block.getSize());
}

/** A preset file damaged as a disk, a download or a hand edit damages one, or as someone who
    wants the reader to fall over makes one. */
Bytes mutate (const Bytes& original, std::mt19937& random)
{
    static const std::string pieces[] = {
        "<!DOCTYPE T48Oskev [<!ENTITY a \"&xa;\">]>",
        "&a;",
        "\xf1",
        "\xe2\x82",
        "\xc0\xbc",
        "\x80",
        "<a><a><a><a>",
        "\"",
        "<",
        ">",
        "/>",
        "</T48Oskev>",
        "<EXTRA id=\"vh_t48_wwidth\" value=\"nan\"/>",
    };
    auto bytes = original;
    // Gives 0 to n - 1. The floor of 1 keeps the modulo defined for n = 0, where the result is 0.
    const auto pick = [&] (size_t n) { return (size_t) random() % std::max<size_t> (n, 1); };

    switch (random() % 5)
    {
        case 0: // a few bits flipped anywhere, the header included
            for (int i = 0, n = 1 + (int) pick (6); i < n; ++i)
                bytes[pick (bytes.size())] ^= (char) (1u << pick (8));
            break;

        case 1:
            bytes.resize (pick (bytes.size()));
            break;

        case 2: // a piece spliced into the text, the length field left as it was, or made right
        {
            const auto& piece = pieces[pick (std::size (pieces))];
            // The splice lands behind the 8 header bytes and, at the latest, just before the last
            // byte.
            bytes.insert (bytes.begin() + 8 + (long) pick (bytes.size() - 8), piece.begin(), piece.end());

            if (random() % 2 == 0)
            {
                // The text is the file less the 8 header bytes and the closing zero: 29 bytes in
                // all give a length of 20.
                const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (bytes.size() - 9));
                std::memcpy (bytes.data() + 4, &length, 4);
            }
            break;
        }

        case 3: // the text cut off inside and ended with the lead byte of a longer character
            bytes.resize (8 + pick (bytes.size() - 9));
            // pick (51) gives 0 to 50, so both 0xc2 and 0xf4 can come up. The zero that follows
            // stands where the character's next byte would be.
            bytes.push_back ((char) (0xc2 + pick (0xf4 - 0xc2 + 1)));
            bytes.push_back (0);
            break;

        default: // random bytes behind the signature
            bytes.resize (8 + pick (256));
            // Starting at 4 keeps the signature and makes the length field random too. The whole
            // is 8 to 263 bytes long.
            for (size_t i = 4; i < bytes.size(); ++i)
                bytes[i] = (char) random();
            break;
    }

    return bytes;
}

bool writeBytes (const juce::File& file, const Bytes& bytes)
{
    // JUCE deletes the target when it is given no bytes, so an empty case leaves no file and still
    // counts as written.
    return file.replaceWithData (bytes.data(), bytes.size()) || bytes.empty();
}
} // namespace

class PresetFileFuzzTest : public PresetBrowserTest
{
};

TEST_F (PresetFileFuzzTest, DamagedPresetsLoadWholeOrSaySoAndLeaveTheStateAsItWas)
{
    makeFolders ({ "Live" });
    const auto good = makePreset ("Live/Good", -2.0f);
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    const auto seed = bytesOf (state);
    const auto file = root().getChildFile ("Live/Damaged.T48Preset");
    std::mt19937 random (20250102);
    int loaded = 0;

    for (int i = 0; i < 1500; ++i)
    {
        // Starts the round from the same good preset, so that a damaged one accepted earlier has
        // no part in the comparison.
        browser->loadPresetFile (good);
        ASSERT_TRUE (warnings.empty()) << "case " << i;
        juce::MemoryBlock before;
        processor->getStateInformation (before);

        ASSERT_TRUE (writeBytes (file, mutate (seed, random))) << "case " << i;
        browser->loadPresetFile (file);

        juce::MemoryBlock after;
        processor->getStateInformation (after);

        if (warnings.empty())
        {
            ++loaded;
            EXPECT_EQ (browser->getCurrentPresetFile(), file) << "case " << i;
        }
        else
        {
            ASSERT_EQ (warnings.size(), 1u) << "case " << i;
            EXPECT_EQ (warnings[0].message, PresetTexts::couldNotLoadPreset) << "case " << i;
            ASSERT_EQ (after, before) << "a refused preset changed the state, case " << i;
            warnings.clear();
        }

        // Checked after accepted and refused files alike: a damaged number must not end as nan or
        // infinity in a parameter.
        for (auto* parameter : processor->getParameters())
            ASSERT_TRUE (std::isfinite (parameter->getValue())) << "case " << i;
    }

    // The damage must reach the accepting side often enough to mean something.
    EXPECT_GT (loaded, 100);
}

TEST_F (PresetFileFuzzTest, SetDefaultSizeWritesOnlyWhatTheReaderTakes)
{
    const auto defaultFile = root().getChildFile (PresetStore::getDefaultFileName());
    juce::MemoryBlock original;
    ASSERT_TRUE (defaultFile.loadFileAsData (original));
    // Taken once, before the loop, so that every round damages the same good bytes and not the
    // result of the round before.
    const auto seed = bytesOf (original);
    std::mt19937 random (77);
    int written = 0;

    for (int i = 0; i < 1500; ++i)
    {
        const auto damaged = mutate (seed, random);
        ASSERT_TRUE (writeBytes (defaultFile, damaged)) << "case " << i;

        if (!PresetStore().storeWindowSizeInDefaultPreset (1000.0f, 700.0f))
        {
            juce::MemoryBlock now;
            // The result goes unchecked because an empty case has no file to read; the block then
            // stays empty and equals the damaged bytes.
            defaultFile.loadFileAsData (now);
            ASSERT_EQ (bytesOf (now), damaged) << "a Default that was not written changed, case " << i;
            continue;
        }

        ++written;
        juce::MemoryBlock rewritten;
        ASSERT_TRUE (PresetStore::readPresetFile (defaultFile, rewritten)) << "case " << i;
        juce::String refusal;
        const auto xml = StateSanitiser::readBlob (rewritten.getData(), (int) rewritten.getSize(), refusal);
        ASSERT_NE (xml, nullptr) << refusal << ", case " << i;

        // Damage can change the root's name and still leave readable XML, so the width is looked
        // for just under the state's own root.
        if (xml->hasTagName (ProductStrings::stateType))
        {
            bool patched = false;

            // One matching entry is enough. The key is compared with the first attribute, whatever
            // that attribute is called.
            for (auto* extra : xml->getChildWithTagNameIterator (ProductStrings::extraTag))
                patched = patched || (extra->getNumAttributes() > 0 &&
                                      extra->getAttributeValue (0) == ExtraKeys::windowWidth &&
                                      extra->getStringAttribute ("value") == "1000.0");

            EXPECT_TRUE (patched) << "case " << i;
        }
    }

    EXPECT_GT (written, 100);
}

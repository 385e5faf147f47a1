#include "platform/SettingsFile.h"
#include "shared/UntrustedXml.h"
#include "tests/support/HostileInput.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
class SettingsFileTest : public ::testing::Test
{
protected:
    ~SettingsFileTest() override { folder.deleteRecursively(); }

    juce::MemoryBlock bytesOf (const juce::File& file) const
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    // What the browser and the preferences use: no delay, so nothing waits for a timer.
    const juce::PropertiesFile::Options options = SettingsFile::makeOptions ("_Test", ".settings", 0);
    const juce::File folder = juce::File::createTempFile ("settings");
    const juce::File path = folder.getChildFile ("Vornholt/T48 Oskev/T48 Oskev_Test.settings");

    // Values of every kind a file may hold: numbers, text with the characters XML escapes,
    // lines, characters beyond ASCII, and text that is XML (stored as an element).
    const juce::StringPairArray values = []
    {
        juce::StringPairArray v (false);
        v.set ("theme", "1");
        v.set ("skyTau", "0.3");
        v.set ("favoritePresets", "/home/u/Presets/A & B.T48Preset\n/home/u/Presets/\"<C>\".T48Preset");
        v.set ("name", juce::String::fromUTF8 ("B\xc3\xa4sse \xe6\x97\xa5\xe6\x9c\xac"));
        v.set ("element", "<list><item n=\"1\"/></list>");
        return v;
    }();
};
} // namespace

TEST_F (SettingsFileTest, WritesTheBytesJucesPropertiesFileWritesAndReadsWhatItReads)
{
    const auto juces = folder.getChildFile ("juce.settings");

    {
        SettingsFile ours (path, options);
        juce::PropertiesFile theirs (juces, options);

        for (const auto& key : values.getAllKeys())
        {
            ours.setValue (key, values[key]);
            theirs.setValue (key, values[key]);
        }

        ASSERT_TRUE (ours.save());
        ASSERT_TRUE (theirs.save());
    }

    EXPECT_EQ (bytesOf (path), bytesOf (juces));
    EXPECT_TRUE (bytesOf (path).toString().contains ("<item n=\"1\"/>"));

    SettingsFile reread (juces, options);
    EXPECT_EQ (reread.getAllProperties(), values);
    EXPECT_FALSE (reread.needsToBeSaved());
}

TEST_F (SettingsFileTest, AValueHoldingAHostileDocumentStaysTextWhenSaved)
{
    // JUCE stores text that parses as XML as an element, and parses every value to find out:
    // these values, read from a file as plain text, declare entities (the recursive one would
    // overflow the stack in that parse). Nesting deeper than a file may hold stays text too.
    juce::StringArray hostile;

    for (const auto& document : HostileInput::xmlDocuments ("<R>", "", "</R>"))
        if (UntrustedXml::check (document.bytes.data(), document.bytes.size()) ==
            UntrustedXml::Verdict::declaresDocumentType)
            hostile.add (juce::String::fromUTF8 (document.bytes.data(), (int) document.bytes.size()));

    hostile.add (juce::String::repeatedString ("<a>", 10000) + juce::String::repeatedString ("</a>", 10000));
    ASSERT_EQ (hostile.size(), 5);

    // Written once, below, rather than after every change.
    auto waiting = options;
    waiting.millisecondsBeforeSaving = 60000;
    SettingsFile file (path, waiting);

    for (int i = 0; i < hostile.size(); ++i)
        file.setValue ("value" + juce::String (i), hostile[i]);

    ASSERT_TRUE (file.save());
    const auto saved = bytesOf (path);
    ASSERT_LT (saved.getSize(), SettingsFile::maxFileBytes);
    EXPECT_EQ (UntrustedXml::check (static_cast<const char*> (saved.getData()), saved.getSize()),
               UntrustedXml::Verdict::safe);

    const SettingsFile reread (path, options);

    for (int i = 0; i < hostile.size(); ++i)
        EXPECT_TRUE (reread.getValue ("value" + juce::String (i)) == hostile[i]) << i;
}

TEST_F (SettingsFileTest, ReloadTakesTheFilesKeysAndKeepsTheRestWhenItCannotBeTrusted)
{
    SettingsFile first (path, options);
    first.setValue ("theme", "1");
    first.setValue ("skyTau", "2");

    SettingsFile second (path, options);
    second.setValue ("skyTau", "3");
    second.setValue ("intensityOffset", "0.5");

    ASSERT_TRUE (first.reload());
    EXPECT_EQ (first.getValue ("theme"), "1");
    EXPECT_EQ (first.getValue ("skyTau"), "3");
    EXPECT_EQ (first.getValue ("intensityOffset"), "0.5");

    // Replaced by something that cannot be trusted: what is in memory stays.
    ASSERT_TRUE (path.replaceWithText (
        "<?xml version=\"1.0\"?><!DOCTYPE PROPERTIES [<!ENTITY a \"&xa;\">]><PROPERTIES>&a;</PROPERTIES>"));
    EXPECT_FALSE (first.reload());
    EXPECT_EQ (first.getValue ("skyTau"), "3");

    // A deleted file is no file to read: nothing changes either.
    ASSERT_TRUE (path.deleteFile());
    EXPECT_TRUE (first.reload());
    EXPECT_EQ (first.getValue ("theme"), "1");
}

TEST_F (SettingsFileTest, DamagedFilesReadAsTheirKeysOrAsNone)
{
    {
        SettingsFile file (path, options);
        for (const auto& key : values.getAllKeys())
            file.setValue (key, values[key]);
    }

    juce::MemoryBlock original;
    ASSERT_TRUE (path.loadFileAsData (original));
    const std::string seed (static_cast<const char*> (original.getData()), original.getSize());
    static const std::string pieces[] = { "<!DOCTYPE PROPERTIES [<!ENTITY a \"&xa;\">]>",
                                          "&a;",
                                          "\xf1",
                                          "\xe2\x82",
                                          "\x80",
                                          "<a><a><a><a><a><a><a><a>",
                                          "\"",
                                          "<",
                                          "/>",
                                          std::string ("\0", 1) };
    std::mt19937 random (31);
    const auto pick = [&] (size_t n) { return (size_t) random() % std::max<size_t> (n, 1); };
    int read = 0;

    for (int i = 0; i < 2000; ++i)
    {
        auto text = seed;

        switch (random() % 3)
        {
            case 0:
                for (int k = 0, n = 1 + (int) pick (6); k < n; ++k)
                    text[pick (text.size())] ^= (char) (1u << pick (8));
                break;
            case 1:
                text.resize (pick (text.size()));
                text += pieces[pick (std::size (pieces))];
                break;
            default:
                text.insert (pick (text.size()), pieces[pick (std::size (pieces))]);
                break;
        }

        ASSERT_TRUE (path.replaceWithData (text.data(), text.size()) || text.empty());
        SettingsFile file (path, options);

        // Whatever the damage, the read ends, and what it took has names.
        const auto& keys = file.getAllProperties().getAllKeys();
        if (!keys.isEmpty())
            ++read;

        for (const auto& key : keys)
            ASSERT_TRUE (key.isNotEmpty()) << "case " << i;
    }

    EXPECT_GT (read, 200);
}

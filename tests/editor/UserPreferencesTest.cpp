/*
 * Checks that the editor's preferences survive on disk as XML, with the application-data folder
 * redirected to a temporary root for the length of each test. The tests change values through the
 * setters and then look at the file itself, or write the file by hand and look at what the getters
 * make of it. Several UserPreferences objects on the same file play the part of several open
 * editors. The last group puts damaged or unusual files in place and expects defaults, then a good
 * file after the first change.
 */
#include "editor/UserPreferences.h"
#include "engine/PresetStore.h"
#include "platform/PlatformFolders.h"
#include "tests/support/HostileInput.h"

#include <gtest/gtest.h>

namespace
{
class UserPreferencesTest : public ::testing::Test
{
protected:
    // createTempFile only picks an unused path and creates nothing there, so each test starts with
    // no preferences folder at all.
    UserPreferencesTest()
        : root (juce::File::createTempFile ("prefs-root"))
        , redirect (PlatformFolders::Root::applicationData, root)
    {
    }

    // Runs while the redirect member is still alive, as members are destroyed after this body.
    ~UserPreferencesTest() override { root.deleteRecursively(); }

    // Spelled out in full instead of asking UserPreferences, so a change of folder or file name
    // shows up as a failure.
    juce::File expectedFile() const
    {
        return root.getChildFile ("Vornholt/T48 Oskev/T48 Oskev_Preferences.settings");
    }

    // What another editor opening now would read.
    std::unique_ptr<juce::XmlElement> storedXml() const { return juce::parseXML (expectedFile()); }

    // Parses the file anew on each call, so the answer is what is on disk at that moment and not
    // what an object remembers.
    juce::String storedValue (const juce::String& key) const
    {
        if (auto xml = storedXml())
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == key)
                    return value->getStringAttribute ("val");

        // Also the answer when the file is absent or is not XML. An entry that exists with an
        // empty value gives an empty string instead, so the two cases stay apart.
        return "<missing>";
    }

    void writeFile (const juce::String& text) const
    {
        expectedFile().getParentDirectory().createDirectory();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE (expectedFile().replaceWithText (text));
    }

    // Declared before the redirect, which is initialised from it.
    juce::File root;
    PlatformFolders::ScopedRoot redirect;
};
} // namespace

TEST_F (UserPreferencesTest, FirstRunGivesDefaultsAndTheFirstChoiceCreatesTheFile)
{
    UserPreferences preferences;

    EXPECT_EQ (preferences.getFile(), expectedFile());
    // Opening the preferences and asking for their path must leave nothing on disk; the first
    // setter creates the file.
    EXPECT_FALSE (expectedFile().exists());
    EXPECT_EQ (preferences.getThemeType(), PhosphorThemeType::p3Amber);
    EXPECT_EQ (preferences.getIntensityOffset(), 0.0f);
    EXPECT_EQ (preferences.getSkyTau(), 1.0f);

    preferences.setThemeType (PhosphorThemeType::p1Green);
    ASSERT_TRUE (expectedFile().existsAsFile());
    EXPECT_EQ (storedXml()->getTagName(), "PROPERTIES");
    EXPECT_EQ (storedValue ("theme"), "1");

    // Going back to the default is written out as a value like any other; the entry does not
    // vanish.
    preferences.setThemeType (PhosphorThemeType::p3Amber);
    EXPECT_EQ (storedValue ("theme"), "0");
}

TEST_F (UserPreferencesTest, EverySetterClampsAndHasWrittenTheFileWhenItReturns)
{
    struct Case
    {
        // Picks the setter under test: sky tau if true, intensity offset if false.
        bool skyTau;
        float given;
        float stored;
        const char* text; // as the file holds it
    };

    // Each row holds one value too high, one too low and one inside the range. Sky tau is held to
    // 0.3 to 3.0, so 5.0 is stored as 3.0; the intensity offset is held to -1.0 to 1.0, so -2.0 is
    // stored as -1.0.
    const Case cases[] = {
        { true, 5.0f, 3.0f, "3.0" },     { true, 0.1f, 0.3f, "0.3" },  { true, 1.7f, 1.7f, "1.7" },
        { false, -2.0f, -1.0f, "-1.0" }, { false, 2.0f, 1.0f, "1.0" }, { false, -0.25f, -0.25f, "-0.25" },
    };

    UserPreferences preferences;

    for (const auto& c : cases)
    {
        if (c.skyTau)
            preferences.setSkyTau (c.given);
        else
            preferences.setIntensityOffset (c.given);

        const auto key = c.skyTau ? "skyTau" : "intensityOffset";
        // Read while the object is still open and without waiting, so a delayed save, or one made
        // on destruction, would fail here.
        EXPECT_EQ (storedValue (key), c.text) << key << " " << c.given;

        UserPreferences reopened;
        EXPECT_NEAR (c.skyTau ? reopened.getSkyTau() : reopened.getIntensityOffset(), c.stored, 1.0e-6f);
    }
}

// Limits belong to the setters alone: -3.5 and 10 lie outside what they would store, yet come back
// as written. Code that uses the getters has to cope with such numbers.
TEST_F (UserPreferencesTest, GetterReturnsAHandEditedNumberUnclamped)
{
    writeFile ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
               "  <VALUE name=\"theme\" val=\"1\"/>\n  <VALUE name=\"intensityOffset\" val=\"-3.5\"/>\n"
               "  <VALUE name=\"skyTau\" val=\"10\"/>\n</PROPERTIES>\n");

    UserPreferences preferences;
    EXPECT_EQ (preferences.getThemeType(), PhosphorThemeType::p1Green);
    EXPECT_EQ (preferences.getIntensityOffset(), -3.5f);
    EXPECT_EQ (preferences.getSkyTau(), 10.0f);
}

TEST_F (UserPreferencesTest, NonFiniteOrGarbledValuesGiveTheDefaults)
{
    // Includes spellings that C's number parsing accepts: "nan" and "inf" are not finite, "1e999"
    // overflows, and "0x1p3" would be read as 8. They must count as garbage just like "abc".
    for (const juce::String bad : { "nan", "inf", "-inf", "NaN", "1e999", "abc", "", "--", "0x1p3" })
    {
        // The same bad text goes into the three entries at once, inside well-formed XML, so it is
        // the values and not the document that get rejected.
        writeFile (
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"theme\" val=\"" + bad +
            "\"/>\n  <VALUE name=\"intensityOffset\" val=\"" + bad + "\"/>\n  <VALUE name=\"skyTau\" val=\"" +
            bad + "\"/>\n</PROPERTIES>\n");

        UserPreferences preferences;
        EXPECT_EQ (preferences.getThemeType(), PhosphorThemeType::p3Amber) << bad;
        EXPECT_EQ (preferences.getIntensityOffset(), 0.0f) << bad;
        EXPECT_EQ (preferences.getSkyTau(), 1.0f) << bad;
    }

    // Not XML at all, or not even text.
    for (const auto& junk : juce::StringArray{ "skyTau=2", juce::String::repeatedString ("\x01\xff", 50) })
    {
        writeFile (junk);
        UserPreferences preferences;
        EXPECT_EQ (preferences.getSkyTau(), 1.0f);
        EXPECT_EQ (preferences.getThemeType(), PhosphorThemeType::p3Amber);
    }
}

TEST_F (UserPreferencesTest, TwoEditorsKeepEachOthersChoices)
{
    // Both objects exist before there is a file, so neither has seen the other's choices. A setter
    // that wrote out just its own remembered values would wipe the other editor's entry.
    UserPreferences first;
    UserPreferences second;

    first.setSkyTau (2.0f);
    second.setThemeType (PhosphorThemeType::p1Green);
    first.setIntensityOffset (0.5f);
    second.setSkyTau (1.5f);

    // Both editors set this one, 2.0 and then 1.5: the later write wins.
    EXPECT_EQ (storedValue ("skyTau"), "1.5");
    EXPECT_EQ (storedValue ("theme"), "1") << "the first editor's write kept the second one's theme";
    EXPECT_EQ (storedValue ("intensityOffset"), "0.5")
        << "the second editor's write kept the first one's brightness";

    UserPreferences third;
    EXPECT_EQ (third.getThemeType(), PhosphorThemeType::p1Green);
    EXPECT_FLOAT_EQ (third.getIntensityOffset(), 0.5f);
    EXPECT_FLOAT_EQ (third.getSkyTau(), 1.5f);
}

namespace
{
class HostilePreferencesTest : public UserPreferencesTest,
                               public ::testing::WithParamInterface<HostileInput::BadFile>
{
};

// The valid document underneath holds values that differ from the defaults, theme 1 and sky tau
// 2.5, so anything salvaged from a damaged copy would show up in the test.
std::vector<HostileInput::BadFile> hostilePreferences()
{
    return HostileInput::hostileFiles (
        HostileInput::xmlDocuments ("<PROPERTIES>",
                                    "<VALUE name=\"theme\" val=\"1\"/><VALUE name=\"skyTau\" val=\"2.5\"/>",
                                    "</PROPERTIES>"),
        [] (const std::string& text) { return juce::MemoryBlock (text.data(), text.size()); });
}
} // namespace

// Read when an editor opens: whatever lies there, the editor opens with the defaults, and
// the first choice replaces it with a good file (never writing into a pipe or a device).
TEST_P (HostilePreferencesTest, AnEditorOpensWithTheDefaultsAndItsFirstChoiceWritesAGoodFile)
{
    expectedFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (GetParam().make (expectedFile()));

    // The time limit turns a blocked read, as from a pipe nobody writes to, into a failure instead
    // of a test run that hangs.
    HostileInput::expectReturnsWithin (20,
                                       [this]
                                       {
                                           UserPreferences preferences;
                                           EXPECT_EQ (preferences.getThemeType(), PhosphorThemeType::p3Amber);
                                           EXPECT_EQ (preferences.getSkyTau(), 1.0f);

                                           preferences.setIntensityOffset (0.25f);
                                           EXPECT_TRUE (PresetStore::isRegularFile (expectedFile()));
                                           EXPECT_EQ (storedValue ("intensityOffset"), "0.25");
                                           // Nothing from the bad file is carried over: the new
                                           // one lacks the sky tau entry, since that was never set
                                           // here.
                                           EXPECT_EQ (storedValue ("skyTau"), "<missing>");
                                       });
}

INSTANTIATE_TEST_SUITE_P (UserPreferences, HostilePreferencesTest, ::testing::ValuesIn (hostilePreferences()),
                          [] (const auto& p) { return HostileInput::testNameOf (p.param.what); });

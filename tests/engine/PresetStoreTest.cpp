/*
 * Exercises the preset folder on disk and the processor's use of it: the Default preset made or
 * loaded at construction, its stored window size, listing, file names and writing. Tests that work
 * on files put up a PresetTestFolders first, because building a PluginProcessor already reads the
 * root and may write to it. Files are prepared before the processor or the store is made, and
 * checked afterwards by content, by bytes or by existence. The last part repeats the construction
 * with files that must not be loaded.
 */
#include "engine/PresetStore.h"
#include "engine/PluginProcessor.h"
#include "presets/PresetTexts.h"
#include "tests/support/HostileInput.h"
#include "tests/support/PresetTestFolders.h"
#include "tests/support/ScopedWrapperType.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Returns the first entry with exactly this key. The marker text keeps an absent entry apart from
// one whose value is empty.
juce::String extraValueIn (const juce::XmlElement& xml, const juce::String& key)
{
    for (auto* child : xml.getChildWithTagNameIterator (ProductStrings::extraTag))
        if (child->getStringAttribute ("id") == key)
            return child->getStringAttribute ("value");

    return "<missing>";
}

// A file that does not exist gives an empty block, so comparing bytes also notices a file that has
// disappeared.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// Five minutes back is enough for a leftover to count as old when the store clears up. A file just
// made by the test counts as young.
void makeOld (const juce::File& file)
{
    file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5.0));
}
} // namespace

TEST (PresetStore, AFreshRootGetsADefaultPresetThatTheNewProcessorHasLoaded)
{
    PresetTestFolders folders;
    PluginProcessor processor;

    const auto defaultFile = folders.root().getChildFile ("Default.T48Preset");
    ASSERT_TRUE (defaultFile.existsAsFile());
    EXPECT_EQ (processor.presetStore.getPresetsFolder(), folders.root());

    const auto bytes = bytesOf (defaultFile);
    // Nine bytes are the magic, the length and the closing zero, so more than nine means that
    // there is some text.
    ASSERT_GT (bytes.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), 4), "VC2!");

    const auto xml = PresetTestFolders::readBlob (defaultFile);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("T48Oskev"));
    EXPECT_EQ (extraValueIn (*xml, ExtraKeys::presetName), "Default");
    EXPECT_EQ (extraValueIn (*xml, ExtraKeys::windowWidth), "780.0");
    EXPECT_EQ (extraValueIn (*xml, ExtraKeys::windowHeight), "530.0");
    // A preset holds one sound, so the A/B slots are not part of the file.
    EXPECT_EQ (xml->getChildByName ("ABSlots"), nullptr);
    // Nine parameters and three entries: the name, the width and the height.
    EXPECT_EQ (xml->getNumChildElements(), 9 + 3);

    // Loaded: the live state holds the file's entries, once each.
    EXPECT_EQ (processor.getExtraValue (ExtraKeys::presetName).toString(), "Default");
    EXPECT_EQ ((int) processor.getExtraValue (ExtraKeys::windowWidth), 780);
    EXPECT_EQ ((int) processor.getExtraValue (ExtraKeys::windowHeight), 530);
    // The same twelve in the live state. Entries added both by the constructor and by the load
    // would push the count up.
    EXPECT_EQ (processor.valueTreeState.state.getNumChildren(), 9 + 3);

    // A second instance finds it and writes nothing.
    const auto written = defaultFile.getLastModificationTime();
    PluginProcessor second;
    // The second instance has to load the file without rewriting it, which the unchanged time
    // shows.
    EXPECT_EQ (defaultFile.getLastModificationTime(), written);
    EXPECT_EQ (PresetStore::findPresetFiles (folders.root(), true).size(), 1);
}

// The file differs from the usual name in the case of both stem and extension. A second Default
// beside it would compete with the user's own, so the folder must still hold one item and the file
// the same bytes.
TEST (PresetStore, AnExistingDefaultInAnyLetterCaseIsLoadedAndNothingIsCreated)
{
    PresetTestFolders folders;
    const auto mine =
        PresetTestFolders::writeBlob (folders.root().getChildFile ("default.t48preset"),
                                      "<T48Oskev><PARAM id=\"vh_t48_gain_s\" value=\"3.0\"/><EXTRA "
                                      "id=\"vh_t48_presetname\" value=\"Mine\"/></T48Oskev>");
    const auto before = bytesOf (mine);

    PluginProcessor processor;

    EXPECT_EQ (processor.getExtraValue (ExtraKeys::presetName).toString(), "Mine");
    EXPECT_FLOAT_EQ (processor.valueTreeState.getRawParameterValue (ParamIDs::gain)->load(), 3.0f);
    EXPECT_EQ (folders.root().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (bytesOf (mine), before);
}

// Several spellings of Default may lie side by side where the file system tells letter cases
// apart. Loading and storing the size must settle on the same one, or a stored size would never be
// seen again.
TEST (PresetStore, OfSeveralLetterCasesOfTheDefaultInTheRootExactlyOneIsLoadedAndSized)
{
    struct Case
    {
        std::vector<const char*> names; // made in this order
        const char* chosen;
    };

    // The exact spelling "Default" wins wherever it is present. Otherwise capitals come first,
    // since "D" sorts before "d", and the two cases with DEFAULT and default swapped show that the
    // order of creation plays no part.
    const Case cases[] = {
        { { "DEFAULT", "Default" }, "Default" }, { { "Default", "default", "DEFAULT" }, "Default" },
        { { "default", "DEFAULT" }, "DEFAULT" }, { { "DEFAULT", "default" }, "DEFAULT" },
        { { "default", "DeFaUlT" }, "DeFaUlT" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        PresetTestFolders folders;
        std::map<juce::String, juce::File> files;
        float gainDb = 1.0f;

        // Each with its own Gain and no window size: only the chosen one may set them.
        for (const auto* name : c.names)
            files[name] = PresetTestFolders::writeBlob (
                folders.root().getChildFile (juce::String (name) + ".T48Preset"),
                "<T48Oskev><PARAM id=\"vh_t48_gain_s\" value=\"" + juce::String (gainDb++) +
                    "\"/><EXTRA id=\"vh_t48_presetname\" value=\"" + name + "\"/></T48Oskev>");

        // Kept for the files that are not chosen, which must not change by a single byte.
        std::map<juce::String, juce::MemoryBlock> before;
        for (const auto& [name, file] : files)
            before[name] = bytesOf (file);

        PluginProcessor processor;
        EXPECT_EQ (processor.getExtraValue (ExtraKeys::presetName).toString(), c.chosen);
        // The chosen file brings one entry, the name. Loading a second file or adding the standard
        // sizes would give more than ten children.
        EXPECT_EQ (processor.valueTreeState.state.getNumChildren(), 9 + 1) << "one load, one entry";

        EXPECT_TRUE (processor.presetStore.storeWindowSizeInDefaultPreset (1000.0f, 700.0f));

        // The chosen file is checked for the new width. The others are compared as bytes, so even
        // a rewrite with the same meaning but different text would be noticed.
        for (const auto& [name, file] : files)
        {
            if (name == c.chosen)
                EXPECT_EQ (extraValueIn (*PresetTestFolders::readBlob (file), ExtraKeys::windowWidth),
                           "1000.0");
            else
                EXPECT_EQ (bytesOf (file), before[name]) << name;
        }
    }
}

// Only the root counts when the Default is looked for. A file of that name further down is an
// ordinary preset, so a new one is made in the root and the other stays as it was.
TEST (PresetStore, ADefaultOnlyInASubFolderIsLeftAloneAndTheRootGetsItsOwn)
{
    PresetTestFolders folders;
    const auto sub = PresetTestFolders::writeBlob (
        folders.root().getChildFile ("Live/Default.T48Preset"),
        "<T48Oskev><EXTRA id=\"vh_t48_presetname\" value=\"Live/Default\"/></T48Oskev>");
    const auto before = bytesOf (sub);

    PluginProcessor processor;

    EXPECT_TRUE (folders.root().getChildFile ("Default.T48Preset").existsAsFile());
    EXPECT_EQ (processor.getExtraValue (ExtraKeys::presetName).toString(), "Default");
    EXPECT_EQ (bytesOf (sub), before);
}

TEST (PresetStore, UnderAaxTheProcessorLeavesTheDefaultToTheEditor)
{
    PresetTestFolders folders;
    const ScopedWrapperType aax (juce::AudioProcessor::wrapperType_AAX);
    PluginProcessor processor;

    EXPECT_EQ (processor.wrapperTypeName, "AAX");
    EXPECT_FALSE (processor.hasExtraEntries());
    // Not even the folder is made during construction, so under AAX building the processor leaves
    // the disk alone.
    EXPECT_FALSE (folders.root().exists());

    // What the browser does when the editor first opens on this state.
    processor.loadDefaultPreset();
    EXPECT_TRUE (folders.root().getChildFile ("Default.T48Preset").existsAsFile());
    EXPECT_EQ (processor.getExtraValue (ExtraKeys::presetName).toString(), "Default");
}

// The Default's entries reach the state even when its file cannot be written, so the name and the
// size of 780 read the same as after a normal first start.
TEST (PresetStore, AnUnwritableRootStillLeavesTheDefaultEntriesInTheState)
{
    PresetTestFolders folders;
    // A file where the maker's folder should be: nothing can be created below it.
    folders.base.getChildFile ("Documents").createDirectory();
    folders.base.getChildFile ("Documents/Vornholt").replaceWithText ("in the way");

    PluginProcessor processor;

    EXPECT_FALSE (folders.root().exists());
    EXPECT_EQ (processor.getExtraValue (ExtraKeys::presetName).toString(), "Default");
    EXPECT_EQ ((int) processor.getExtraValue (ExtraKeys::windowWidth), 780);
}

//==============================================================================
TEST (PresetStore, SetDefaultSizeRewritesTheRootDefaultsSizeOnly)
{
    // The new size must change two values in the root's Default and nothing else: its Gain, its
    // name and the order of its entries stay, and so does a preset of the same name in a
    // sub-folder.
    PresetTestFolders folders;
    const auto defaultFile =
        PresetTestFolders::writeBlob (folders.root().getChildFile ("Default.T48Preset"),
                                      "<T48Oskev><PARAM id=\"vh_t48_gain_s\" value=\"2.5\"/><EXTRA "
                                      "id=\"vh_t48_presetname\" value=\"Default\"/>"
                                      "<EXTRA id=\"vh_t48_wwidth\" value=\"780.0\"/><EXTRA "
                                      "id=\"vh_t48_wheight\" value=\"530.0\"/></T48Oskev>");
    // A user's own preset that happens to be called Default, in a sub-folder.
    const auto users =
        PresetTestFolders::writeBlob (folders.root().getChildFile ("Mixes/Default.T48Preset"),
                                      "<T48Oskev><PARAM id=\"vh_t48_gain_s\" value=\"-4.0\"/></T48Oskev>");
    const auto usersBefore = bytesOf (users);

    // The store works without a processor here, so no load or creation of a Default mixes with the
    // rewrite.
    PresetStore store;
    EXPECT_TRUE (store.storeWindowSizeInDefaultPreset (1000.0f, 700.0f));

    const auto xml = PresetTestFolders::readBlob (defaultFile);
    ASSERT_NE (xml, nullptr);
    // Compares the whole text on one line, which also catches entries that were added, lost or
    // moved.
    EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<T48Oskev><PARAM id=\"vh_t48_gain_s\" value=\"2.5\"/><EXTRA id=\"vh_t48_presetname\" "
               "value=\"Default\"/>"
               "<EXTRA id=\"vh_t48_wwidth\" value=\"1000.0\"/><EXTRA id=\"vh_t48_wheight\" "
               "value=\"700.0\"/></T48Oskev>");
    EXPECT_EQ (bytesOf (users), usersBefore);

    // The file is a blob the processor takes.
    PluginProcessor processor;
    // Goes full circle: a new processor loads the rewritten file and reports the size.
    EXPECT_EQ ((int) processor.getExtraValue (ExtraKeys::windowWidth), 1000);
    EXPECT_EQ ((int) processor.getExtraValue (ExtraKeys::windowHeight), 700);
}

TEST (PresetStore, SetDefaultSizeOnDefaultsOfOtherShapes)
{
    struct Case
    {
        const char* stored;
        const char* expected; // null: the file must stay byte for byte as it was
        // What the store must return. A file written back with the same content counts as written
        // too, as the case with the other root shows.
        bool written;
    };

    // Existing width and height entries are patched where they stand, and missing ones are added
    // at the end. Widths of 1 and 2 both become 1000.0, so it does not matter which of them a
    // reader takes.
    const Case cases[] = {
        // No EXTRA at all: an empty one, then width and height.
        { "<T48Oskev><PARAM id=\"vh_t48_gain_s\" value=\"0.0\"/></T48Oskev>",
          "<T48Oskev><PARAM id=\"vh_t48_gain_s\" value=\"0.0\"/><EXTRA/><EXTRA id=\"vh_t48_wwidth\" "
          "value=\"1000.0\"/>"
          "<EXTRA id=\"vh_t48_wheight\" value=\"700.0\"/></T48Oskev>",
          true },
        // Two width entries (a hand-made blob): both patched; the missing height appended.
        { "<T48Oskev><EXTRA id=\"vh_t48_wwidth\" value=\"1\"/><EXTRA id=\"vh_t48_wwidth\" "
          "value=\"2\"/></T48Oskev>",
          "<T48Oskev><EXTRA id=\"vh_t48_wwidth\" value=\"1000.0\"/><EXTRA id=\"vh_t48_wwidth\" "
          "value=\"1000.0\"/>"
          "<EXTRA id=\"vh_t48_wheight\" value=\"700.0\"/></T48Oskev>",
          true },
        // Another root element: written back unchanged.
        { "<Other><EXTRA id=\"vh_t48_wwidth\" value=\"1\"/></Other>",
          "<Other><EXTRA id=\"vh_t48_wwidth\" value=\"1\"/></Other>", true },
    };

    for (const auto& c : cases)
    {
        // Each case gets a new root, so the Default of the previous one cannot be found instead.
        PresetTestFolders folders;
        // Written in capitals, so the search must again ignore letter case.
        const auto file =
            PresetTestFolders::writeBlob (folders.root().getChildFile ("DEFAULT.T48Preset"), c.stored);
        PresetStore store;
        EXPECT_EQ (store.storeWindowSizeInDefaultPreset (1000.0f, 700.0f), c.written) << c.stored;

        const auto xml = PresetTestFolders::readBlob (file);
        ASSERT_NE (xml, nullptr) << c.stored;
        EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), c.expected);
    }
}

// Where the old content cannot be read or replaced, the store returns false and keeps the file.
// Starting over with a new preset would lose whatever the user had there.
TEST (PresetStore, SetDefaultSizeWritesNothingItCannotReadOrMayNotReplace)
{
    PresetTestFolders folders;
    PresetStore store;

    EXPECT_FALSE (store.storeWindowSizeInDefaultPreset (1000.0f, 700.0f)); // no root at all

    const auto file = folders.root().getChildFile ("Default.T48Preset");
    // The first check needed a missing root. From here on the folder exists and the file itself is
    // the obstacle.
    file.getParentDirectory().createDirectory();

    for (const char* content : { "", "not a blob", "VC2!\x05\x00\x00\x00<T48O" })
    {
        file.replaceWithText (content);
        const auto before = bytesOf (file);
        EXPECT_FALSE (store.storeWindowSizeInDefaultPreset (1000.0f, 700.0f)) << content;
        EXPECT_EQ (bytesOf (file), before);
    }

    // A readable preset this time, so the read-only flag is the one thing left that can stop the
    // write.
    PresetTestFolders::writeBlob (file, "<T48Oskev/>");
    const auto before = bytesOf (file);
    file.setReadOnly (true);
    EXPECT_FALSE (store.storeWindowSizeInDefaultPreset (1000.0f, 700.0f));
    EXPECT_EQ (bytesOf (file), before);
    file.setReadOnly (false);
}

// Storing the size also clears leftovers of interrupted writes, in sub-folders too. The test
// checks which files go and, by the clock, that linked folders are not entered.
TEST (PresetStore, SetDefaultSizeClearsOldLeftoversWithoutWalkingLinkedFolders)
{
    PresetTestFolders folders;
    const auto root = folders.root();
    PresetTestFolders::writeBlob (root.getChildFile ("Default.T48Preset"), "<T48Oskev/>");
    const auto oldLeftover =
        PresetTestFolders::touch (root.getChildFile ("Mixes/.Default_temp1a2b.T48Preset"));
    // Has the shape of a leftover but was made just now. It could belong to a write that is still
    // going on, so its age protects it.
    const auto youngLeftover = PresetTestFolders::touch (root.getChildFile (".Lead_temp77.T48Preset"));
    const auto usersOwn = PresetTestFolders::touch (root.getChildFile (".keep-me.T48Preset"));
    makeOld (oldLeftover);
    // Old as well, so its name and not its age is what must keep it.
    makeOld (usersOwn);

    // Linked in from outside: folders that fan out through links, each level holding two
    // links to the next, so that following links would visit 2^16 folders.
    constexpr int levels = 16;
    const auto outside = folders.base.getChildFile ("fan");

    // Runs from the deepest level up because each folder receives links to the next one, which has
    // to exist by then. Folder 16 has no links, and each of the 16 folders above it has two,
    // giving 2^16 = 65536 ways down.
    for (int level = levels; level >= 0; --level)
    {
        const auto folder = outside.getChildFile (juce::String (level));
        ASSERT_TRUE (folder.createDirectory().wasOk());

        if (level < levels)
        {
            for (const auto* name : { "a", "b" })
                ASSERT_TRUE (outside.getChildFile (juce::String (level + 1))
                                 .createSymbolicLink (folder.getChildFile (name), true));
        }
    }

    // One link into the root opens the whole fan to a search that follows links.
    ASSERT_TRUE (outside.getChildFile ("0").createSymbolicLink (root.getChildFile ("Linked"), true));

    PresetStore store;
    // Seventeen real folders take no time to speak of. Walking the 65536 paths would, so the limit
    // of one second tells the two apart.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    EXPECT_TRUE (store.storeWindowSizeInDefaultPreset (1000.0f, 700.0f));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 1000.0);

    EXPECT_FALSE (oldLeftover.exists());
    EXPECT_TRUE (youngLeftover.exists());
    EXPECT_TRUE (usersOwn.exists());
}

//==============================================================================
TEST (PresetStore, ListingRemovesOnlyOldLeftoversOfWritesInsideTheTree)
{
    // Listing the presets clears leftovers on the way. The files below are chosen so that each one
    // kept misses just one condition: the shape of the name, the age or a place inside the tree.
    PresetTestFolders folders;
    const auto root = folders.root();
    // A leftover's name starts with a dot and a stem, followed by "_temp", hexadecimal digits and
    // perhaps an underscore with a number, then the preset extension in any letter case. These
    // four cover a plain one, a deep one, a numbered one and one with the product's own stem.
    const auto oldLeftover = PresetTestFolders::touch (root.getChildFile (".Default_temp1a2b.T48Preset"));
    const auto deepLeftover = PresetTestFolders::touch (root.getChildFile ("A/B/.Pad_temp99.t48preset"));
    const auto numbered = PresetTestFolders::touch (root.getChildFile (".Pad_temp1a2b_2.T48Preset"));
    const auto ours = PresetTestFolders::touch (root.getChildFile (".T48Oskev_temp0000beef.T48Preset"));
    const auto youngLeftover = PresetTestFolders::touch (root.getChildFile (".Lead_temp77.T48Preset"));
    // Hidden presets a user named: not the shape of a write's leftover.
    const auto usersOwn = { PresetTestFolders::touch (root.getChildFile (".keep-me.T48Preset")),
                            PresetTestFolders::touch (root.getChildFile ("A/.old_temp.T48Preset")),
                            PresetTestFolders::touch (root.getChildFile (".Mix_tempo.T48Preset")),
                            PresetTestFolders::touch (root.getChildFile (".Mix_temp12_b.T48Preset")),
                            PresetTestFolders::touch (root.getChildFile ("._temp12.T48Preset")) };
    // Hidden and old, but not a preset file, so being hidden is not enough to be removed.
    const auto hiddenText = PresetTestFolders::touch (root.getChildFile (".notes.txt"));
    const auto notes = PresetTestFolders::touch (root.getChildFile ("notes.txt"));
    const auto b = PresetTestFolders::touch (root.getChildFile ("b.T48Preset"));
    const auto pad = PresetTestFolders::touch (root.getChildFile ("A/B/Pad.t48preset"));

    // A folder outside the tree, linked in: what lies there is not ours to clear.
    const auto outside =
        PresetTestFolders::touch (folders.base.getChildFile ("elsewhere/.Other_temp1.T48Preset"));
    // The link makes an old leftover outside reachable by a path below the root, and it still must
    // not be deleted.
    ASSERT_TRUE (outside.getParentDirectory().createSymbolicLink (root.getChildFile ("Linked"), true));

    for (const auto& f : { oldLeftover, deepLeftover, numbered, ours, hiddenText, notes, b, pad, outside })
        makeOld (f);
    // Made old like the others, so that their names alone decide. The young leftover is the one
    // prepared file left with its new date.
    for (const auto& f : usersOwn)
        makeOld (f);

    PresetStore store;
    // Lists and clears in one call, so the checks on the disk come after it.
    const auto listed = store.listAllPresets();

    for (const auto& gone : { oldLeftover, deepLeftover, numbered, ours })
        EXPECT_FALSE (gone.exists()) << gone.getFullPathName();
    for (const auto& kept : { youngLeftover, hiddenText, notes, b, pad, outside })
        EXPECT_TRUE (kept.exists()) << kept.getFullPathName();
    // Each name misses one part of the shape: ".keep-me" has no "_temp", ".old_temp" no digits,
    // ".Mix_tempo" goes on with an "o", ".Mix_temp12_b" ends in a letter instead of a number, and
    // "._temp12" has no stem.
    for (const auto& kept : usersOwn)
        EXPECT_TRUE (kept.exists()) << kept.getFullPathName();

    // Two visible presets remain. Hidden ones that were kept on disk are not listed, and neither
    // is anything behind the link. Sorting makes the comparison independent of the order in which
    // the disk returns files.
    juce::StringArray names;
    for (const auto& f : listed)
        names.add (f.getRelativePathFrom (root));
    names.sort (false);
    EXPECT_EQ (names.joinIntoString ("|"), "A/B/Pad.t48preset|b.T48Preset");
}

//==============================================================================
TEST (PresetStore, TypedNamesBecomeFileNamesOrAskForAName)
{
    // A typed name passes through makeLegalName, and the result, if any is left, gets the folder
    // and the extension. An empty result is the sign to ask for a name again.
    struct Case
    {
        juce::String typed;
        juce::String fileName; // empty: "Please enter a name."
    };

    // Forbidden characters are dropped, not replaced, so "Live/Pad" becomes "LivePad", and
    // "../../evil" turns into dots that are then stripped from the front. Two limits follow, 128
    // characters and 235 bytes: 200 two-byte letters are cut to 128, which is 256 bytes, and then
    // to 117, which is 234. Four-byte letters stop at 58, or 232 bytes, as one more would need
    // 236.
    const Case cases[] = {
        { "", {} },
        { "   ", {} },
        { "...", {} },
        { " . . ", {} },
        { "***", {} },
        { ".x", "x.T48Preset" },
        { "../../evil", "evil.T48Preset" },
        { "..\\..\\evil", "evil.T48Preset" },
        { "  Warm Bus  ", "Warm Bus.T48Preset" },
        { "Deep.Bass", "Deep.Bass.T48Preset" },
        { "1.5 dB", "1.5 dB.T48Preset" },
        { "Ends with dots...", "Ends with dots.T48Preset" },
        { "Live/Pad", "LivePad.T48Preset" },
        { "Live\\Pad", "LivePad.T48Preset" },
        { "a:b?c*d\"e<f>g|h", "abcdefgh.T48Preset" },
        { juce::String::repeatedString ("n", 200), juce::String::repeatedString ("n", 128) + ".T48Preset" },
        // At most 235 bytes of UTF-8, cut after a whole letter: letters of two bytes (128 of
        // them after the character limit), of three, a cut that would fall inside a letter,
        // four-byte ones.
        { juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 200),
          juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 117) + ".T48Preset" },
        { juce::String::repeatedString (juce::String::fromUTF8 ("\xe9\x9f\xb3"), 100),
          juce::String::repeatedString (juce::String::fromUTF8 ("\xe9\x9f\xb3"), 78) + ".T48Preset" },
        { "ab" + juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 120),
          "ab" + juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 116) + ".T48Preset" },
        { juce::String::repeatedString (juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9"), 100),
          juce::String::repeatedString (juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9"), 58) + ".T48Preset" },
        // A blank where the cut falls is trimmed like any other.
        { juce::String::repeatedString (juce::String::fromUTF8 ("\xe9\x9f\xb3"), 78) + " x",
          juce::String::repeatedString (juce::String::fromUTF8 ("\xe9\x9f\xb3"), 78) + ".T48Preset" },
        { juce::String::fromUTF8 ("K\xc3\xb6rper \xe2\x98\x85"),
          juce::String::fromUTF8 ("K\xc3\xb6rper \xe2\x98\x85.T48Preset") },
    };

    // Used to build paths only. Nothing is created or written in this test.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("folder");

    for (const auto& c : cases)
    {
        const auto legal = makeLegalName (c.typed);

        if (c.fileName.isEmpty())
        {
            EXPECT_TRUE (legal.isEmpty()) << c.typed << " gave " << legal;
            // There is no file to check for these, since an empty name never gets as far as a
            // path.
            continue;
        }

        // The extension is added to the name and does not replace anything, so "Deep.Bass" and
        // "1.5 dB" keep what follows their dot.
        const auto file = PresetStore::getPresetFileFor (folder, legal);
        EXPECT_EQ (file.getFileName(), c.fileName) << c.typed;
        // A separator that survived would move the file into another folder, which shows here.
        EXPECT_EQ (file.getParentDirectory(), folder) << c.typed;
        EXPECT_TRUE (PresetStore::isPresetFileName (file)) << c.typed;
    }

    EXPECT_EQ (PresetTexts::pleaseEnterAName, "Please enter a name.");
}

// Names are stored relative to the root, with slashes and without the extension. They may come
// from a loaded state, so turning one back into a file must not lead outside.
TEST (PresetStore, RelativeNamesUseSlashesAndNeverLeadOutOfTheRoot)
{
    PresetTestFolders folders;
    PresetStore store;
    const auto pad = folders.root().getChildFile ("Live/Pad.T48Preset");

    EXPECT_EQ (store.getRelativeName (pad), "Live/Pad");
    EXPECT_EQ (store.getRelativeName (folders.root().getChildFile ("Default.T48Preset")), "Default");
    // A file outside the root has no relative name and gives an empty one instead of a path with
    // "..".
    EXPECT_EQ (store.getRelativeName (folders.base.getChildFile ("x.T48Preset")), "");

    EXPECT_EQ (store.getFileForRelativeName ("Live/Pad"), pad);
    // Backslashes are read as separators too, so a name stored with them finds the same file.
    EXPECT_EQ (store.getFileForRelativeName ("Live\\Pad"), pad);
    EXPECT_EQ (store.getFileForRelativeName ("Default"), folders.root().getChildFile ("Default.T48Preset"));

    // Covers an empty name, climbing with either separator, climbing that starts inside a
    // sub-folder, and an absolute path. Each gives an empty File, which a caller can tell from a
    // real one.
    for (const char* hostile : { "", "../../../etc/passwd", "..\\..\\x", "Live/../../x", "/etc/passwd" })
        EXPECT_EQ (store.getFileForRelativeName (hostile), juce::File()) << hostile;
}

// After each refusal the first content must still be there. The block is not a complete preset, as
// the write takes bytes as they come and does not check them.
TEST (PresetStore, WritingAPresetNeverDeletesOrReplacesWhatItMayNot)
{
    PresetTestFolders folders;
    const auto file = folders.root().getChildFile ("Sub/Lead.T48Preset");
    juce::MemoryBlock blob ("VC2!abcd", 8);

    EXPECT_TRUE (PresetStore::writePresetFile (file, blob)); // folders made on the way
    EXPECT_EQ (bytesOf (file), blob);

    // With a file already in place, empty data is refused and must not be taken as a wish to clear
    // it.
    EXPECT_FALSE (PresetStore::writePresetFile (file, {})); // would delete the file
    EXPECT_EQ (bytesOf (file), blob);

    file.setReadOnly (true);
    EXPECT_FALSE (PresetStore::writePresetFile (file, juce::MemoryBlock ("other", 5)));
    EXPECT_EQ (bytesOf (file), blob);
    file.setReadOnly (false);

    // This folder was made by the first write. A target that is a folder is refused, even with
    // data that is fine.
    EXPECT_FALSE (PresetStore::writePresetFile (folders.root().getChildFile ("Sub"), blob));
}

// 245 letters and the ten bytes of the extension make 255, a common limit for one file name. A
// temporary name formed by adding to this one would be too long, so the write must manage without
// that.
TEST (PresetStore, APresetWithTheLongestNameTheDiskHoldsIsWrittenAndOverwritten)
{
    PresetTestFolders folders;
    const auto folder = folders.root().getChildFile ("Long");
    const auto file = folder.getChildFile (juce::String::repeatedString ("x", 245) + ".T48Preset");
    ASSERT_EQ (file.getFileName().getNumBytesAsUTF8(), 255u);

    // The first pass creates the file and the second replaces it with longer content, since the
    // two may take different paths through the write.
    for (const char* content : { "VC2!first", "VC2!second, longer" })
    {
        const juce::MemoryBlock blob (content, strlen (content));
        EXPECT_TRUE (PresetStore::writePresetFile (file, blob)) << content;
        EXPECT_EQ (bytesOf (file), blob);
        // Nothing left beside it.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    }
}

//==============================================================================
namespace
{
// Each document names its preset "Hostile", so one that was accepted would leave an extra entry
// for the test to find. The texts are turned into blobs by blobOf, as the Default is expected in
// that form.
std::vector<HostileInput::BadFile> hostileDefaults()
{
    return HostileInput::hostileFiles (
        HostileInput::xmlDocuments ("<T48Oskev>", "<EXTRA id=\"vh_t48_presetname\" value=\"Hostile\"/>",
                                    "</T48Oskev>"),
        &HostileInput::blobOf);
}

class HostileDefaultTest : public ::testing::TestWithParam<HostileInput::BadFile>
{
};
} // namespace

// A DAW builds the processor when it scans or opens the plug-in: no Default may stop that.
TEST_P (HostileDefaultTest, TheProcessorIsBuiltWithoutItAndSetDefaultSizeLeavesItAlone)
{
    PresetTestFolders folders;
    const auto file = folders.root().getChildFile ("Default.T48Preset");
    folders.root().createDirectory();
    ASSERT_TRUE (GetParam().make (file));
    // Some of the entries may be something other than a regular file, and whatever the file was at
    // the start it must still be at the end.
    const auto regular = PresetStore::isRegularFile (file);
    const auto size = file.getSize();
    // Content is read only from a regular file below a million bytes, because reading anything
    // else could block or take very long. The others are compared by kind and size alone.
    const auto before = regular && size < 1000000 ? bytesOf (file) : juce::MemoryBlock();

    // The construction and the attempt to store the size run under a time limit, so a file that
    // makes either of them hang fails the test as well.
    HostileInput::expectReturnsWithin (
        20,
        [&]
        {
            PluginProcessor processor;
            // No entries at all means that the file was not loaded and that no built-in Default
            // was put in its place.
            EXPECT_FALSE (processor.hasExtraEntries());
            // The file still counts as the root's Default, so no second one may be made beside it.
            EXPECT_EQ (PresetStore::findPresetFiles (folders.root(), false).size(), 1);

            EXPECT_FALSE (PresetStore().storeWindowSizeInDefaultPreset (1000.0f, 700.0f));
            EXPECT_EQ (PresetStore::isRegularFile (file), regular);
            EXPECT_EQ (file.getSize(), size);

            // Empty when nothing was read above or the file had no content. The size check has
            // already covered those.
            if (!before.isEmpty())
            {
                EXPECT_EQ (bytesOf (file), before);
            }
        });
}

// Each file becomes a test of its own, named after its description, so a failure says which one it
// was.
INSTANTIATE_TEST_SUITE_P (PresetStore, HostileDefaultTest, ::testing::ValuesIn (hostileDefaults()),
                          [] (const auto& p) { return HostileInput::testNameOf (p.param.what); });

// The counterpart to the hostile files: large but well-formed. It must be loaded with its whole
// name, and the window size can still be stored in it.
TEST (PresetStore, ADefaultWithANameOfAMillionCharactersIsLoaded)
{
    PresetTestFolders folders;
    const juce::String name = juce::String::repeatedString ("n", 1000000);
    PresetTestFolders::writeBlob (folders.root().getChildFile ("Default.T48Preset"),
                                  "<T48Oskev><EXTRA id=\"vh_t48_presetname\" value=\"" + name +
                                      "\"/></T48Oskev>");

    PluginProcessor processor;
    EXPECT_EQ (processor.getExtraValue (ExtraKeys::presetName).toString(), name);
    EXPECT_TRUE (PresetStore().storeWindowSizeInDefaultPreset (1000.0f, 700.0f));
}

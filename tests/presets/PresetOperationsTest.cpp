// What the browser does to presets, folders and the state, driven through its buttons,
// panels and keys as a person would, under a presets root of the test's own.

#include "engine/ABSlotStore.h"
#include "platform/PlatformFolders.h"
#include "presets/PresetTexts.h"
#include "tests/presets/PresetBrowserFixture.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/HostileInput.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/TmpfsRerun.h"
#include "tests/support/TrashRestore.h"

#include <csignal>
#include <filesystem>
#include <linux/capability.h>
#include <optional>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// Makes a folder or file read-only for its lifetime.
struct ScopedReadOnly
{
    // Changes the folder itself and not what is in it. A read-only folder refuses new, renamed and
    // removed entries, while files already in it can still be written.
    explicit ScopedReadOnly (const juce::File& f)
        : file (f)
    {
        file.setReadOnly (true);
    }
    // Makes the file writable whatever it was before, so that the test's temporary folders can be
    // cleared afterwards.
    ~ScopedReadOnly() { file.setReadOnly (false); }
    juce::File file;
};

// Root writes into read-only folders all the same. While this lives, the calling thread
// sets aside the capabilities that let it (they stay permitted, so they come back), and
// permissions hold for it as for any user.
struct ScopedPermissionsEnforced
{
    // A test must check active before it relies on this: if either system call fails, the thread
    // keeps its capabilities and a write by root would go through.
    ScopedPermissionsEnforced()
    {
        if (syscall (SYS_capget, &header, saved) != 0)
            return;

        // Version 3 of the interface takes two structures of 32 bits each. Both capabilities have
        // numbers below 32, so they sit in the first one. The untouched copy in saved is what the
        // destructor puts back.
        __user_cap_data_struct lowered[2] = { saved[0], saved[1] };
        // Just the effective bits are cleared. The permitted set must keep them, or the thread
        // could not raise them again. For an ordinary user the bits are clear already and the call
        // changes nothing.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active = syscall (SYS_capset, &header, lowered) == 0;
    }

    ~ScopedPermissionsEnforced()
    {
        if (active)
            syscall (SYS_capset, &header, saved);
    }

    // The 0 is the process id, which here means the calling thread. Other threads keep their
    // capabilities.
    __user_cap_header_struct header{ _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2]{};
    bool active = false;
};

// A disk that takes no more bytes, for root too: the file size limit at 0 makes every write
// into a file fail (with the signal it sends ignored), while files can still be made.
struct ScopedDiskFull
{
    // The signal is ignored before the limit drops, because SIGXFSZ ends the process by default
    // and the first write over the limit would send it.
    ScopedDiskFull()
        : previousHandler (std::signal (SIGXFSZ, SIG_IGN))
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        // Lowers the soft limit and keeps the hard one, so that an unprivileged process can raise
        // it again. The limit holds for the whole process, which is why the tests keep this
        // object's scope down to the one save.
        auto full = previous;
        full.rlim_cur = 0;
        active = setrlimit (RLIMIT_FSIZE, &full) == 0;
    }

    ~ScopedDiskFull()
    {
        // Undone in reverse order: the limit goes back up first, so no write can meet it with the
        // signal's old handler in place.
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    rlimit previous{};
    void (*previousHandler) (int);
    bool active = false;
};
} // namespace

// The steps below are written for an open browser with a folder listed. An ASSERT in a helper ends
// just that helper, so the test goes on after it.
class PresetOperationsTest : public PresetBrowserTest
{
protected:
    // Saves into the listed folder. The suggested name is checked on each call, so a name typed
    // before, even a refused one, must not come back when the panel opens again. The panel is left
    // as the save leaves it: closed after success, open after a refusal.
    void saveAs (const juce::String& typedName)
    {
        click (ui().saveAsButton());
        ASSERT_TRUE (ui().saveAsPanel().isVisible());
        EXPECT_EQ (ui().saveAsPanel().nameEditor.getText(), "New Preset");
        ui().saveAsPanel().nameEditor.setText (typedName);
        click (ui().saveAsPanel().confirmButton);
    }

    // Renames the selected preset or, with no row selected, the listed folder. Tests that mean the
    // folder therefore clear the selection first or have just selected the folder.
    void rename (const juce::String& typedName)
    {
        click (ui().renameButton());
        ASSERT_TRUE (ui().renamePanel().isVisible());
        ui().renamePanel().nameEditor.setText (typedName);
        click (ui().renamePanel().confirmButton);
    }

    // Trashed items lie in the trash's files folder. The lookup is by plain name, so it finds the
    // item a test means as long as nothing else of that name was trashed before.
    juce::File trashed (const juce::String& name) const
    {
        return PlatformFolders::getTrashFolder().getChildFile ("files").getChildFile (name);
    }

    // Reports each warning with its text instead of a bare count, then clears the list so that one
    // failure is not reported again by a later check.
    void expectNoWarnings()
    {
        for (const auto& w : warnings)
            ADD_FAILURE() << w.title << ": " << w.message;

        warnings.clear();
    }

    // Demands exactly one warning and uses it up, so the next check starts from an empty list.
    // With another count the ASSERT returns before the first element is read.
    void expectWarning (const juce::String& title, const juce::String& message)
    {
        ASSERT_EQ (warnings.size(), 1u);
        EXPECT_EQ (warnings[0].title, title);
        EXPECT_EQ (warnings[0].message, message);
        warnings.clear();
    }
};

//==============================================================================
TEST_F (PresetOperationsTest, SaveAsWritesTheStateUnderFreeNamesAndNeverReplaces)
{
    makeFolders ({ "Live" });
    // Match goes on before the saves, so that the 0 found in the files must come from the saving
    // and not from the state.
    processor->valueTreeState.getParameter (ParamIDs::match)->setValueNotifyingHost (1.0f);

    // The rows build on each other, so their order matters. Bright is free, then taken, giving
    // Bright(2); the padded name is trimmed and gets (3). Typing Bright(2) does not give
    // Bright(2)(2): the number is taken off and the next free one, 4, is used. The dot in
    // Deep.Bass is part of the name, and the slash and colon of a/b:c are dropped.
    const struct
    {
        const char* typed;
        const char* file;
        const char* storedName;
    } cases[] = {
        { "Bright", "Bright", "Live/Bright" },           { "Bright", "Bright(2)", "Live/Bright(2)" },
        { "  Bright  ", "Bright(3)", "Live/Bright(3)" }, { "Bright(2)", "Bright(4)", "Live/Bright(4)" },
        { "Deep.Bass", "Deep.Bass", "Live/Deep.Bass" },  { "a/b:c", "abc", "Live/abc" },
    };

    for (const auto& c : cases)
    {
        // A successful save closes the browser, so every round has to open it again.
        click (ui().nameButton());
        ASSERT_TRUE (browser->isBrowserVisible());
        selectFolder ("Live");
        saveAs (c.typed);
        expectNoWarnings();

        // The extension is appended as text. Replacing an extension would cut Deep.Bass down to
        // Deep.
        const auto file = root().getChildFile ("Live").getChildFile (juce::String (c.file) + ".T48Preset");
        ASSERT_TRUE (file.existsAsFile()) << c.typed;

        // The file names itself, says the marker is off, has Match off and carries the slots.
        const auto xml = PresetTestFolders::readBlob (file);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (extraInFile (file, ExtraKeys::presetName), c.storedName);
        EXPECT_EQ (extraInFile (file, ExtraKeys::redDotState), "0");
        EXPECT_NE (xml->getChildByName (ABSlotStore::treeType.toString()), nullptr);

        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        {
            if (param->getStringAttribute ("id") == ParamIDs::match)
            {
                EXPECT_EQ (param->getDoubleAttribute ("value"), 0.0);
            }
        }

        EXPECT_EQ (extra (ExtraKeys::presetName), c.storedName);
        EXPECT_EQ (extra (ExtraKeys::redDotState), "0");
        EXPECT_EQ (ui().nameButton().getButtonText(), file.getFileNameWithoutExtension());
        // The new file must be in the list already and be its selected row, without the folder
        // being selected again.
        EXPECT_EQ (ui().list().getSelectedRow(), ui().model().rowOfFile (file));
        EXPECT_FALSE (browser->isBrowserVisible());
        EXPECT_FALSE (ui().saveAsPanel().isVisible());
    }

    // The slots come back in the file's order: the entries first, ABSlots last.
    const auto xml = PresetTestFolders::readBlob (root().getChildFile ("Live/Bright.T48Preset"));
    // An index of count - 1 is the last child, so nothing may be written behind the slots.
    EXPECT_TRUE (
        xml->getChildElement (xml->getNumChildElements() - 1)->hasTagName (ABSlotStore::treeType.toString()));
}

TEST_F (PresetOperationsTest, SaveAsRefusesNamesThatAreNothingAndKeepsThePanelOpen)
{
    // Counts files at any depth below the root, so a file written to another folder than the
    // listed one would show as well.
    const auto before = root().findChildFiles (juce::File::findFiles, true).size();
    const auto storedBefore = extra (ExtraKeys::presetName);

    // Nothing is left of these once spaces, dots and slashes are taken away. The two dots also
    // must not be read as the folder above.
    for (const char* typed : { "", "   ", "...", " . . ", "///", ".." })
    {
        click (ui().nameButton());
        saveAs (typed);
        expectWarning ("Save Preset", "Please enter a name.");
        EXPECT_TRUE (ui().saveAsPanel().isVisible()) << typed;
        click (ui().saveAsPanel().cancelButton);
        EXPECT_FALSE (ui().saveAsPanel().isVisible());
        // The second click on the name button in a round closes the browser, so that the next
        // round's click opens it.
        click (ui().nameButton());
    }

    EXPECT_EQ (root().findChildFiles (juce::File::findFiles, true).size(), before);
    EXPECT_EQ (extra (ExtraKeys::presetName), storedBefore);
}

TEST_F (PresetOperationsTest, NoLetterCaseOfDefaultCanBeSavedAsOrRenamedTo)
{
    // A second Default could be neither renamed nor deleted, and in the root it would be
    // what every new instance starts with.
    makeFolders ({ "Live" });
    const auto pad = makePreset ("Live/Pad");
    const auto rootDefault = root().getChildFile ("Default.T48Preset");
    // The root's Default was made when the fixture built its processor. Its content is kept
    // because a refused save must not have written to it either.
    const auto defaultBytes = rootDefault.loadFileAsString();
    const auto files = [] { return root().findChildFiles (juce::File::findFiles, true).size(); };
    const auto before = files();

    // The last one has to be trimmed of its spaces and its dot before it is compared, without
    // regard to case. Checking the typed text as it stands would let it through.
    for (const char* typed : { "Default", "DEFAULT", "default", " dEfAuLt. " })
    {
        // The empty path is the root, where a Default exists, and Live has none. The refusal in
        // both shows that it comes from the name itself, and that the root's case is not turned
        // into Default(2).
        for (const char* folder : { "", "Live" })
        {
            SCOPED_TRACE (juce::String (typed) + " in '" + folder + "'");
            click (ui().nameButton());
            selectFolder (folder);
            saveAs (typed);
            expectWarning ("Save Preset", "The name Default belongs to the Default Preset.");
            EXPECT_TRUE (ui().saveAsPanel().isVisible());
            click (ui().saveAsPanel().cancelButton);
            click (ui().nameButton());
        }

        click (ui().nameButton());
        selectFolder ("Live");
        // Without a selected row the rename would be aimed at the folder Live.
        selectRowOf (pad);
        rename (typed);
        expectWarning ("Rename Preset", "The name Default belongs to the Default Preset.");
        EXPECT_TRUE (pad.existsAsFile()) << typed;
        click (ui().nameButton());
    }

    EXPECT_EQ (files(), before);
    EXPECT_EQ (rootDefault.loadFileAsString(), defaultBytes);

    // Names that only begin with it are anyone's.
    click (ui().nameButton());
    selectFolder ("");
    saveAs ("Default Loud");
    expectNoWarnings();
    EXPECT_TRUE (root().getChildFile ("Default Loud.T48Preset").existsAsFile());
}

TEST_F (PresetOperationsTest, NamesAreCutToWhatTheDiskHoldsAndCanAlwaysBeSavedAgain)
{
    makeFolders ({ "Live" });
    const auto bytesOnDisk = [] (const juce::File& file) { return file.getFileName().getNumBytesAsUTF8(); };
    const auto cjk = juce::String::repeatedString (juce::String::fromUTF8 ("\xe9\x9f\xb3"), 100); // 300 bytes
    // 78 letters of 3 bytes are 234 bytes. With the 10 of the extension that is 244, which leaves
    // 11 of the 255 for a number such as (2).
    const auto legal = juce::String::repeatedString (juce::String::fromUTF8 ("\xe9\x9f\xb3"), 78);

    // Save as, and again under the same name: the second gets a number, and still fits.
    for (const char* second : { "", "(2)" })
    {
        // The second round types the same 300 bytes. The name is cut to the same 234 and found
        // taken, and (2) is added to the cut name: 234 + 3 + 10 = 247 bytes.
        click (ui().nameButton());
        selectFolder ("Live");
        saveAs (cjk);
        expectNoWarnings();
        const auto file = root().getChildFile ("Live/" + legal + second + ".T48Preset");
        ASSERT_TRUE (file.existsAsFile()) << second;
        EXPECT_LE (bytesOnDisk (file), 255u);
        // The name stored inside the file must be the cut and numbered one, or the current preset
        // could not be found from it.
        EXPECT_EQ (extraInFile (file, ExtraKeys::presetName), "Live/" + legal + second);
        EXPECT_EQ (ui().nameButton().getButtonText(), legal + second);
    }

    // A preset that already has the longest name the disk holds (from a file manager) is
    // overwritten like any other: the temporary file beside it needs no room of its name.
    const auto longest =
        root().getChildFile ("Live/" + juce::String::repeatedString ("x", 255 - 10) + ".T48Preset");
    // 245 letters and the 10 bytes of the extension make exactly 255. The file is made under a
    // short name and then moved to the long one. Its gain of 5 is what the overwrite has to
    // replace.
    ASSERT_TRUE (makePreset ("Live/Short", 5.0f).moveFileTo (longest));
    processor->valueTreeState.getParameter (ParamIDs::gain)->setValueNotifyingHost (0.8f);
    const auto saved = gain();
    // If the new gain happened to equal the file's, the comparison after the load would prove
    // nothing.
    ASSERT_NE (saved, 5.0f);
    click (ui().nameButton());
    selectFolder ("Live");
    selectRowOf (longest);
    click (ui().saveButton());
    click (ui().overwritePanel().confirmButton);
    expectNoWarnings();
    EXPECT_EQ (extraInFile (longest, ExtraKeys::presetName), "Live/" + longest.getFileNameWithoutExtension());
    // Moves the gain away from the saved value, so that the load has to bring it back.
    processor->valueTreeState.getParameter (ParamIDs::gain)->setValueNotifyingHost (0.1f);
    browser->loadPresetFile (longest);
    EXPECT_FLOAT_EQ (gain(), saved);

    // Rename, and a folder's rename: cut the same way, never inside a letter's bytes.
    const auto emoji = juce::String::repeatedString (juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9"), 80);
    selectFolder ("Live");
    selectRowOf (longest);
    // 2 + 80 x 4 = 322 bytes are typed. 58 of the four-byte letters give 2 + 232 = 234 bytes and a
    // 59th would make 238, so the cut falls between two letters.
    rename ("ab" + emoji);
    expectNoWarnings();
    const auto renamed = root().getChildFile (
        "Live/ab" + juce::String::repeatedString (juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9"), 58) +
        ".T48Preset");
    EXPECT_TRUE (renamed.existsAsFile());

    // With no row selected, the next rename is for the folder Live.
    ui().list().deselectAllRows();
    // 128 x 2 + 1 = 257 bytes. 117 letters are kept, 234 bytes, and 118 would be 236. A folder has
    // no extension but is cut to the same length as a preset.
    rename (juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 128) + "z");
    expectNoWarnings();
    const auto folder =
        root().getChildFile (juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 117));
    EXPECT_TRUE (folder.isDirectory());

    // The bytes on disk: every name whole UTF-8, none longer than a name can be.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator (root().getFullPathName().toStdString()))
    {
        // Read through the standard library to get the bytes as the disk holds them; a
        // juce::String has already been decoded and could hide a broken letter.
        const auto name = entry.path().filename().string();
        EXPECT_LE (name.size(), 255u);
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (name.c_str(), (int) name.size())) << name;
    }
}

TEST_F (PresetOperationsTest, AFailedSaveLeavesTheStateAsItWasAndThePanelOpen)
{
    makeFolders ({ "Locked" });
    click (ui().nameButton());
    selectFolder ("Locked");
    // A save that goes through sets the marker to 0. Starting from 1, in the stored entry and in
    // the processor's own field, makes a reset before a failed write visible.
    processor->setExtraValue (ExtraKeys::redDotState, 1);
    processor->redDotState = 1;
    const auto storedBefore = extra (ExtraKeys::presetName);
    // Zeroed by hand so that a change signalled by the failed save would show.
    browser->presetChanged = 0;

    // A read-only folder, and a disk that takes no more bytes.
    const std::function<void()> failures[] = {
        [&]
        {
            // The scope ends with the lambda, after the click has been delivered. The checks that
            // follow then run with normal permissions, and cancelling the panel does too.
            const ScopedReadOnly locked (root().getChildFile ("Locked"));
            const ScopedPermissionsEnforced enforced;
            ASSERT_TRUE (enforced.active);
            saveAs ("Bright");
        },
        [&]
        {
            // Here the folder can be written to, so a file may come into being before its first
            // byte is refused. The check for an empty folder below covers such a leftover.
            const ScopedDiskFull full;
            ASSERT_TRUE (full.active);
            saveAs ("Bright");
        },
    };

    for (auto& failure : failures)
    {
        failure();
        expectWarning ("Save Preset", "Couldn't write the preset file.");
        EXPECT_TRUE (ui().saveAsPanel().isVisible());
        // Looks for files and folders at any depth, hidden ones included, so a temporary file left
        // behind counts as well.
        EXPECT_EQ (root()
                       .getChildFile ("Locked")
                       .findChildFiles (juce::File::findFilesAndDirectories, true, "*",
                                        juce::File::FollowSymlinks::no)
                       .size(),
                   0);
        EXPECT_EQ (extra (ExtraKeys::presetName), storedBefore);
        EXPECT_EQ (extra (ExtraKeys::redDotState), "1");
        EXPECT_EQ (processor->redDotState, 1);
        EXPECT_EQ (browser->presetChanged, 0);
        // Closes the panel but not the browser, so the next failure starts with the folder Locked
        // still listed.
        click (ui().saveAsPanel().cancelButton);
    }

    // The listed folder gone meanwhile.
    click (ui().saveAsButton());
    // Deleted while the panel is open: the destination has to be checked on confirming, since it
    // was there when the panel opened.
    root().getChildFile ("Locked").deleteRecursively();
    click (ui().saveAsPanel().confirmButton);
    expectWarning ("Save Preset", "Destination folder is invalid.");
}

//==============================================================================
TEST_F (PresetOperationsTest, SaveOverwritesTheSelectedPresetAfterAsking)
{
    makeFolders ({ "Live" });
    const auto pad = makePreset ("Live/Pad", -3.0f);
    click (ui().nameButton());
    selectFolder ("Live");

    // No row: a notice, whose check mark only hides it.
    click (ui().saveButton());
    // Save and its notice share one panel. isNotice() tells a mere message from a question whose
    // check mark acts.
    EXPECT_TRUE (ui().overwritePanel().isVisible());
    EXPECT_TRUE (ui().overwritePanel().isNotice());
    EXPECT_EQ (ui().overwritePanel().getMessage(), "Pick a preset to save!");
    click (ui().overwritePanel().confirmButton);
    EXPECT_FALSE (ui().overwritePanel().isVisible());
    // makePreset writes no name entry, so "-1" shows that the file has not been saved over.
    EXPECT_EQ (extraInFile (pad, ExtraKeys::presetName), "-1");

    selectRowOf (pad);
    click (ui().saveButton());
    EXPECT_FALSE (ui().overwritePanel().isNotice());
    EXPECT_EQ (ui().overwritePanel().getMessage(), "Overwrite the preset 'Pad'?");

    // The cross keeps the file.
    click (ui().overwritePanel().cancelButton);
    EXPECT_FALSE (ui().overwritePanel().isVisible());
    EXPECT_EQ (extraInFile (pad, ExtraKeys::presetName), "-1");

    // The gain of the state now differs from the -3 in the file, so the later load shows which of
    // the two was written.
    processor->valueTreeState.getParameter (ParamIDs::gain)->setValueNotifyingHost (0.8f);
    const auto saved = gain();
    click (ui().saveButton());
    click (ui().overwritePanel().confirmButton);
    expectNoWarnings();
    EXPECT_FALSE (browser->isBrowserVisible());
    EXPECT_EQ (extraInFile (pad, ExtraKeys::presetName), "Live/Pad");
    EXPECT_EQ (extraInFile (pad, ExtraKeys::redDotState), "0");
    EXPECT_EQ (extra (ExtraKeys::presetName), "Live/Pad");

    // The gain is changed once more, so that it can get back to the saved value through the file
    // alone.
    processor->valueTreeState.getParameter (ParamIDs::gain)->setValueNotifyingHost (0.1f);
    browser->loadPresetFile (pad);
    EXPECT_FLOAT_EQ (gain(), saved);

    // The Default preset may be overwritten like any other.
    selectFolder ("");
    const auto defaultPreset = root().getChildFile ("Default.T48Preset");
    selectRowOf (defaultPreset);
    click (ui().saveButton());
    EXPECT_EQ (ui().overwritePanel().getMessage(), "Overwrite the preset 'Default'?");
    click (ui().overwritePanel().confirmButton);
    expectNoWarnings();
    EXPECT_EQ (extraInFile (defaultPreset, ExtraKeys::redDotState), "0");
}

TEST_F (PresetOperationsTest, AFailedOverwriteSaysSoAndKeepsTheState)
{
    makeFolders ({ "Live" });
    const auto pad = makePreset ("Live/Pad");
    selectFolder ("Live");
    selectRowOf (pad);
    const auto storedBefore = extra (ExtraKeys::presetName);
    // The content is compared as well as the warning, because a file emptied or half written by
    // the failed attempt would still exist.
    const auto bytesBefore = pad.loadFileAsString();

    // A read-only preset, and a disk that takes no more bytes: the file stays as it was.
    for (const bool diskFull : { false, true })
    {
        {
            // The optionals let one block hold either obstacle. Both are destroyed at its end, so
            // the checks and the cancel button run without them.
            std::optional<ScopedReadOnly> locked;
            std::optional<ScopedDiskFull> full;

            if (diskFull)
                full.emplace();
            else
                locked.emplace (pad);

            click (ui().saveButton());
            click (ui().overwritePanel().confirmButton);
        }

        // The title and wording differ from those of a failed Save As, and so does the panel that
        // stays open.
        expectWarning ("Error whilst saving", "Couldn't overwrite the selected preset!");
        EXPECT_TRUE (ui().overwritePanel().isVisible()) << diskFull;
        EXPECT_EQ (pad.loadFileAsString(), bytesBefore) << diskFull;
        EXPECT_EQ (extra (ExtraKeys::presetName), storedBefore) << diskFull;
        click (ui().overwritePanel().cancelButton);
    }
}

//==============================================================================
TEST_F (PresetOperationsTest, RenameGivesAPresetANewNameAndKeepsItsStarAndTheCurrentName)
{
    makeFolders ({ "Live", "Other" });
    const auto pad = makePreset ("Live/Pad");
    const auto bass = makePreset ("Live/Bass");
    const auto otherPad = makePreset ("Other/Pad");
    // A star belongs to a full path, so the rename has to move the entry from the old path to the
    // new one.
    ui().model().addFavourite (pad.getFullPathName());
    // Makes Pad the current preset, so its rename must change the name in the state and on the
    // button too.
    browser->loadPresetFile (pad);
    selectFolder ("Live");
    selectRowOf (pad);

    // Onto an existing name: refused, both kept. To its own name: nothing at all.
    rename ("Bass");
    expectWarning ("Rename Preset", "A file with that name already exists.");
    EXPECT_TRUE (pad.existsAsFile() && bass.existsAsFile());
    // A taken name closes the rename panel, while a refused Save As keeps its panel open.
    EXPECT_FALSE (ui().renamePanel().isVisible());

    selectRowOf (pad);
    // The target exists here as well, since it is the preset itself. This must be told apart from
    // a name taken by another file.
    rename ("Pad");
    expectNoWarnings();
    EXPECT_TRUE (pad.existsAsFile());

    selectRowOf (pad);
    click (ui().renameButton());
    EXPECT_EQ (ui().renamePanel().nameEditor.getText(), "Pad");
    ui().renamePanel().nameEditor.setText ("Warm Pad");
    click (ui().renamePanel().confirmButton);
    expectNoWarnings();
    const auto warm = root().getChildFile ("Live/Warm Pad.T48Preset");
    EXPECT_FALSE (pad.exists());
    EXPECT_TRUE (warm.existsAsFile());
    // The list is read again after the rename, so the selection has to be found by file; the
    // sorted row may be another one than before.
    EXPECT_EQ (ui().list().getSelectedRow(), ui().model().rowOfFile (warm));

    EXPECT_TRUE (ui().model().isFavourite (warm.getFullPathName()));
    EXPECT_FALSE (ui().model().isFavourite (pad.getFullPathName()));
    EXPECT_EQ (extra (ExtraKeys::presetName), "Live/Warm Pad");
    EXPECT_EQ (ui().nameButton().getButtonText(), "Warm Pad");

    // A preset of the same name in another folder is not the current one.
    browser->loadPresetFile (warm);
    selectFolder ("Other");
    selectRowOf (otherPad);
    rename ("Lead");
    EXPECT_TRUE (root().getChildFile ("Other/Lead.T48Preset").existsAsFile());
    EXPECT_EQ (extra (ExtraKeys::presetName), "Live/Warm Pad");
}

TEST_F (PresetOperationsTest, TheDefaultPresetAndThePresetsRootCannotBeRenamedOrDeleted)
{
    makeFolders ({ "Live" });
    // A lower case default in a subfolder is protected as well: the check goes by name without
    // case and does not ask for the root's own file.
    const auto lowerDefault = makePreset ("Live/default");

    for (const auto& preset : { root().getChildFile ("Default.T48Preset"), lowerDefault })
    {
        selectFolder (preset.getParentDirectory() == root() ? "" : "Live");
        selectRowOf (preset);

        // The refusal to rename has a panel of its own, apart from the one with the name field.
        // Delete shows its refusal in the panel that otherwise asks the question.
        click (ui().renameButton());
        EXPECT_TRUE (ui().renameNoticePanel().isVisible());
        EXPECT_TRUE (ui().renameNoticePanel().isNotice());
        EXPECT_EQ (ui().renameNoticePanel().getMessage(), "Cannot rename the Default Preset!");
        EXPECT_FALSE (ui().renamePanel().isVisible());
        click (ui().renameNoticePanel().confirmButton);
        EXPECT_FALSE (ui().renameNoticePanel().isVisible());

        click (ui().deleteButton());
        EXPECT_TRUE (ui().deletePanel().isNotice());
        EXPECT_EQ (ui().deletePanel().getMessage(), "Cannot delete the Default Preset!");
        click (ui().deletePanel().confirmButton);
        EXPECT_FALSE (ui().deletePanel().isVisible());
        EXPECT_TRUE (preset.existsAsFile());

        // Even called directly, neither touches it.
        browser->renameItem ("Other");
        browser->deleteItem();
        EXPECT_TRUE (preset.existsAsFile());
    }

    // The presets root itself: no panel, nothing changes.
    selectFolder ("");
    // The root is listed with no row selected, so the target is the root folder. Unlike the
    // Default preset, it is refused without a notice.
    click (ui().renameButton());
    click (ui().deleteButton());
    EXPECT_FALSE (ui().renamePanel().isVisible());
    EXPECT_FALSE (ui().deletePanel().isVisible());
    browser->renameItem ("Elsewhere");
    browser->deleteItem();
    EXPECT_TRUE (root().isDirectory());
    expectNoWarnings();
}

TEST_F (PresetOperationsTest, RenameOfAFolderMovesItAndRefusesATakenName)
{
    makeFolders ({ "Live", "Studio" });
    makePreset ("Live/Pad");
    selectFolder ("Live");

    // Studio exists, and the two folders must not be merged or one put inside the other.
    rename ("Studio");
    expectWarning ("Rename Folder", "A folder with that name already exists.");
    EXPECT_TRUE (root().getChildFile ("Live").isDirectory());

    // Opened and cancelled to see that the field starts with the folder's present name, not with
    // the refused one.
    click (ui().renameButton());
    EXPECT_EQ (ui().renamePanel().nameEditor.getText(), "Live");
    click (ui().renamePanel().cancelButton);
    EXPECT_FALSE (ui().renamePanel().isVisible());

    rename ("Stage");
    expectNoWarnings();
    const auto stage = root().getChildFile ("Stage");
    EXPECT_TRUE (stage.getChildFile ("Pad.T48Preset").existsAsFile());
    EXPECT_FALSE (root().getChildFile ("Live").exists());
    // The list and the tree both held the old path. Both have to point at the moved folder, or the
    // next operation would look for a folder that is gone.
    EXPECT_EQ (ui().model().getFolder(), stage);
    ASSERT_NE (ui().tree().getSelectedItem (0), nullptr);
    EXPECT_EQ (ui().tree().getSelectedItem (0)->folder, stage);
}

TEST_F (PresetOperationsTest, ARenameTheDiskRefusesSaysSoAndANameOfNothingDoesNothing)
{
    makeFolders ({ "Live" });
    const auto pad = makePreset ("Live/Pad");
    const auto live = root().getChildFile ("Live");

    // A preset moves within its folder, a folder within the one above it.
    const struct
    {
        bool preset;
        juce::File renamed, lockedFolder;
        const char* title;
        const char* message;
    } cases[] = {
        { true, pad, live, "Rename Preset", "Could not rename preset." },
        { false, live, root(), "Rename Folder", "Could not rename folder." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        selectFolder ("Live");
        // Makes sure the second case is for the folder and not for a row left selected by the
        // first.
        ui().list().deselectAllRows();

        if (c.preset)
            selectRowOf (pad);

        // Trimmed, this is empty. Save As asks for a name in that case; a rename just leaves
        // things as they are.
        rename (" . ");
        expectNoWarnings();
        EXPECT_TRUE (c.renamed.exists());

        // Both objects live to the end of the round, so the root is writable again before the next
        // one or the clean-up needs it.
        const ScopedReadOnly locked (c.lockedFolder);
        const ScopedPermissionsEnforced enforced;
        ASSERT_TRUE (enforced.active);

        if (c.preset)
            selectRowOf (pad);

        rename ("Moved");
        expectWarning (c.title, c.message);
        EXPECT_TRUE (c.renamed.exists());
        // The listing must stay on the folder's old path, because the folder has not moved.
        EXPECT_EQ (ui().model().getFolder(), live);
    }
}

TEST_F (PresetOperationsTest, AFavouriteRenamedAmongTheFavouritesStaysListedAndSelectedThere)
{
    makeFolders ({ "A", "B" });
    const auto one = makePreset ("A/One");
    const auto two = makePreset ("B/Two");
    ui().model().addFavourite (one.getFullPathName());
    ui().model().addFavourite (two.getFullPathName());
    selectFavourites();
    // The preset is picked in the list of favourites, which gathers files from several folders, so
    // the new path must come from the file's own folder A.
    selectRowOf (one);

    rename ("Uno");
    expectNoWarnings();
    const auto uno = root().getChildFile ("A/Uno.T48Preset");
    EXPECT_TRUE (uno.existsAsFile());
    EXPECT_FALSE (one.exists());
    EXPECT_TRUE (ui().model().isShowingFavourites());
    // The list is sorted by name: One was row 0 before Two, and as Uno it is row 1. Keeping the
    // row number would select Two.
    EXPECT_EQ (listedNames().joinIntoString ("|"), "Two|Uno");
    EXPECT_EQ (ui().list().getSelectedRow(), ui().model().rowOfFile (uno));
}

//==============================================================================
TEST_F (PresetOperationsTest, DeleteAsksThenMovesToTheTrashAndDropsTheStar)
{
    makeFolders ({ "Live", "Live/Empty", "Full", "Full/Inner" });
    const auto pad = makePreset ("Live/Pad");
    // Another file here, with a star of its own.
    const auto lowerCasePad = makePreset ("Live/pad");
    ui().model().addFavourite (pad.getFullPathName());
    ui().model().addFavourite (lowerCasePad.getFullPathName());
    selectFolder ("Live");
    selectRowOf (pad);

    click (ui().deleteButton());
    EXPECT_FALSE (ui().deletePanel().isNotice());
    EXPECT_EQ (ui().deletePanel().getMessage(), "Delete preset 'Pad'?");
    click (ui().deletePanel().cancelButton);
    EXPECT_TRUE (pad.existsAsFile());

    click (ui().deleteButton());
    click (ui().deletePanel().confirmButton);
    EXPECT_FALSE (pad.exists());
    EXPECT_TRUE (trashed ("Pad.T48Preset").existsAsFile());
    EXPECT_FALSE (ui().model().isFavourite (pad.getFullPathName()));
    EXPECT_TRUE (lowerCasePad.existsAsFile());
    EXPECT_TRUE (ui().model().isFavourite (lowerCasePad.getFullPathName()));
    EXPECT_FALSE (ui().deletePanel().isVisible());
    // With no row selected, the next Delete is for the folder. A selection that slid on to a
    // neighbour would put that preset at risk instead.
    EXPECT_EQ (ui().list().getSelectedRow(), -1);

    // Folders: the wording says whether anything is inside, at any depth.
    const struct
    {
        const char* folder;
        const char* question;
    } folderCases[] = {
        { "Live/Empty", "Delete folder 'Empty'?" },
        { "Full", "Delete folder 'Full'? \r It is not empty" },
    };

    for (const auto& f : folderCases)
    {
        selectFolder (f.folder);
        click (ui().deleteButton());
        EXPECT_EQ (ui().deletePanel().getMessage(), f.question);
        click (ui().deletePanel().confirmButton);
        EXPECT_FALSE (root().getChildFile (f.folder).exists()) << f.folder;
        EXPECT_TRUE (trashed (root().getChildFile (f.folder).getFileName()).isDirectory()) << f.folder;
        // The parent is listed next: Live after Live/Empty, the root after Full.
        EXPECT_EQ (ui().model().getFolder(), root().getChildFile (f.folder).getParentDirectory());
    }

    expectNoWarnings();
}

TEST_F (PresetOperationsTest, WithoutATrashDeleteRemovesOutright)
{
    makeFolders ({ "Live" });
    const auto pad = makePreset ("Live/Pad");
    makePreset ("Live/Bass");

    // A file where the trash folder would be: the trash cannot be made.
    const auto blocker = temp.getChildFile ("no-trash");
    blocker.replaceWithText ("x");
    // Stays in force to the end of the test, so both deletes below find no trash.
    const PlatformFolders::ScopedRoot noTrash (PlatformFolders::Root::trash, blocker);

    selectFolder ("Live");
    selectRowOf (pad);
    click (ui().deleteButton());
    click (ui().deletePanel().confirmButton);
    EXPECT_FALSE (pad.exists());

    // Live still holds Bass, so removing the folder outright has to take its content along.
    selectFolder ("Live");
    click (ui().deleteButton());
    click (ui().deletePanel().confirmButton);
    EXPECT_FALSE (root().getChildFile ("Live").exists());
    EXPECT_TRUE (root().isDirectory());
}

TEST_F (PresetOperationsTest, DeletesOnAnotherDriveGoToItsOwnTrashAndComeBack)
{
    // A presets root on another file system than the home trash's: a tmpfs, in a child run.
    const auto drive = TmpfsRerun::mountedFolder();

    // With no mounted drive the test hands over to runCurrentTest() and returns, so nothing below
    // runs in this process.
    if (drive == juce::File())
        return TmpfsRerun::runCurrentTest();

    const PlatformFolders::ScopedRoot documentsOnTheDrive (PlatformFolders::Root::documents,
                                                           drive.getChildFile ("Documents"));
    // The fixture's processor and browser were built on the usual root. They have to be built
    // again after the documents folder is redirected, and the next line makes sure that the new
    // root is on the drive.
    build();
    ASSERT_TRUE (root().isAChildOf (drive));
    const auto solo = makePreset ("Solo", -1.0f);
    makePreset ("Live/Pad", -2.0f);
    makePreset ("Live/Bass", -4.0f);
    // Taken before the deletes, to be compared with the folder after everything has been restored.
    const auto before = TrashRestore::describeFolder (root());

    selectFolder ("");
    selectRowOf (solo);
    click (ui().deleteButton());
    click (ui().deletePanel().confirmButton);
    EXPECT_FALSE (solo.exists());
    EXPECT_EQ (ui().model().rowOfFile (solo), -1);

    selectFolder ("Live");
    click (ui().deleteButton());
    EXPECT_EQ (ui().deletePanel().getMessage(), "Delete folder 'Live'? \r It is not empty");
    click (ui().deletePanel().confirmButton);
    EXPECT_FALSE (root().getChildFile ("Live").exists());
    EXPECT_EQ (ui().model().getFolder(), root());
    expectNoWarnings();

    EXPECT_FALSE (PlatformFolders::getTrashFolder().exists()) << "the home trash cannot take them";
    // A drive other than the home one has its trash at its top, in a folder named with the user's
    // id. Items can then be moved there by a rename, without copying them between file systems.
    const auto trash = drive.getChildFile (".Trash-" + juce::String ((juce::uint64)::getuid()));
    // Two entries are expected, although the folder held two presets: Live went as a whole. The
    // folder comes first here, while Solo was the first to be deleted.
    EXPECT_EQ (TrashRestore::restoreAll (trash, drive).joinIntoString ("\n"),
               juce::StringArray (root().getChildFile ("Live").getFullPathName(), solo.getFullPathName())
                   .joinIntoString ("\n"));
    EXPECT_EQ (TrashRestore::describeFolder (root()), before);

    // TearDown runs after the redirect above has ended. Destroying both here, the browser before
    // the processor it refers to, keeps them from outliving their root.
    browser.reset();
    processor.reset();
}

//==============================================================================
TEST_F (PresetOperationsTest, NewFolderPicksAFreeNameAndOffersToRenameIt)
{
    for (const char* expected : { "New Folder", "New Folder (2)", "New Folder (3)" })
    {
        // The new folder becomes the listed one, so without going back to the root the next would
        // be made inside it and need no number.
        selectFolder ("");
        click (ui().newFolderButton());
        const auto folder = root().getChildFile (expected);
        EXPECT_TRUE (folder.isDirectory()) << expected;
        EXPECT_EQ (ui().model().getFolder(), folder);
        ASSERT_NE (ui().tree().getSelectedItem (0), nullptr);
        EXPECT_EQ (ui().tree().getSelectedItem (0)->folder, folder);
        EXPECT_TRUE (ui().renamePanel().isVisible());
        EXPECT_EQ (ui().renamePanel().nameEditor.getText(), expected);
        // Cancelling refuses the new name but not the folder, which stays and makes the next name
        // a numbered one.
        click (ui().renamePanel().cancelButton);
    }

    // Typed over at once.
    selectFolder ("");
    click (ui().newFolderButton());
    ui().renamePanel().nameEditor.setText ("Drums");
    click (ui().renamePanel().confirmButton);
    // The folder was made as New Folder (4) and then renamed, so neither that name nor a second
    // folder may be left.
    EXPECT_TRUE (root().getChildFile ("Drums").isDirectory());
    EXPECT_FALSE (root().getChildFile ("New Folder (4)").exists());
    expectNoWarnings();
}

TEST_F (PresetOperationsTest, ANewFolderThatCannotBeMadeIsReportedAndNothingIsRenamed)
{
    makeFolders ({ "Gone" });
    selectFolder ("Gone");

    // The listed folder has become a file: nothing can be made in it.
    const auto gone = root().getChildFile ("Gone");
    // The list still names this path, and something exists there, so a check for mere existence
    // would not notice the change.
    gone.deleteRecursively();
    gone.replaceWithText ("x");

    click (ui().newFolderButton());
    expectWarning ("New Folder", "Could not create the folder.");
    // An opened rename panel would be aimed at the listed path, because there is no new folder to
    // name.
    EXPECT_FALSE (ui().renamePanel().isVisible());
    EXPECT_EQ (ui().model().getFolder(), gone);
}

//==============================================================================
TEST_F (PresetOperationsTest, TheArrowsStepThroughTheCurrentFolderWithTheBrowserClosed)
{
    makeFolders ({ "Live" });
    const auto a = makePreset ("Live/A", -1.0f);
    const auto b = makePreset ("Live/B", -2.0f);
    const auto c = makePreset ("Live/C", -4.0f);
    browser->loadPresetFile (a);
    ASSERT_FALSE (browser->isBrowserVisible());

    // At the first row, previous loads nothing.
    browser->presetChanged = 0;
    click (ui().previousButton());
    EXPECT_EQ (browser->getCurrentPresetFile(), a);
    EXPECT_EQ (browser->presetChanged, 0);

    click (ui().nextButton());
    EXPECT_EQ (browser->getCurrentPresetFile(), b);
    EXPECT_FLOAT_EQ (gain(), -2.0f);
    EXPECT_EQ (ui().nameButton().getButtonText(), "B");
    click (ui().nextButton());
    EXPECT_EQ (browser->getCurrentPresetFile(), c);

    // At the last row, next loads nothing.
    browser->presetChanged = 0;
    click (ui().nextButton());
    EXPECT_EQ (browser->getCurrentPresetFile(), c);
    EXPECT_EQ (browser->presetChanged, 0);

    click (ui().previousButton());
    EXPECT_EQ (browser->getCurrentPresetFile(), b);
    EXPECT_FALSE (browser->isBrowserVisible());

    // A current preset that is gone from its folder: next starts at the first row.
    b.deleteFile();
    click (ui().nextButton());
    EXPECT_EQ (browser->getCurrentPresetFile(), a);
}

TEST_F (PresetOperationsTest, AStateRestoredFromOutsideIsFollowedByTheNameAndTheArrows)
{
    makeFolders ({ "Live" });
    const auto a = makePreset ("Live/A", -1.0f);
    const auto b = makePreset ("Live/B", -2.0f);
    const auto c = makePreset ("Live/C", -4.0f);
    const auto d = makePreset ("Live/D", -6.0f);

    // The name button as a person sees it.
    const auto nameArea = [] (ZPresetManager& shown)
    {
        // Renders the whole browser and cuts the button out, so that anything drawn over the
        // button is in the picture too.
        const auto image = ComponentRendering::render (shown);
        return image.getClippedImage (ZPresetManagerInspector (shown).nameButton().getBounds());
    };
    const auto samePicture = [] (const juce::Image& x, const juce::Image& y)
    { return ComponentRendering::countPixelsDiffering (x, y) == 0; };

    // A project saved while C was the current preset, restored by the host later on.
    browser->loadPresetFile (c);
    juce::MemoryBlock project;
    processor->getStateInformation (project);
    // Kept as a lambda because the same project is restored twice: once with time for the browser
    // to notice, once with an arrow click straight after.
    const auto restore = [&] { processor->setStateInformation (project.getData(), (int) project.getSize()); };

    browser->loadPresetFile (a);
    const auto showingA = nameArea (*browser);
    browser->presetChanged = 0;
    restore();

    // The browser may notice the restored state a little later, so the name is waited for, up to
    // 1500 ms, and not checked at once.
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ui().nameButton().getButtonText() == "C"; }, 1500));
    EXPECT_EQ (browser->getCurrentPresetFile(), c);
    EXPECT_EQ (browser->presetChanged, 0) << "the host's state is not changed";
    EXPECT_EQ (extra (ExtraKeys::presetName), "Live/C");

    // A second browser on the same processor takes its name from the restored state and serves as
    // the model for the first.
    ZPresetManager reopened (*processor);
    reopened.setSize (780, 530);
    reopened.setTheme (&theme);
    const auto showingC = nameArea (*browser);
    ComponentRendering::savePng (showingC, "browser-name-after-restore");
    EXPECT_TRUE (samePicture (showingC, nameArea (reopened))) << "as an editor opened on the project";
    // Guards the comparison above: if C looked the same as A, an unchanged picture would pass as
    // well.
    EXPECT_FALSE (samePicture (showingC, showingA));

    // Right after a restore the arrows step from the restored preset.
    browser->loadPresetFile (a);
    restore();
    // Nothing waits for the name here. A step from the old preset A would load B; a step from the
    // restored C loads D.
    click (ui().nextButton());
    EXPECT_EQ (browser->getCurrentPresetFile(), d);
    EXPECT_FLOAT_EQ (gain(), -6.0f);

    // An A/B switch brings the other slot's preset back.
    browser->loadPresetFile (b);
    // Puts the state with B into the slot not in use. The load of A that follows changes the
    // active slot alone.
    processor->abSlots.copyCurrentStateToOtherSlot();
    browser->loadPresetFile (a);
    processor->abSlots.selectSlotB();
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ui().nameButton().getButtonText() == "B"; }, 1500));
    // From B, the other slot's preset, the next one is C. Stepping from A would have given B.
    click (ui().nextButton());
    EXPECT_EQ (browser->getCurrentPresetFile(), c);
    processor->abSlots.selectSlotA();
    // Loading C changed slot B, so slot A still holds A and the next preset is B.
    click (ui().nextButton());
    EXPECT_EQ (browser->getCurrentPresetFile(), b) << "slot A held A";
}

//==============================================================================
TEST_F (PresetOperationsTest, AStoredNameLeadingOutsideTheRootNamesNoPreset)
{
    // Presets beside the root, which no stored name may reach.
    const auto elsewhere =
        root().getParentDirectory().getParentDirectory().getParentDirectory().getChildFile ("elsewhere");
    PresetTestFolders::writeBlob (elsewhere.getChildFile ("x.T48Preset"), "<T48Oskev/>");
    PresetTestFolders::writeBlob (elsewhere.getChildFile ("y.T48Preset"), "<T48Oskev/>");
    makePreset ("Inside");

    // The paths come with slashes, with backslashes and absolute. The last one ends at Inside,
    // within the root, and is refused all the same for its step upwards.
    for (const auto& stored :
         { juce::String ("../../../elsewhere/x"), juce::String ("..\\..\\..\\elsewhere\\x"),
           elsewhere.getChildFile ("x").getFullPathName(), juce::String ("a/../Inside") })
    {
        processor->setExtraValue (ExtraKeys::presetName, stored);
        // A new browser reads the stored name when it opens, as an editor does on a restored
        // project.
        openBrowser();
        EXPECT_EQ (browser->getCurrentPresetFile(), juce::File()) << stored;
        EXPECT_EQ (ui().nameButton().getButtonText(), "") << stored;

        // The arrows step nowhere; opening lists the root, not the other folder.
        browser->presetChanged = 0;
        click (ui().nextButton());
        click (ui().previousButton());
        EXPECT_EQ (browser->presetChanged, 0) << stored;

        click (ui().nameButton());
        EXPECT_EQ (ui().model().getFolder(), root()) << stored;
        EXPECT_EQ (listedNames().joinIntoString ("|"), "Default|Inside") << stored;

        // Rename and delete act on the listed root only, which they refuse.
        browser->renameItem ("Moved");
        browser->deleteItem();
        // Closes the browser, as the following round begins with the arrows and then opens it.
        click (ui().nameButton());
    }

    EXPECT_TRUE (elsewhere.getChildFile ("x.T48Preset").existsAsFile());
    EXPECT_TRUE (elsewhere.getChildFile ("y.T48Preset").existsAsFile());
    EXPECT_TRUE (root().getChildFile ("Inside.T48Preset").existsAsFile());
    EXPECT_TRUE (warnings.empty());
}

TEST_F (PresetOperationsTest, APresetFileWithoutAStateIsNotLoadedAndSaysSo)
{
    const auto pad = makePreset ("Pad", -3.0f);
    browser->loadPresetFile (pad);
    ASSERT_FLOAT_EQ (gain(), -3.0f);

    const auto empty = root().getChildFile ("Empty.T48Preset");
    empty.create();
    const auto garbage = root().getChildFile ("Garbage.T48Preset");
    // The first four bytes are the signature of JUCE's binary XML and the text behind them is
    // none, so looking at the signature alone would not be enough.
    garbage.replaceWithText ("VC2! this is not a state");
    const auto folderNamedLikeAPreset = root().getChildFile ("Folder.T48Preset");
    // A folder can carry the extension too, so the name does not show that there is a file to
    // read.
    folderNamedLikeAPreset.createDirectory();

    for (const auto& bad :
         { empty, garbage, folderNamedLikeAPreset, root().getChildFile ("Missing.T48Preset") })
    {
        // Reset for each file, so that a refused load which signals a change is caught at the file
        // that caused it.
        browser->presetChanged = 0;
        browser->loadPresetFile (bad);
        expectWarning ("Load Preset", "Couldn't read a preset from this file.");
        EXPECT_FLOAT_EQ (gain(), -3.0f) << bad.getFileName();
        EXPECT_EQ (extra (ExtraKeys::presetName), "Pad") << bad.getFileName();
        EXPECT_EQ (browser->getCurrentPresetFile(), pad);
        EXPECT_EQ (browser->presetChanged, 0);
    }

    // A valid blob under another root element still replaces the state.
    const auto foreign = PresetTestFolders::writeBlob (root().getChildFile ("Foreign.T48Preset"),
                                                       "<SomethingElse><PARAM id=\"" + ParamIDs::gain +
                                                           "\" value=\"-7\"/></SomethingElse>");
    // The gain of -7 shows that the content was taken, and the stored name comes from the file,
    // since the blob has none.
    browser->loadPresetFile (foreign);
    expectNoWarnings();
    EXPECT_FLOAT_EQ (gain(), -7.0f);
    EXPECT_EQ (extra (ExtraKeys::presetName), "Foreign");
}

namespace
{
// Runs one test for each bad file, with the steps of the operations fixture at hand.
class HostilePresetTest : public PresetOperationsTest,
                          public ::testing::WithParamInterface<HostileInput::BadFile>
{
protected:
    /** A click on the middle of a file's row, where its name is, in the open browser. */
    void clickRowOf (const juce::File& file)
    {
        auto& list = ui().list();
        const auto row = ui().model().rowOfFile (file);
        ASSERT_GE (row, 0) << file.getFullPathName();
        // The row has to be scrolled into view before its position is asked for, because the
        // position is relative to the visible list.
        list.scrollToEnsureRowIsOnscreen (row);
        const auto centre = list.getRowPosition (row, true).getCentre().toFloat();
        // Goes to the model directly, at the row's centre. The star is at the left end, so this
        // click asks for a load.
        ui().model().listBoxItemClicked (row, MouseEvents::at (list, centre));
        MessageLoop::runUntilIdle();
    }
};

std::vector<HostileInput::BadFile> hostilePresets()
{
    // The documents are given a gain of 6, unlike the -1 of the preset loaded before, so that any
    // part of a refused file that got through would show.
    return HostileInput::hostileFiles (
        HostileInput::xmlDocuments ("<T48Oskev>", "<PARAM id=\"vh_t48_gain_s\" value=\"6\"/>", "</T48Oskev>"),
        &HostileInput::blobOf);
}
} // namespace

TEST_P (HostilePresetTest, AClickOrAnArrowStepOnItSaysSoAndKeepsTheState)
{
    makeFolders ({ "Live" });
    const auto a = makePreset ("Live/A", -1.0f);
    // Named B to lie between A and C, so that one step from A runs into it.
    const auto hostile = root().getChildFile ("Live/B.T48Preset");
    ASSERT_TRUE (GetParam().make (hostile));
    makePreset ("Live/C", -4.0f);
    browser->loadPresetFile (a);

    // The time bound catches a reader that neither accepts nor refuses but keeps working on the
    // document.
    HostileInput::expectReturnsWithin (
        20,
        [&]
        {
            click (ui().nextButton());
            expectWarning (PresetTexts::loadPresetTitle, PresetTexts::couldNotLoadPreset);
            // The step ends at A and does not go on to C: a refused preset is not skipped.
            EXPECT_EQ (browser->getCurrentPresetFile(), a);

            click (ui().nameButton());
            selectFolder ("Live");
            // The same file is refused again by the other way in, with a warning of its own, after
            // the first has been used up.
            clickRowOf (hostile);
            expectWarning (PresetTexts::loadPresetTitle, PresetTexts::couldNotLoadPreset);
            EXPECT_FLOAT_EQ (gain(), -1.0f);
            EXPECT_EQ (extra (ExtraKeys::presetName), "Live/A");
        });
}

INSTANTIATE_TEST_SUITE_P (PresetOperationsTest, HostilePresetTest, ::testing::ValuesIn (hostilePresets()),
                          [] (const auto& p) { return HostileInput::testNameOf (p.param.what); });

TEST_F (PresetOperationsTest, APresetWithANameOfAMillionCharactersLoads)
{
    const auto huge = PresetTestFolders::writeBlob (
        root().getChildFile ("Huge.T48Preset"),
        "<T48Oskev><PARAM id=\"vh_t48_gain_s\" value=\"5\"/><EXTRA id=\"vh_t48_presetname\" value=\"" +
            juce::String::repeatedString ("n", 1000000) + "\"/></T48Oskev>");
    // Makes sure the file stays under the size limit, so the load is decided by the long name and
    // not by the size.
    ASSERT_LT (huge.getSize(), (juce::int64) PresetStore::maxPresetFileBytes);

    browser->loadPresetFile (huge);
    expectNoWarnings();
    EXPECT_FLOAT_EQ (gain(), 5.0f);
    // The stored name is replaced by the file's own, so the million characters do not go on into
    // the state.
    EXPECT_EQ (extra (ExtraKeys::presetName), "Huge");
}

TEST_F (PresetOperationsTest, AFavouriteDeletedFromTheFavouritesGoesWithItsStar)
{
    makeFolders ({ "A", "B" });
    const auto one = makePreset ("A/One");
    const auto two = makePreset ("B/Two");
    ui().model().addFavourite (one.getFullPathName());
    ui().model().addFavourite (two.getFullPathName());
    // B is listed before Favorites on purpose: it is the folder the browser has to return to,
    // while the deleted preset is in A.
    selectFolder ("B");
    selectFavourites();
    ASSERT_EQ (listedNames().joinIntoString ("|"), "One|Two");

    // A click on a favourite loads it and allows Delete, which Favorites had disabled.
    selectRowOf (one);
    // Selecting a row does not load. Calling the click handler stands for the click that loads the
    // favourite and brings Delete back.
    ui().model().onFileClicked (one);
    ASSERT_TRUE (ui().deleteButton().isEnabled());
    click (ui().deleteButton());
    EXPECT_EQ (ui().deletePanel().getMessage(), "Delete preset 'One'?");
    click (ui().deletePanel().confirmButton);

    EXPECT_FALSE (one.exists());
    EXPECT_TRUE (trashed ("One.T48Preset").existsAsFile());
    EXPECT_FALSE (ui().model().isFavourite (one.getFullPathName()));
    EXPECT_TRUE (ui().model().isFavourite (two.getFullPathName()));
    EXPECT_TRUE (two.existsAsFile());
    expectNoWarnings();

    // The list now shows the folder last listed: the tree selects that folder, and the
    // buttons that Favorites disables are back.
    EXPECT_FALSE (ui().model().isShowingFavourites());
    // Two is the content of B. A return to the deleted file's own folder, A, would have left the
    // list empty.
    EXPECT_EQ (listedNames().joinIntoString ("|"), "Two");
    ASSERT_EQ (ui().tree().getNumSelectedItems(), 1);
    EXPECT_EQ (ui().tree().getSelectedItem (0)->folder, root().getChildFile ("B"));
    EXPECT_FALSE (ui().favouritesItem()->isSelected());
    EXPECT_TRUE (ui().newFolderButton().isEnabled());
    EXPECT_TRUE (ui().deleteButton().isEnabled());
}

TEST_F (PresetOperationsTest, AFavouriteThatCannotBeStoredSaysSoAndKeepsItsStarAsStored)
{
    makeFolders ({ "Live" });
    const auto pad = makePreset ("Live/Pad");
    const auto bass = makePreset ("Live/Bass");
    const auto favouritesFile = ZListBoxModel::getDefaultFavouritesFile();

    // A click on the star of the file's row, and whether the row shows a yellow star then.
    const auto clickStar = [this] (const juce::File& file)
    {
        auto& list = ui().list();
        const auto row = ui().model().rowOfFile (file);
        juce::Component* rowComponent = nullptr;

        // The list keeps components for visible rows and uses them again, so the row is found by
        // its position and not by the order of the children.
        for (auto* child : list.getViewport()->getViewedComponent()->getChildren())
            if (child->getY() == row * list.getRowHeight())
                rowComponent = child;

        ASSERT_NE (rowComponent, nullptr);
        const auto star = ZListBoxModel::rowGeometry (list.getVisibleRowWidth(), list.getRowHeight()).star;
        const auto e = MouseEvents::at (*rowComponent, star.getCentre().toFloat());
        // Press and release go to the row's own component, at the star, so the row decides whether
        // the star was hit.
        rowComponent->mouseDown (e);
        rowComponent->mouseUp (e);
        MessageLoop::runUntilIdle();
    };
    const auto showsLitStar = [this] (const juce::File& file, const juce::String& pictureName)
    {
        const auto image = ComponentRendering::render (*browser);
        ComponentRendering::savePng (image, pictureName);
        const auto& list = ui().list();
        // The square at the left end of the row, as wide as the row is high. It is worked out for
        // a list that is not scrolled.
        const auto area = juce::Rectangle<int> (
            list.getX(), list.getY() + ui().model().rowOfFile (file) * list.getRowHeight(),
            list.getRowHeight(), list.getRowHeight());
        // Lit yellow means much red and green with little blue. More than 10 such pixels are asked
        // for, so that a few stray ones do not count as a star.
        return ComponentRendering::countPixels (
                   image,
                   [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() < 80; },
                   area) > 10;
    };
    const auto openAtLive = [this]
    {
        click (ui().nameButton());
        selectFolder ("Live");
    };

    // The favourites file is a folder: nothing can be stored, and the star stays dark.
    favouritesFile.deleteRecursively();
    ASSERT_TRUE (favouritesFile.createDirectory().wasOk());
    // A new browser, so that the favourites are read with the folder already in the file's place.
    openBrowser();
    openAtLive();
    clickStar (pad);
    expectWarning ("Favorites", "Couldn't write the favorites file.");
    EXPECT_FALSE (ui().model().isFavourite (pad.getFullPathName()));
    EXPECT_FALSE (showsLitStar (pad, "favourite-refused-by-folder"));
    selectFavourites();
    EXPECT_EQ (ui().model().getNumRows(), 0);
    // Opened once more, to see that the refused star was not kept anywhere it could come back
    // from.
    openBrowser();
    EXPECT_FALSE (ui().model().isFavourite (pad.getFullPathName()));
    ASSERT_TRUE (favouritesFile.deleteRecursively());

    // A folder that takes no new file: un-starring and renaming leave the star as stored.
    openBrowser();
    openAtLive();
    clickStar (bass);
    expectNoWarnings();
    // The star must be seen lit first, or the pictures after the refusals would prove nothing.
    ASSERT_TRUE (showsLitStar (bass, "favourite-stored"));
    {
        // Locks the folder around the favourites file and not the file. The folder Live is not
        // touched, so presets can still be renamed.
        const ScopedReadOnly locked (favouritesFile.getParentDirectory());
        const ScopedPermissionsEnforced enforced;
        ASSERT_TRUE (enforced.active);

        clickStar (bass);
        expectWarning ("Favorites", "Couldn't write the favorites file.");
        EXPECT_TRUE (ui().model().isFavourite (bass.getFullPathName()));
        EXPECT_TRUE (showsLitStar (bass, "favourite-unstar-refused"));

        selectRowOf (bass);
        // The rename has two parts: the file moves, then the star should follow. The second is
        // refused here, so the file has its new name and the new path has no star.
        rename ("Sub");
        expectWarning ("Favorites", "Couldn't write the favorites file.");
        EXPECT_TRUE (root().getChildFile ("Live/Sub.T48Preset").existsAsFile());
        EXPECT_FALSE (
            ui().model().isFavourite (root().getChildFile ("Live/Sub.T48Preset").getFullPathName()));
    }

    // What was refused is not written later either, at the next change or on closing.
    browser.reset();
    openBrowser();
    // The one entry is still the old path, as it was last stored, although the file there has been
    // renamed since.
    EXPECT_EQ (ui().model().getFavourites(), juce::StringArray (bass.getFullPathName()));
    expectNoWarnings();
}

TEST_F (PresetOperationsTest, AFavouriteOutsideTheRootCanBeLoadedButNotChanged)
{
    // A favourites file edited by hand may name a preset anywhere.
    const auto outside = PresetTestFolders::writeBlob (temp.getChildFile ("Elsewhere/Far.T48Preset"),
                                                       "<T48Oskev><PARAM id=\"" + ParamIDs::gain +
                                                           "\" value=\"-9\"/></T48Oskev>");
    const auto bytes = outside.loadFileAsString();
    // The model takes any path, so the limit to the root has to be kept by the operations that
    // change files.
    ui().model().addFavourite (outside.getFullPathName());
    selectFavourites();
    ASSERT_EQ (listedNames().joinIntoString ("|"), "Far");

    ui().model().onFileClicked (outside);
    EXPECT_FLOAT_EQ (gain(), -9.0f);

    // The row is selected anew before each operation, so that each is aimed at the outside file
    // and not at a folder.
    selectRowOf (outside);
    // Called directly, without the question. Overwriting reports the refusal, while the rename and
    // the delete below refuse without a warning.
    browser->overwriteSelectedPreset();
    expectWarning ("Error whilst saving", "Couldn't overwrite the selected preset!");
    selectRowOf (outside);
    browser->renameItem ("Moved");
    selectRowOf (outside);
    browser->deleteItem();

    EXPECT_TRUE (outside.existsAsFile());
    // Compared by content, since an overwritten file would still exist under the same name.
    EXPECT_EQ (outside.loadFileAsString(), bytes);
    EXPECT_TRUE (ui().model().isFavourite (outside.getFullPathName()));
    expectNoWarnings();
}

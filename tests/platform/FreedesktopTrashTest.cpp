/*
 * Moves real files and folders through PlatformShell::moveToTrash and reads back what lands in the
 * trash: the item under files/ and its record under info/. The first tests point the trash root at
 * a temporary folder, then check names, encoding and refusals there. The other-drive tests need a
 * second file system, so a run without a mounted folder hands over to TmpfsRerun and returns, and
 * the run that has one does the checks. There the trash is expected at the top of the drive that
 * holds the item. TrashRestore then puts the items back from their records, which shows that a
 * move can be undone.
 */
#include "platform/FreedesktopTrash.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformShell.h"
#include "tests/support/TmpfsRerun.h"
#include "tests/support/TrashRestore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Keeps the items (presets/) and the trash (data/Trash) side by side under one temporary root. The
// redirect lives as long as the fixture, so it covers the whole body of each test.
class FreedesktopTrashTest : public ::testing::Test
{
protected:
    FreedesktopTrashTest()
        : root (juce::File::createTempFile ("trash-test"))
        , trashFolder (root.getChildFile ("data/Trash"))
        , redirect (PlatformFolders::Root::trash, trashFolder)
    {
        // Only the folder for the items is made here. The trash must stay missing, because the
        // first test checks that it appears with the first move.
        root.getChildFile ("presets").createDirectory();
    }

    // The body runs before the members are destroyed, so the files go while the trash is still
    // redirected.
    ~FreedesktopTrashTest() override { root.deleteRecursively(); }

    // The parent folders are made first, so a path such as "Old Folder/inner.T48Preset" works by
    // itself. A failed write is reported with EXPECT, since ASSERT cannot be used in a function
    // that returns a value.
    juce::File makeFile (const juce::String& relativePath, const juce::String& content = "x") const
    {
        auto file = root.getChildFile ("presets").getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (content));
        return file;
    }

    // Returns the whole second line, "Path=" included. A missing file loads as empty text and so
    // has no lines; that, a short file or a wrong header all give "<no info>", which then shows up
    // in the failed comparison.
    juce::String infoPathOf (const juce::String& trashedName) const
    {
        juce::StringArray lines;
        lines.addLines (trashFolder.getChildFile ("info/" + trashedName + ".trashinfo").loadFileAsString());
        return lines.size() >= 2 && lines[0] == "[Trash Info]" ? lines[1] : juce::String ("<no info>");
    }

    // The order of these members matters: trashFolder is derived from root, and redirect takes
    // trashFolder, so each must be built before the next.
    juce::File root;
    juce::File trashFolder;
    PlatformFolders::ScopedRoot redirect;
};
} // namespace

TEST_F (FreedesktopTrashTest, FileAndFolderGoToTheTrashWithTheirInfo)
{
    const auto preset = makeFile ("Mix Bus.T48Preset", "preset bytes");
    const auto folder = root.getChildFile ("presets/Old Folder");
    makeFile ("Old Folder/inner.T48Preset");

    ASSERT_FALSE (trashFolder.exists()) << "the trash is made on first use";
    ASSERT_TRUE (PlatformShell::moveToTrash (preset));
    ASSERT_TRUE (PlatformShell::moveToTrash (folder));

    EXPECT_FALSE (preset.exists());
    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (trashFolder.getChildFile ("files/Mix Bus.T48Preset").loadFileAsString(), "preset bytes");
    EXPECT_TRUE (trashFolder.getChildFile ("files/Old Folder/inner.T48Preset").existsAsFile());

    // Replacing blanks is enough to build the expected text because the names here hold nothing
    // else that needs encoding. The slashes stay as they are.
    EXPECT_EQ (infoPathOf ("Mix Bus.T48Preset"), "Path=" + preset.getFullPathName().replace (" ", "%20"));
    EXPECT_EQ (infoPathOf ("Old Folder"), "Path=" + folder.getFullPathName().replace (" ", "%20"));

    juce::StringArray lines;
    lines.addLines (trashFolder.getChildFile ("info/Old Folder.trashinfo").loadFileAsString());
    ASSERT_GE (lines.size(), 3);
    // Just the day is compared, as the clock has moved on since the item was trashed.
    EXPECT_TRUE (lines[2].startsWith ("DeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT")))
        << lines[2];
    // The sample gives the length only: 13 characters for "DeletionDate=" and 19 for the date and
    // time, 32 in all. A zone suffix or fractions of a second would make the line longer and fail.
    EXPECT_EQ (lines[2].length(), juce::String ("DeletionDate=2024-01-31T12:34:56").length());
}

TEST_F (FreedesktopTrashTest, ClashingNamesGetNumberedAndNothingIsReplaced)
{
    // The same path can be made again in each round because the round before moved it away. The
    // contents tell the three copies apart afterwards.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (PlatformShell::moveToTrash (makeFile ("Same.T48Preset", "copy " + juce::String (i))));

    EXPECT_EQ (trashFolder.getChildFile ("files/Same.T48Preset").loadFileAsString(), "copy 0");
    // The number goes before the extension and starts at 2, so the second copy is still a
    // .T48Preset file.
    EXPECT_EQ (trashFolder.getChildFile ("files/Same.2.T48Preset").loadFileAsString(), "copy 1");
    EXPECT_EQ (trashFolder.getChildFile ("files/Same.3.T48Preset").loadFileAsString(), "copy 2");
    EXPECT_TRUE (trashFolder.getChildFile ("info/Same.3.T48Preset.trashinfo").existsAsFile());

    // A stray info file without its item still reserves the name.
    trashFolder.getChildFile ("info/Lone.T48Preset.trashinfo").replaceWithText ("[Trash Info]\n");
    ASSERT_TRUE (PlatformShell::moveToTrash (makeFile ("Lone.T48Preset")));
    // The name was free under files/, but an item and its record share one name, so the item has
    // to move on to the next number.
    EXPECT_TRUE (trashFolder.getChildFile ("files/Lone.2.T48Preset").existsAsFile());
}

TEST_F (FreedesktopTrashTest, UnusualNamesArePercentEncodedInTheInfo)
{
    const auto file = makeFile (juce::String::fromUTF8 ("Drums & B\xc3\xa4ss #1%.T48Preset"));
    ASSERT_TRUE (PlatformShell::moveToTrash (file));

    // Encoding works on the bytes of the UTF-8 name: the two bytes c3 a4 become %C3%A4. The name's
    // own percent sign becomes %25, or decoding would take it for the start of a code.
    const auto expected =
        file.getParentDirectory().getFullPathName() + "/Drums%20%26%20B%C3%A4ss%20%231%25.T48Preset";
    // The record is looked up by the plain name: only the path inside it is encoded, not the name
    // of the info file.
    EXPECT_EQ (infoPathOf (file.getFileName()), "Path=" + expected);
}

TEST_F (FreedesktopTrashTest, MissingItemsAndTheTrashItselfStayPut)
{
    EXPECT_FALSE (PlatformShell::moveToTrash (root.getChildFile ("presets/never-there.T48Preset")));
    EXPECT_FALSE (trashFolder.getChildFile ("files/never-there.T48Preset").exists());

    // Trashing a folder that holds the trash would move the trash into itself.
    const FreedesktopTrash nested (root.getChildFile ("presets/inner/Trash"));
    // The test has made neither presets/inner nor the trash in it, so the refusal must hold even
    // while that trash is only a path.
    EXPECT_FALSE (nested.moveToTrash (root.getChildFile ("presets")));
    EXPECT_TRUE (root.getChildFile ("presets").isDirectory());
}

//==============================================================================
// Items on another file system than the home trash's: each test runs again in a child
// process, with a tmpfs standing in for a second drive.
namespace
{
// Uses stat, which follows links, so a link reports the device of its target.
dev_t deviceOf (const juce::File& file)
{
    struct stat info = {};
    EXPECT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0) << file.getFullPathName();
    return info.st_dev;
}

// Uses lstat, so a link reports itself. With stat, a link to a folder would pass the checks for a
// real folder.
struct stat linkInfoOf (const juce::File& file)
{
    struct stat info = {};
    EXPECT_EQ (::lstat (file.getFullPathName().toRawUTF8(), &info), 0) << file.getFullPathName();
    return info;
}

// Gives the id as it appears in folder names, such as .Trash-1000 for user 1000. The unsigned
// 64-bit type keeps a large id from turning negative.
juce::String userId()
{
    return juce::String ((juce::uint64)::getuid());
}

juce::StringArray linesOf (const juce::File& file)
{
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    return lines;
}

/** The home folder on the disk, with its trash redirected into it (not yet made). */
struct HomeOnTheDisk
{
    HomeOnTheDisk() { folder.createDirectory(); }
    ~HomeOnTheDisk() { folder.deleteRecursively(); }

    // The initialisers run in this order, before the constructor's body: the path, the trash
    // inside it, then the redirect. The body makes the home folder alone.
    juce::File folder = juce::File::createTempFile ("home");
    juce::File trash = folder.getChildFile (".local/share/Trash");
    PlatformFolders::ScopedRoot redirect{ PlatformFolders::Root::trash, trash };
};
} // namespace

TEST (FreedesktopTrashOtherDrive, ItemsGoToTheTrashAtTheTopOfTheirDriveAndComeBack)
{
    const auto drive = TmpfsRerun::mountedFolder();

    // The first run has to return here, since everything below relies on the mount.
    if (drive == juce::File())
        return TmpfsRerun::runCurrentTest();

    HomeOnTheDisk home;
    // If both were on one device, the home trash would be the right place and the checks below
    // would mean nothing.
    ASSERT_NE (deviceOf (drive), deviceOf (home.folder));

    // The documents live on the second drive, reached through a link in the home folder.
    const auto documents = drive.getChildFile ("Documents");
    const auto presets = documents.getChildFile ("Vornholt/T48 Oskev/Presets");
    // The zero bytes and the 0xff would be cut off or changed by anything that treats the preset
    // as text. The array has no terminator, so sizeof is exactly its 9 bytes.
    const char binary[] = { 'V', 'C', '2', '!', 0, 1, (char) 0xff, 0, 'x' };
    ASSERT_TRUE (presets.getChildFile ("Solo.T48Preset").create().wasOk());
    ASSERT_TRUE (presets.getChildFile ("Solo.T48Preset").replaceWithData (binary, sizeof (binary)));
    const auto liveSet = presets.getChildFile (juce::String::fromUTF8 ("Live Set \xc3\xa4"));
    ASSERT_TRUE (liveSet.createDirectory().wasOk());
    ASSERT_TRUE (liveSet.getChildFile ("Pad.T48Preset").replaceWithText ("pad bytes"));
    ASSERT_TRUE (liveSet.getChildFile ("Bass.T48Preset").replaceWithText ("bass bytes"));
    ASSERT_TRUE (documents.createSymbolicLink (home.folder.getChildFile ("Documents"), false));
    const auto before = TrashRestore::describeFolder (documents);

    const auto viaLink = home.folder.getChildFile ("Documents/Vornholt/T48 Oskev/Presets");
    // Both items are named by their path through the home folder, although they are stored on the
    // drive. Choosing the trash by the path as written would pick the wrong one.
    ASSERT_TRUE (PlatformShell::moveToTrash (viaLink.getChildFile ("Solo.T48Preset")));
    ASSERT_TRUE (PlatformShell::moveToTrash (viaLink.getChildFile (liveSet.getFileName())));

    EXPECT_FALSE (presets.getChildFile ("Solo.T48Preset").exists());
    EXPECT_FALSE (liveSet.exists());
    EXPECT_FALSE (home.trash.exists()) << "nothing goes to the home trash, nor is it made";

    const auto trash = drive.getChildFile (".Trash-" + userId());
    const auto trashInfo = linkInfoOf (trash);
    EXPECT_TRUE (S_ISDIR (trashInfo.st_mode));
    // The mask drops the file type and keeps the permissions with the set-id and sticky bits, so
    // the folder must be open to its owner and to nobody else.
    EXPECT_EQ (trashInfo.st_mode & 07777, 0700u);
    EXPECT_EQ (trashInfo.st_uid, ::getuid());

    // Paths relative to the drive's top folder, on the real place rather than the link.
    const auto soloInfo = linesOf (trash.getChildFile ("info/Solo.T48Preset.trashinfo"));
    ASSERT_GE (soloInfo.size(), 3);
    EXPECT_EQ (soloInfo[0], "[Trash Info]");
    EXPECT_EQ (soloInfo[1], "Path=Documents/Vornholt/T48%20Oskev/Presets/Solo.T48Preset");
    EXPECT_TRUE (soloInfo[2].startsWith ("DeletionDate=")) << soloInfo[2];
    EXPECT_EQ (linesOf (trash.getChildFile ("info/" + liveSet.getFileName() + ".trashinfo"))[1],
               "Path=Documents/Vornholt/T48%20Oskev/Presets/Live%20Set%20%C3%A4");

    // The folder is expected first, although the file was trashed first. Joining the lists makes a
    // mismatch readable in the output.
    EXPECT_EQ (TrashRestore::restoreAll (trash, drive).joinIntoString ("\n"),
               juce::StringArray (liveSet.getFullPathName(),
                                  presets.getChildFile ("Solo.T48Preset").getFullPathName())
                   .joinIntoString ("\n"));
    EXPECT_EQ (TrashRestore::describeFolder (documents), before);
    // After the restore only the two empty folders remain: no item and no stale record.
    EXPECT_EQ (TrashRestore::describeFolder (trash), "files/\ninfo/");
}

TEST (FreedesktopTrashOtherDrive, TheSharedTrashOfTheDriveIsUsedOnlyWhenItIsSafe)
{
    const auto drive = TmpfsRerun::mountedFolder();

    if (drive == juce::File())
        return TmpfsRerun::runCurrentTest();

    HomeOnTheDisk home;
    const auto shared = drive.getChildFile (".Trash");
    const auto own = drive.getChildFile (".Trash-" + userId());
    const auto elsewhere = drive.getChildFile ("elsewhere");
    const auto someoneElse = (uid_t) 4242;

    // mkdir applies the umask, so chmod sets the bits again: with a umask of 022, a requested 0777
    // would come out as 0755. A failed ASSERT leaves only this lambda, not the test.
    const auto makeFolder = [] (const juce::File& dir, mode_t mode)
    {
        ASSERT_EQ (::mkdir (dir.getFullPathName().toRawUTF8(), mode), 0);
        ASSERT_EQ (::chmod (dir.getFullPathName().toRawUTF8(), mode), 0);
    };
    // Only root, outside a user namespace, can give a folder to another user.
    const auto giveAway = [someoneElse] (const juce::File& dir)
    { return ::chown (dir.getFullPathName().toRawUTF8(), someoneElse, (gid_t) -1) == 0; };

    // The cases follow the order of choice: the user's folder inside .Trash, then .Trash-<uid>,
    // then refusal. Each starts from an emptied drive and spoils one thing.
    const struct
    {
        const char* situation;
        std::function<bool()> prepare; // false: the machine cannot set it up
        juce::File expectedTrash;      // empty: no trash takes the item
    } cases[] = {
        { "a shared trash with the sticky bit",
          [&]
          {
              makeFolder (shared, 01777);
              return true;
          },
          shared.getChildFile (userId()) },
        { "a shared trash without the sticky bit",
          [&]
          {
              makeFolder (shared, 0777);
              return true;
          },
          own },
        { "a link in place of the shared trash",
          [&]
          {
              // The target has the sticky bit and would do as a shared trash, so being a link is
              // the only reason left to pass it over.
              makeFolder (elsewhere, 01777);
              return elsewhere.createSymbolicLink (shared, false);
          },
          own },
        { "a file in place of the shared trash", [&] { return shared.replaceWithText ("x"); }, own },
        { "our folder in the shared trash belongs to someone else",
          [&]
          {
              makeFolder (shared, 01777);
              // Made with the right mode, so that only the owner is wrong once it is given away.
              makeFolder (shared.getChildFile (userId()), 0700);
              return giveAway (shared.getChildFile (userId()));
          },
          own },
        { "a link planted as our own trash",
          [&]
          {
              // Nothing comes after the user's own trash on the drive, so the move has to fail
              // here instead of following the link.
              makeFolder (elsewhere, 0777);
              return elsewhere.createSymbolicLink (own, false);
          },
          {} },
        { "our own trash belongs to someone else",
          [&]
          {
              makeFolder (own, 0700);
              return giveAway (own);
          },
          {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.situation);

        // Clears what the last case left, dot folders included, since hidden files are not
        // filtered out. Links are removed as links, without touching what they point to.
        for (const auto& entry : drive.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                       juce::File::FollowSymlinks::no))
            entry.deleteRecursively (false);

        // A case that cannot be prepared, such as a chown without the rights for it, is named in
        // the output and skipped, not failed.
        if (!c.prepare())
        {
            std::printf ("  not set up here: %s\n", c.situation);
            continue;
        }

        const auto preset = drive.getChildFile ("Presets/Pad.T48Preset");
        ASSERT_TRUE (preset.create().wasOk());
        ASSERT_TRUE (preset.replaceWithText ("pad bytes"));

        if (c.expectedTrash == juce::File())
        {
            EXPECT_FALSE (PlatformShell::moveToTrash (preset));
            EXPECT_EQ (preset.loadFileAsString(), "pad bytes");
            // With the planted link, this is where a followed link would have put the item.
            EXPECT_EQ (TrashRestore::describeFolder (elsewhere), "");
            EXPECT_FALSE (home.trash.exists());
            continue;
        }

        ASSERT_TRUE (PlatformShell::moveToTrash (preset));
        EXPECT_FALSE (preset.exists());
        EXPECT_EQ (linkInfoOf (c.expectedTrash).st_mode & 07777, 0700u);
        // The path is relative to the top of the drive for both kinds of trash, even for
        // .Trash/<uid>, which lies one level deeper.
        EXPECT_EQ (linesOf (c.expectedTrash.getChildFile ("info/Pad.T48Preset.trashinfo"))[1],
                   "Path=Presets/Pad.T48Preset");
        EXPECT_EQ (TrashRestore::restoreAll (c.expectedTrash, drive).joinIntoString ("\n"),
                   preset.getFullPathName());
        EXPECT_EQ (preset.loadFileAsString(), "pad bytes");
    }
}

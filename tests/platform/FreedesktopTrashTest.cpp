#include "platform/FreedesktopTrash.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformShell.h"

#include <gtest/gtest.h>

namespace
{
class FreedesktopTrashTest : public ::testing::Test
{
protected:
    FreedesktopTrashTest()
        : root (juce::File::createTempFile ("trash-test"))
        , trashFolder (root.getChildFile ("data/Trash"))
        , redirect (PlatformFolders::Root::trash, trashFolder)
    {
        root.getChildFile ("presets").createDirectory();
    }

    ~FreedesktopTrashTest() override { root.deleteRecursively(); }

    juce::File makeFile (const juce::String& relativePath, const juce::String& content = "x") const
    {
        auto file = root.getChildFile ("presets").getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (content));
        return file;
    }

    juce::String infoPathOf (const juce::String& trashedName) const
    {
        juce::StringArray lines;
        lines.addLines (trashFolder.getChildFile ("info/" + trashedName + ".trashinfo").loadFileAsString());
        return lines.size() >= 2 && lines[0] == "[Trash Info]" ? lines[1] : juce::String ("<no info>");
    }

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

    EXPECT_EQ (infoPathOf ("Mix Bus.T48Preset"), "Path=" + preset.getFullPathName().replace (" ", "%20"));
    EXPECT_EQ (infoPathOf ("Old Folder"), "Path=" + folder.getFullPathName().replace (" ", "%20"));

    juce::StringArray lines;
    lines.addLines (trashFolder.getChildFile ("info/Old Folder.trashinfo").loadFileAsString());
    ASSERT_GE (lines.size(), 3);
    EXPECT_TRUE (lines[2].startsWith ("DeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT")))
        << lines[2];
    EXPECT_EQ (lines[2].length(), juce::String ("DeletionDate=2024-01-31T12:34:56").length());
}

TEST_F (FreedesktopTrashTest, ClashingNamesGetNumberedAndNothingIsReplaced)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (PlatformShell::moveToTrash (makeFile ("Same.T48Preset", "copy " + juce::String (i))));

    EXPECT_EQ (trashFolder.getChildFile ("files/Same.T48Preset").loadFileAsString(), "copy 0");
    EXPECT_EQ (trashFolder.getChildFile ("files/Same.2.T48Preset").loadFileAsString(), "copy 1");
    EXPECT_EQ (trashFolder.getChildFile ("files/Same.3.T48Preset").loadFileAsString(), "copy 2");
    EXPECT_TRUE (trashFolder.getChildFile ("info/Same.3.T48Preset.trashinfo").existsAsFile());

    // A stray info file without its item still reserves the name.
    trashFolder.getChildFile ("info/Lone.T48Preset.trashinfo").replaceWithText ("[Trash Info]\n");
    ASSERT_TRUE (PlatformShell::moveToTrash (makeFile ("Lone.T48Preset")));
    EXPECT_TRUE (trashFolder.getChildFile ("files/Lone.2.T48Preset").existsAsFile());
}

TEST_F (FreedesktopTrashTest, UnusualNamesArePercentEncodedInTheInfo)
{
    const auto file = makeFile (juce::String::fromUTF8 ("Drums & B\xc3\xa4ss #1%.T48Preset"));
    ASSERT_TRUE (PlatformShell::moveToTrash (file));

    const auto expected =
        file.getParentDirectory().getFullPathName() + "/Drums%20%26%20B%C3%A4ss%20%231%25.T48Preset";
    EXPECT_EQ (infoPathOf (file.getFileName()), "Path=" + expected);
}

TEST_F (FreedesktopTrashTest, MissingItemsAndTheTrashItselfStayPut)
{
    EXPECT_FALSE (PlatformShell::moveToTrash (root.getChildFile ("presets/never-there.T48Preset")));
    EXPECT_FALSE (trashFolder.getChildFile ("files/never-there.T48Preset").exists());

    // Trashing a folder that holds the trash would move the trash into itself.
    const FreedesktopTrash nested (root.getChildFile ("presets/inner/Trash"));
    EXPECT_FALSE (nested.moveToTrash (root.getChildFile ("presets")));
    EXPECT_TRUE (root.getChildFile ("presets").isDirectory());
}

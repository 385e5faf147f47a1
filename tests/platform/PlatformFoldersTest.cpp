/*
 * Compares the folder getters with the user's home, then checks that a ScopedRoot replaces a root
 * only while it lives. The order is the point: defaults first, redirected paths inside a block,
 * and defaults again after it.
 */
#include "platform/PlatformFolders.h"

#include <gtest/gtest.h>

TEST (PlatformFolders, DefaultRootsAreTheUsersXdgFoldersAndTestsRedirectThem)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // CTest gives every test a private home inside the build tree.
    EXPECT_EQ (PlatformFolders::getDocumentsFolder(),
               juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    EXPECT_NE (PlatformFolders::getDocumentsFolder(), juce::File ("/opt"));
    EXPECT_EQ (PlatformFolders::getApplicationDataFolder(), home.getChildFile (".config"));
    EXPECT_TRUE (PlatformFolders::getTrashFolder().isAChildOf (home));
    EXPECT_EQ (PlatformFolders::getTrashFolder().getFileName(), "Trash");
    EXPECT_EQ (PlatformFolders::getSettingsFolder(), home.getChildFile (".config/Vornholt/T48 Oskev"));

    // Used as a path prefix only; the checks compare paths, so none of these folders has to exist.
    const auto elsewhere = juce::File::createTempFile ("roots");
    {
        const PlatformFolders::ScopedRoot documents (PlatformFolders::Root::documents,
                                                     elsewhere.getChildFile ("docs"));
        const PlatformFolders::ScopedRoot config (PlatformFolders::Root::applicationData,
                                                  elsewhere.getChildFile ("cfg"));
        const PlatformFolders::ScopedRoot trash (PlatformFolders::Root::trash,
                                                 elsewhere.getChildFile ("bin"));

        EXPECT_EQ (PlatformFolders::getDocumentsFolder(), elsewhere.getChildFile ("docs"));
        // The settings folder has no redirect of its own here: it follows the application data
        // root, so "cfg" takes the place of ".config" in front of the same subfolders.
        EXPECT_EQ (PlatformFolders::getSettingsFolder(), elsewhere.getChildFile ("cfg/Vornholt/T48 Oskev"));
        EXPECT_EQ (PlatformFolders::getTrashFolder(), elsewhere.getChildFile ("bin"));
    }

    // Fails if the end of the block left a redirect in place, which would also leak into later
    // tests in this process.
    EXPECT_EQ (PlatformFolders::getApplicationDataFolder(), home.getChildFile (".config"));
    EXPECT_EQ (PlatformFolders::getTrashFolder().getFileName(), "Trash");
}

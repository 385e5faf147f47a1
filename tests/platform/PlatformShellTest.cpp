#include "platform/PlatformShell.h"
#include "tests/support/StandInOpener.h"

#include <gtest/gtest.h>

namespace
{
// What the default application would have been given, through a stand-in xdg-open.
class PlatformShellTest : public ::testing::Test
{
protected:
    PlatformShellTest() { root.createDirectory(); }
    ~PlatformShellTest() override { root.deleteRecursively(); }

    juce::StringArray waitForOpenedArguments() const { return opener.waitForOpening (5000); }

    StandInOpener opener;
    juce::File root = juce::File::createTempFile ("shell-test");
};
} // namespace

TEST_F (PlatformShellTest, OpenerGetsTheExactPathAsItsOneArgument)
{
    for (const auto* name :
         { "EN User Guide.pdf", "it's \"quoted\" $(touch pwned); `x` & y.pdf", "-dash.pdf" })
    {
        const auto file = root.getChildFile (name);
        file.replaceWithText ("%PDF-1.4");

        ASSERT_TRUE (PlatformShell::openInDefaultApp (file));
        EXPECT_EQ (waitForOpenedArguments(), juce::StringArray ("1", file.getFullPathName())) << name;
    }

    EXPECT_FALSE (root.getChildFile ("pwned").exists());

    const auto folder = root.getChildFile ("Presets Folder");
    folder.createDirectory();
    ASSERT_TRUE (PlatformShell::openInDefaultApp (folder));
    EXPECT_EQ (waitForOpenedArguments(), juce::StringArray ("1", folder.getFullPathName()));
}

TEST_F (PlatformShellTest, AnExecutableFileIsShownNeverRun)
{
    const auto marker = root.getChildFile ("ran.txt");
    const auto script = root.getChildFile ("guide.pdf");
    script.replaceWithText ("#!/bin/sh\ntouch '" + marker.getFullPathName() + "'\n", false, false, "\n");
    script.setExecutePermission (true);

    ASSERT_TRUE (PlatformShell::openInDefaultApp (script));
    EXPECT_EQ (waitForOpenedArguments(), juce::StringArray ("1", script.getFullPathName()));
    juce::Thread::sleep (100);
    EXPECT_FALSE (marker.exists());
}

TEST_F (PlatformShellTest, OnlyWebAddressesAreOpenedAsPages)
{
    const juce::URL page ("https://vornholt.example/t48/quick-guide?lang=en&v=1");
    ASSERT_TRUE (PlatformShell::openInDefaultApp (page));
    EXPECT_EQ (waitForOpenedArguments(),
               juce::StringArray ("1", "https://vornholt.example/t48/quick-guide?lang=en&v=1"));

    for (const auto* address : { "file:///etc/passwd", "javascript:alert(1)", "--help" })
        EXPECT_FALSE (PlatformShell::openInDefaultApp (juce::URL (address))) << address;

    EXPECT_FALSE (opener.openedAnything());
}

TEST (PlatformShellFiles, ExistenceFolderAndHiddenTests)
{
    const auto root = juce::File::createTempFile ("attributes");
    root.getChildFile ("folder").createDirectory();
    root.getChildFile (".hidden").replaceWithText ("x");
    root.getChildFile ("plain.T48Preset").replaceWithText ("x");

    EXPECT_TRUE (PlatformShell::exists (root.getChildFile ("folder")));
    EXPECT_TRUE (PlatformShell::exists (root.getChildFile ("plain.T48Preset")));
    EXPECT_FALSE (PlatformShell::exists (root.getChildFile ("missing")));
    EXPECT_FALSE (PlatformShell::exists (juce::File()));

    EXPECT_TRUE (PlatformShell::isDirectory (root.getChildFile ("folder")));
    EXPECT_FALSE (PlatformShell::isDirectory (root.getChildFile ("plain.T48Preset")));

    EXPECT_TRUE (PlatformShell::isHidden (root.getChildFile (".hidden")));
    EXPECT_FALSE (PlatformShell::isHidden (root.getChildFile ("plain.T48Preset")));
    EXPECT_FALSE (PlatformShell::isHidden (root.getChildFile ("folder")));

    // Read-only by its bits, also for root (CI), whose access() check says "writable".
    const auto locked = root.getChildFile ("locked.T48Preset");
    locked.replaceWithText ("x");
    locked.setReadOnly (true);
    EXPECT_TRUE (PlatformShell::isReadOnly (locked));
    EXPECT_FALSE (PlatformShell::isReadOnly (root.getChildFile ("plain.T48Preset")));
    EXPECT_FALSE (PlatformShell::isReadOnly (root.getChildFile ("missing")));
    EXPECT_FALSE (PlatformShell::isReadOnly (root.getChildFile ("folder")));
    locked.setReadOnly (false);

    root.deleteRecursively();
}

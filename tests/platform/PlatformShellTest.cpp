#include "platform/PlatformShell.h"
#include "tests/support/StandInOpener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
// Children of this process that have ended and were never reaped, from /proc: "pid (name)".
juce::StringArray zombieChildren()
{
    juce::StringArray zombies;
    const auto self = juce::String ((int) getpid());

    for (const auto& entry : std::filesystem::directory_iterator ("/proc"))
    {
        std::ifstream in (entry.path() / "stat");
        std::string line;

        // Passes over entries of /proc that are not processes, and processes that ended after the
        // folder was listed.
        if (!std::getline (in, line))
            continue;

        // "pid (name) state ppid ...": the name may itself hold blanks and brackets.
        const auto stat = juce::String (line);
        // Cutting at the last bracket keeps odd names from shifting the fields: "42 (a) b) Z 7"
        // leaves "Z 7", so the state is field 0 and the parent's id field 1.
        const auto fields =
            juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), false);

        if (fields.size() > 1 && fields[0] == "Z" && fields[1] == self)
            zombies.add (stat.upToLastOccurrenceOf (")", true, false));
    }

    return zombies;
}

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
    // These names would be split, expanded or run if the path went through a shell command line.
    // The expected "1" is the number of arguments, so a path split at its blanks fails on the
    // count as well.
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
    // The line ending is given because the default is a carriage return and line feed. With a
    // carriage return after /bin/sh the script could not start, and the marker would be missing
    // for the wrong reason.
    script.replaceWithText ("#!/bin/sh\ntouch '" + marker.getFullPathName() + "'\n", false, false, "\n");
    script.setExecutePermission (true);

    ASSERT_TRUE (PlatformShell::openInDefaultApp (script));
    EXPECT_EQ (waitForOpenedArguments(), juce::StringArray ("1", script.getFullPathName()));
    // A script that was run by mistake needs a moment to leave its marker; checking at once could
    // miss it.
    juce::Thread::sleep (100);
    EXPECT_FALSE (marker.exists());
}

TEST_F (PlatformShellTest, OnlyWebAddressesAreOpenedAsPages)
{
    const juce::URL page ("https://vornholt.example/t48/quick-guide?lang=en&v=1");
    ASSERT_TRUE (PlatformShell::openInDefaultApp (page));
    // The address must arrive whole, with the & of its query, which a shell would take as the end
    // of a command.
    EXPECT_EQ (waitForOpenedArguments(),
               juce::StringArray ("1", "https://vornholt.example/t48/quick-guide?lang=en&v=1"));

    // A local file, a script and something that looks like an option: each must be refused before
    // an opener starts.
    for (const auto* address : { "file:///etc/passwd", "javascript:alert(1)", "--help" })
        EXPECT_FALSE (PlatformShell::openInDefaultApp (juce::URL (address))) << address;

    EXPECT_FALSE (opener.openedAnything());
}

TEST_F (PlatformShellTest, OpenedApplicationsLeaveNoZombieChildren)
{
    const auto guide = root.getChildFile ("guide.pdf");
    guide.replaceWithText ("%PDF-1.4");
    const juce::URL page ("https://vornholt.example/");

    // Three rounds of a file, a folder and a page make nine children. The size of 2 stands for the
    // count and the single argument.
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE (PlatformShell::openInDefaultApp (guide));
        EXPECT_EQ (waitForOpenedArguments().size(), 2);
        ASSERT_TRUE (PlatformShell::openInDefaultApp (root));
        EXPECT_EQ (waitForOpenedArguments().size(), 2);
        ASSERT_TRUE (PlatformShell::openInDefaultApp (page));
        EXPECT_EQ (waitForOpenedArguments().size(), 2);
    }

    // The stand-in ends just after its record appears; an unreaped one shows up as a zombie.
    juce::StringArray zombies;

    // Stops at the first zombie. A run that finds none goes through all 50 rounds of 10 ms,
    // because only the full wait shows that none appears.
    for (int waited = 0; waited < 500 && zombies.isEmpty(); waited += 10)
    {
        juce::Thread::sleep (10);
        zombies = zombieChildren();
    }

    EXPECT_EQ (zombies.joinIntoString (", "), "");
}

TEST_F (PlatformShellTest, WithoutAnOpenerNothingStartsAndNothingIsLeft)
{
    const auto previousPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    const auto empty = root.getChildFile ("no-opener");
    empty.createDirectory();
    // With an empty folder as the whole PATH, no opener can be found by name.
    setenv ("PATH", empty.getFullPathName().toRawUTF8(), 1);

    const auto guide = root.getChildFile ("guide.pdf");
    guide.replaceWithText ("%PDF-1.4");
    const auto started = PlatformShell::openInDefaultApp (guide);
    // Restored before the checks, so that the rest of this process gets its PATH back whatever
    // they find.
    setenv ("PATH", previousPath.toRawUTF8(), 1);

    EXPECT_FALSE (started);
    // A failed start must not leave a child behind either.
    EXPECT_EQ (zombieChildren().joinIntoString (", "), "");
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
    // A missing file counts as not read-only, so a caller has to ask exists() to tell it from a
    // writable one.
    EXPECT_FALSE (PlatformShell::isReadOnly (root.getChildFile ("missing")));
    EXPECT_FALSE (PlatformShell::isReadOnly (root.getChildFile ("folder")));
    locked.setReadOnly (false);

    root.deleteRecursively();
}

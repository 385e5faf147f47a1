#pragma once

#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <unistd.h>

/** Runs the current test again in a child process that has a file system of its own: a tmpfs
    mounted at a fresh folder in a private mount namespace (a user namespace too, where this
    process may not mount). The mount exists only in the child's namespace, so it is gone with
    the child, whatever happens to it, and no other process ever sees it.

        TEST (Suite, Name)
        {
            const auto tmpfs = TmpfsRerun::mountedFolder();
            if (tmpfs == juce::File())
                return TmpfsRerun::runCurrentTest();
            ... the test, in the child, with the tmpfs at tmpfs ...
        }

    Where the machine allows no mount namespace the test is skipped, but it fails under CI
    (the CI variable set), where it must run. */
namespace TmpfsRerun
{
inline const char* const variable = "T48_TMPFS_MOUNT";

/** In the child: the folder the tmpfs is mounted at. Elsewhere an empty File. */
inline juce::File mountedFolder()
{
    const auto path = juce::SystemStats::getEnvironmentVariable (variable, {});
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

/** The unshare options that let a child mount a tmpfs here; empty when none does. */
inline juce::StringArray findUnshareOptions (const juce::File& mountPoint)
{
    juce::Array<juce::StringArray> candidates;

    if (::geteuid() == 0)
        candidates.add ({ "--mount" });

    candidates.add ({ "--user", "--map-root-user", "--mount" });

    for (const auto& options : candidates)
    {
        juce::StringArray probe{ "unshare" };
        probe.addArray (options);
        probe.addArray ({ "/bin/sh", "-c", "mount -t tmpfs t48probe \"$0\"", mountPoint.getFullPathName() });

        if (ChildProgram::run (probe, 10000).exitCode == 0)
            return options;
    }

    return {};
}

inline void runCurrentTest (int timeoutMs = 120000)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto name = juce::String (test->test_suite_name()) + "." + test->name();

    const auto mountPoint = juce::File::createTempFile ("tmpfs");
    ASSERT_TRUE (mountPoint.createDirectory().wasOk());
    const auto options = findUnshareOptions (mountPoint);

    if (options.isEmpty())
    {
        mountPoint.deleteRecursively();
        const auto ci = juce::SystemStats::getEnvironmentVariable ("CI", {});

        if (ci.isNotEmpty() && ci != "0" && ci != "false")
            FAIL() << "no mount namespace can be had here, for root or through a user namespace";

        GTEST_SKIP() << "no mount namespace can be had here, for root or through a user namespace";
    }

    juce::StringArray command{ "unshare" };
    command.addArray (options);
    command.addArray ({ "/bin/sh", "-c",
                        "mount -t tmpfs t48tmpfs \"$0\" || exit 125\n"
                        "T48_TMPFS_MOUNT=\"$0\" exec \"$@\"",
                        mountPoint.getFullPathName(),
                        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                        "--gtest_filter=" + name });

    const auto run = ChildProgram::run (command, timeoutMs);
    mountPoint.deleteRecursively();

    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("[  PASSED  ] 1 test.")) << run.output;
}
} // namespace TmpfsRerun

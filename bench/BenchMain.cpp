#include "platform/PlatformFolders.h"

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    // A processor makes its Default preset as soon as it is built: benchmarks keep it, and
    // every other file, in a temporary folder instead of the user's documents.
    const juce::TemporaryFile folders;
    const auto base = folders.getFile();
    const PlatformFolders::ScopedRoot documents (PlatformFolders::Root::documents,
                                                 base.getChildFile ("Documents"));
    const PlatformFolders::ScopedRoot config (PlatformFolders::Root::applicationData,
                                              base.getChildFile ("config"));
    const PlatformFolders::ScopedRoot trash (PlatformFolders::Root::trash, base.getChildFile ("Trash"));

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    base.deleteRecursively();
    return 0;
}

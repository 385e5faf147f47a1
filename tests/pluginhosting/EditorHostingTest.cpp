#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
// Runs the editor host on a bundle in its own process, so that the plug-in is unloaded and
// its leak detector has spoken by the time the output is read.
ChildProgram::Result hostEditor (const juce::File& bundle, const juce::File& screenshot)
{
    return ChildProgram::run ({ T48_SCRIPTED_HOST, bundle.getFullPathName(), screenshot.getFullPathName() },
                              120000);
}

juce::File screenshotFolder()
{
    const juce::File folder (T48_TEST_PNG_DIR);
    folder.createDirectory();
    return folder;
}
} // namespace

TEST (EditorHosting, EachBuiltFormatOpensResizesAndClosesItsEditorWithoutLeaks)
{
    struct Case
    {
        const char* format;
        juce::File bundle;
        bool hostLearnsTheConstrainedSize;
    };

    // JUCE's VST3 hosting asks the view for its size constraint as the host resizes; its LV2
    // hosting resizes the view without asking, and the plug-in's LV2 wrapper does not report
    // the constrained size back.
    // The suite hosts the Release bundles; scripts/test.sh hosts a Debug build as well, whose
    // leak detector and assertions report on stderr (T48_LEAK_DETECTOR says it is live).
    const auto bundle = [] (const char* variable, const char* builtIn)
    {
        const auto path = juce::SystemStats::getEnvironmentVariable (variable, {});
        return juce::File (path.isNotEmpty() ? path : juce::String (builtIn));
    };
    const bool detectorLive = juce::SystemStats::getEnvironmentVariable ("T48_LEAK_DETECTOR", {}) == "1";

    const Case cases[] = { { "VST3", bundle ("T48_HOSTED_VST3", T48_VST3_BUNDLE), true },
                           { "LV2", bundle ("T48_HOSTED_LV2", T48_LV2_BUNDLE), false } };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (c.bundle.exists()) << c.bundle.getFullPathName();
        const auto run = hostEditor (
            c.bundle, screenshotFolder().getChildFile (juce::String ("hosted-") + c.format + ".png"));
        const auto lines = juce::StringArray::fromLines (run.output);

        EXPECT_EQ (run.exitCode, 0) << c.format << "\n" << run.output;
        EXPECT_TRUE (lines.contains (juce::String ("loaded ") + c.format)) << run.output;
        EXPECT_TRUE (lines.contains ("editor 780x577")) << c.format << "\n" << run.output;

        if (c.hostLearnsTheConstrainedSize)
        {
            // 1170 wide keeps 780 / 577: 866 high. Below the limits the view stops at its
            // smallest size (the wrapper's conversion may round the width up by one).
            EXPECT_TRUE (lines.contains ("resized 1170x866")) << c.format << "\n" << run.output;
            EXPECT_TRUE (lines.contains ("smallest 546x404") || lines.contains ("smallest 547x404"))
                << c.format << "\n"
                << run.output;
        }

        EXPECT_TRUE (lines.contains ("closed") && lines.contains ("unloaded")) << c.format << "\n"
                                                                               << run.output;

        // A Debug JUCE announces itself when the plug-in starts.
        if (detectorLive)
        {
            EXPECT_TRUE (run.output.contains ("JUCE v")) << c.format << ": not a Debug build\n" << run.output;
        }

        for (const auto* report : { "Leaked objects", "Dangling pointer", "JUCE Assertion failure" })
            EXPECT_FALSE (run.output.contains (report)) << c.format << "\n" << run.output;
    }
}

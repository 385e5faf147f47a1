#include "editor/PhosphorTheme.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/ComponentRendering.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The built Standalone program, started as a user starts it, on this test's X server and in a
// home folder of its own with no preferences yet: its window must hold the full editor at its
// opening size, and it must close from its close button with a clean exit.

namespace
{
ChildProgram::Result runCommand (const juce::StringArray& arguments)
{
    return ChildProgram::run (arguments, 20000);
}

/** The first visible window with exactly this title, or 0 when none shows up in time. */
juce::int64 waitForWindow (const juce::String& title, juce::ChildProcess& owner, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs && owner.isRunning(); waited += 100)
    {
        const auto found = runCommand ({ "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$" });
        if (found.exitCode == 0 && found.output.trim().isNotEmpty())
            return juce::StringArray::fromLines (found.output.trim())[0].getLargeIntValue();
        juce::Thread::sleep (100);
    }
    return 0;
}

juce::Rectangle<int> geometryOf (juce::int64 window)
{
    const auto run = runCommand ({ "xdotool", "getwindowgeometry", "--shell", juce::String (window) });
    juce::StringPairArray values;
    for (const auto& line : juce::StringArray::fromLines (run.output))
        values.set (line.upToFirstOccurrenceOf ("=", false, false),
                    line.fromFirstOccurrenceOf ("=", false, false));
    return { values["X"].getIntValue(), values["Y"].getIntValue(), values["WIDTH"].getIntValue(),
             values["HEIGHT"].getIntValue() };
}

juce::Image screenshotOf (juce::int64 window, const juce::File& png)
{
    png.deleteFile();
    if (runCommand ({ "import", "-window", juce::String (window), png.getFullPathName() }).exitCode != 0)
        return {};
    return juce::ImageFileFormat::loadFrom (png);
}

/** Kills the program if a failed check leaves it running. */
struct KillOnExit
{
    ~KillOnExit()
    {
        if (process.isRunning())
            process.kill();
    }
    juce::ChildProcess& process;
};
} // namespace

TEST (StandaloneWindow, OpensTheFullEditorAndClosesCleanly)
{
    const juce::File program (T48_STANDALONE_EXECUTABLE);
    ASSERT_TRUE (program.existsAsFile()) << program.getFullPathName();

    const auto home = juce::File::createTempFile ("standalone-home");
    ASSERT_TRUE (home.getChildFile ("Documents").createDirectory());
    struct RemoveHome
    {
        ~RemoveHome() { folder.deleteRecursively(); }
        juce::File folder;
    } removeHome{ home };

    juce::ChildProcess standalone;
    KillOnExit killer{ standalone };
    ASSERT_TRUE (standalone.start (
        juce::StringArray{ "env", "HOME=" + home.getFullPathName(),
                           "XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName(),
                           "XDG_DATA_HOME=" + home.getChildFile (".local/share").getFullPathName(),
                           "XDG_DOCUMENTS_DIR=" + home.getChildFile ("Documents").getFullPathName(),
                           program.getFullPathName() },
        juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));

    const auto window = waitForWindow ("T48 Oskev", standalone, 20000);
    if (window == 0)
        standalone.kill();
    ASSERT_NE (window, 0) << "no window\n" << standalone.readAllProcessOutput();

    // The wrapper's window around the editor: JUCE's own title bar with the Options button, its
    // resizable frame, and the bar it shows for any plug-in with inputs and outputs, whose
    // input it mutes until the user unmutes it ("Audio input is muted to avoid feedback loop").
    // The editor opens at its design size for a stereo layout, 780 x 577.
    constexpr int frame = 4, titleBar = 26, mutedInputBar = 30;
    const juce::Rectangle<int> editor (frame, frame + titleBar + mutedInputBar, 780, 577);
    const auto bounds = geometryOf (window);
    EXPECT_EQ (bounds.getWidth(), editor.getRight() + frame);
    EXPECT_EQ (bounds.getHeight(), editor.getBottom() + frame);

    // The window paints a moment after it shows: wait for the editor's background.
    const PhosphorTheme theme;
    const auto background = theme.getBackgroundColour();
    const auto png = juce::File (T48_TEST_PNG_DIR).getChildFile ("standalone.png");
    png.getParentDirectory().createDirectory();
    const auto backgroundAt = [&] (const juce::Image& image, juce::Point<int> p) {
        return ComponentRendering::coloursClose (ComponentRendering::pixelAt (image, p.x, p.y), background,
                                                 2);
    };

    juce::Image shot;
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        shot = screenshotOf (window, png);
        if (shot.isValid() && backgroundAt (shot, editor.getTopLeft() + juce::Point<int> (2, 2)))
            break;
        juce::Thread::sleep (200);
    }
    ASSERT_TRUE (shot.isValid()) << "no screenshot";
    EXPECT_EQ (shot.getWidth(), bounds.getWidth());
    EXPECT_EQ (shot.getHeight(), bounds.getHeight());

    // The theme's background in the editor's margins, the wrapper's colours outside it.
    for (const auto corner : { editor.getTopLeft(), editor.getTopRight(), editor.getBottomLeft() })
    {
        const auto inside =
            corner + juce::Point<int> (corner.x > editor.getX() ? -3 : 2, corner.y > editor.getY() ? -3 : 2);
        EXPECT_TRUE (backgroundAt (shot, inside)) << inside.toString();
    }
    EXPECT_FALSE (backgroundAt (shot, { editor.getX() - 2, editor.getCentreY() }));
    EXPECT_FALSE (backgroundAt (shot, { editor.getCentreX(), editor.getY() - mutedInputBar / 2 }));

    // The lit half of the theme toggle, the wordmark and the other texts of the header row.
    const auto lit = [] (juce::Colour c)
    { return c.getRed() > 200 && c.getGreen() > 120 && c.getBlue() < 80; };
    EXPECT_GT (ComponentRendering::countPixels (shot, lit, editor.withHeight (50)), 1000);
    EXPECT_GT (ComponentRendering::countPixels (shot, lit, editor.withTrimmedTop (50)), 2000);

    // Closed as a person closes it: a click on the title bar's close button at its right end.
    const auto closeButton =
        juce::Point<int> (bounds.getWidth() - frame - titleBar / 2, frame + titleBar / 2);
    EXPECT_EQ (runCommand ({ "xdotool", "mousemove", "--window", juce::String (window),
                             juce::String (closeButton.x), juce::String (closeButton.y), "click", "1" })
                   .exitCode,
               0);

    const auto finished = standalone.waitForProcessToFinish (20000);
    if (!finished)
        standalone.kill();
    const auto output = standalone.readAllProcessOutput();
    ASSERT_TRUE (finished) << "still running after a click on its close button\n" << output;
    EXPECT_EQ (standalone.getExitCode(), 0u) << output;

    // It saved its state on the way out, into the home folder it was given.
    EXPECT_TRUE (home.getChildFile (".config/T48 Oskev.settings").existsAsFile());
}

#include "platform/SettingsFile.h"
#include "shared/UntrustedXml.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/HostileInput.h"
#include "theme/PhosphorTheme.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The built Standalone program, started as a user starts it, on this test's X server and in a
// home folder of its own: its window must hold the full editor at its opening size, it must
// close from its close button with a clean exit, and whatever lies at its settings path, it
// must start.

namespace
{
ChildProgram::Result runCommand (const juce::StringArray& arguments)
{
    return ChildProgram::run (arguments, 20000);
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

// The wrapper's window around the editor: JUCE's own title bar with the Options button, its
// resizable frame, and the bar it shows for any plug-in with inputs and outputs, whose input
// it mutes until the user unmutes it ("Audio input is muted to avoid feedback loop").
constexpr int frame = 4, titleBar = 26, mutedInputBar = 30;
// The editor opens at its design size for a stereo layout, 780 x 577.
const juce::Rectangle<int> editor (frame, frame + titleBar + mutedInputBar, 780, 577);

class StandaloneWindowTest : public ::testing::Test
{
protected:
    ~StandaloneWindowTest() override
    {
        if (standalone.isRunning())
            standalone.kill();
        home.deleteRecursively();
    }

    void SetUp() override
    {
        ASSERT_TRUE (program.existsAsFile()) << program.getFullPathName();
        ASSERT_TRUE (home.getChildFile ("Documents").createDirectory());
        ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
    }

    /** Starts the program in the test's home folder; its window, or 0 (the program killed)
        when none shows within the time. */
    juce::int64 start()
    {
        if (!standalone.start (
                juce::StringArray{ "env", "HOME=" + home.getFullPathName(),
                                   "XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName(),
                                   "XDG_DATA_HOME=" + home.getChildFile (".local/share").getFullPathName(),
                                   "XDG_DOCUMENTS_DIR=" + home.getChildFile ("Documents").getFullPathName(),
                                   program.getFullPathName() },
                juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return 0;

        for (int waited = 0; waited < 20000 && standalone.isRunning(); waited += 100)
        {
            const auto found = runCommand ({ "xdotool", "search", "--onlyvisible", "--name", "^T48 Oskev$" });
            if (found.exitCode == 0 && found.output.trim().isNotEmpty())
                return juce::StringArray::fromLines (found.output.trim())[0].getLargeIntValue();
            juce::Thread::sleep (100);
        }

        standalone.kill();
        return 0;
    }

    bool backgroundAt (const juce::Image& image, juce::Point<int> p) const
    {
        return ComponentRendering::coloursClose (ComponentRendering::pixelAt (image, p.x, p.y),
                                                 theme.getBackgroundColour(), 2);
    }

    /** Screenshots of the window until the editor's background shows in it (the window paints
        a moment after it shows); the last one taken. */
    juce::Image waitForTheEditor (juce::int64 window, const juce::File& png) const
    {
        juce::Image shot;
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            shot = screenshotOf (window, png);
            if (shot.isValid() && backgroundAt (shot, editor.getTopLeft() + juce::Point<int> (2, 2)))
                break;
            juce::Thread::sleep (200);
        }
        return shot;
    }

    /** Closes the window as a person closes it, with a click on the close button at the
        right end of its title bar, and expects the program to end cleanly soon after. */
    void closeAndExpectACleanExit (juce::int64 window)
    {
        const auto bounds = geometryOf (window);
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
    }

    const juce::File program{ T48_STANDALONE_EXECUTABLE };
    const juce::File home = juce::File::createTempFile ("standalone-home");
    // Where JUCE's own standalone application kept its settings, with the same options.
    const juce::File settingsFile = home.getChildFile (".config/T48 Oskev.settings");
    const juce::PropertiesFile::Options options;
    const PhosphorTheme theme;
    juce::ChildProcess standalone;
};
} // namespace

TEST_F (StandaloneWindowTest, OpensTheFullEditorAndClosesCleanly)
{
    const auto window = start();
    ASSERT_NE (window, 0) << "no window\n" << standalone.readAllProcessOutput();

    const auto bounds = geometryOf (window);
    EXPECT_EQ (bounds.getWidth(), editor.getRight() + frame);
    EXPECT_EQ (bounds.getHeight(), editor.getBottom() + frame);

    const auto png = juce::File (T48_TEST_PNG_DIR).getChildFile ("standalone.png");
    png.getParentDirectory().createDirectory();
    const auto shot = waitForTheEditor (window, png);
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

    closeAndExpectACleanExit (window);

    // It saved its state on the way out, into the home folder it was given.
    EXPECT_TRUE (settingsFile.existsAsFile());
}

TEST_F (StandaloneWindowTest, TakesUpTheDeviceSetUpAndWindowPlaceOfEarlierRuns)
{
    // A user's file as JUCE's own standalone application wrote it, with a device set-up that
    // names a device this machine lacks (the device manager keeps such a set-up as the user's
    // choice, and writes it back as it closes; one it was never given is written as nothing).
    juce::XmlElement deviceSetUp ("DEVICESETUP");
    deviceSetUp.setAttribute ("deviceType", "ALSA");
    deviceSetUp.setAttribute ("audioOutputDeviceName", "Studio Output");
    deviceSetUp.setAttribute ("audioInputDeviceName", "Studio Input");
    deviceSetUp.setAttribute ("audioDeviceRate", 96000);
    deviceSetUp.setAttribute ("audioDeviceBufferSize", 256);
    {
        juce::PropertiesFile earlier (settingsFile, options);
        earlier.setValue ("audioSetup", &deviceSetUp);
        earlier.setValue ("windowX", 120);
        earlier.setValue ("windowY", 90);
        ASSERT_TRUE (earlier.save());
    }

    // The first run opens where that file says; the user moves the window and closes it.
    const auto png = home.getChildFile ("window.png");
    auto window = start();
    ASSERT_NE (window, 0) << "no window\n" << standalone.readAllProcessOutput();
    waitForTheEditor (window, png);
    EXPECT_EQ (geometryOf (window).getPosition(), juce::Point<int> (120, 90));
    ASSERT_EQ (runCommand ({ "xdotool", "windowmove", juce::String (window), "300", "200" }).exitCode, 0);
    closeAndExpectACleanExit (window);

    // The second run reads what the first wrote.
    window = start();
    ASSERT_NE (window, 0) << "no window\n" << standalone.readAllProcessOutput();
    waitForTheEditor (window, png);
    EXPECT_EQ (geometryOf (window).getPosition(), juce::Point<int> (300, 200));
    closeAndExpectACleanExit (window);

    // Still a file JUCE's own reader takes, holding the set-up both runs were given.
    juce::PropertiesFile after (settingsFile, options);
    const auto kept = after.getXmlValue ("audioSetup");
    ASSERT_NE (kept, nullptr) << after.getValue ("audioSetup");
    EXPECT_TRUE (kept->isEquivalentTo (&deviceSetUp, false)) << kept->toString();
}

namespace
{
class StandaloneHostileSettingsTest : public StandaloneWindowTest,
                                      public ::testing::WithParamInterface<HostileInput::BadFile>
{
};

/** A good file around a device set-up: the text the window hands to JUCE's XML reader. */
juce::MemoryBlock settingsWithDeviceSetUp (const std::string& deviceSetUp)
{
    juce::XmlElement document ("PROPERTIES");
    auto* value = document.createNewChildElement ("VALUE");
    value->setAttribute ("name", "audioSetup");
    value->setAttribute ("val", juce::String::fromUTF8 (deviceSetUp.data(), (int) deviceSetUp.size()));
    const auto text = document.toString();
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

std::vector<HostileInput::BadFile> hostileSettings()
{
    return HostileInput::hostileFiles (
        HostileInput::xmlDocuments ("<PROPERTIES>", "<VALUE name=\"windowX\" val=\"10\"/>", "</PROPERTIES>"),
        [] (const std::string& text) { return juce::MemoryBlock (text.data(), text.size()); });
}

/** The documents that declare entities, as a device set-up inside a file that passes every
    check. Escaped into a value, the others make the whole file untrusted (bytes that are no
    UTF-8, more references than a value may hold), which the cases of whole files cover. */
std::vector<HostileInput::BadFile> hostileDeviceSetUps()
{
    std::vector<HostileInput::BadFile> files;

    for (const auto& document : HostileInput::xmlDocuments ("<DEVICESETUP>", "", "</DEVICESETUP>"))
        if (UntrustedXml::check (document.bytes.data(), document.bytes.size()) ==
            UntrustedXml::Verdict::declaresDocumentType)
            files.push_back ({ document.what,
                               [bytes = settingsWithDeviceSetUp (document.bytes)] (const juce::File& f)
                               { return f.replaceWithData (bytes.getData(), bytes.getSize()); } });

    return files;
}
} // namespace

// Read as the program starts: whatever lies there, it opens its window with the editor,
// closes cleanly, and leaves a good file in its place.
TEST_P (StandaloneHostileSettingsTest, StartsShowsItsWindowAndQuitsCleanly)
{
    ASSERT_TRUE (GetParam().make (settingsFile));

    const auto window = start();
    ASSERT_NE (window, 0) << "no window\n" << standalone.readAllProcessOutput();
    const auto shot = waitForTheEditor (window, home.getChildFile ("window.png"));
    EXPECT_TRUE (backgroundAt (shot, editor.getTopLeft() + juce::Point<int> (2, 2)))
        << "no editor in the window";
    closeAndExpectACleanExit (window);

    const SettingsFile written (settingsFile, options);
    EXPECT_TRUE (written.getValue ("windowX").isNotEmpty()) << "no good file written in its place";
    const auto deviceSetUp = written.getValue ("audioSetup");
    EXPECT_TRUE (deviceSetUp.isEmpty() || UntrustedXml::parse (deviceSetUp) != nullptr) << deviceSetUp;
}

INSTANTIATE_TEST_SUITE_P (SettingsFile, StandaloneHostileSettingsTest,
                          ::testing::ValuesIn (hostileSettings()),
                          [] (const auto& p) { return HostileInput::testNameOf (p.param.what); });
INSTANTIATE_TEST_SUITE_P (DeviceSetUp, StandaloneHostileSettingsTest,
                          ::testing::ValuesIn (hostileDeviceSetUps()),
                          [] (const auto& p) { return HostileInput::testNameOf (p.param.what); });

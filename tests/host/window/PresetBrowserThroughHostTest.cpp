// The preset browser of the built VST3, used through JUCE's plug-in hosting in a real window
// on the X display: the pointer and the keyboard are driven with xdotool, the screen is
// photographed with ImageMagick's import, and the host's saved state is read at the end.
// Everything the plug-in writes lies in a HOME of the test's own.

#include "tests/support/ChildProgram.h"
#include "tests/support/ComponentRendering.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
juce::File builtBundle()
{
    return juce::File (T48_VST3_BUNDLE);
}

// A program run to its end, its output kept; false when it failed or took too long.
bool runProgram (const juce::StringArray& command, juce::String* output = nullptr)
{
    const auto run = ChildProgram::run (command, 20000);

    if (output != nullptr)
        *output = run.output;

    return run.exitCode == 0;
}

bool haveProgram (const juce::String& name)
{
    return runProgram ({ "/bin/sh", "-c", "command -v \"$0\"", name });
}

// Where the browser's controls are in a 780 x 577 window: the browser covers (140, 12,
// 468, 323), its header is 26 high, its bottom row six buttons 78 wide, its list and tree
// rows 19 high from y 31, the list from x 187.
namespace Spot
{
    const juce::Point<int> nameButton{ 341, 25 }, previousArrow{ 251, 25 }, nextArrow{ 431, 25 };
    juce::Point<int> bottomButton (int index)
    {
        return { 179 + 78 * index, 322 };
    }
    juce::Point<int> listRow (int row)
    {
        return { 427, 52 + 19 * row };
    }
    const juce::Point<int> saveAs = bottomButton (2), close = bottomButton (5);
} // namespace Spot

class EditorHost
{
public:
    EditorHost()
    {
        folder.createDirectory();
        home.createDirectory();
    }

    ~EditorHost()
    {
        if (process.isRunning())
        {
            command ("quit");
            process.waitForProcessToFinish (5000);
            process.kill();
        }

        folder.deleteRecursively();
    }

    bool start()
    {
        const juce::StringArray arguments{
            "/usr/bin/env",
            "HOME=" + home.getFullPathName(),
            "XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName(),
            "XDG_DATA_HOME=" + home.getChildFile (".local/share").getFullPathName(),
            "TMPDIR=" + folder.getFullPathName(),
            T48_EDITOR_HOST_EXECUTABLE,
            builtBundle().getFullPathName(),
            folder.getFullPathName()
        };

        if (!process.start (arguments, 0))
            return false;

        if (!waitFor ([this] { return folder.getChildFile ("ready").existsAsFile(); }, 30000))
            return false;

        juce::StringArray numbers;
        numbers.addTokens (folder.getChildFile ("ready").loadFileAsString(), " ", {});
        editor = { numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(),
                   numbers[3].getIntValue() };
        // The first pictures need a moment on the screen.
        pause (800);
        return true;
    }

    void click (juce::Point<int> inEditor)
    {
        const auto at = editor.getPosition() + inEditor;
        EXPECT_TRUE (runProgram (
            { "xdotool", "mousemove", "--sync", juce::String (at.x), juce::String (at.y), "click", "1" }));
        pause (350);
    }

    void type (const juce::String& text)
    {
        EXPECT_TRUE (runProgram ({ "xdotool", "type", "--delay", "40", text }));
        pause (200);
    }

    void key (const juce::String& name)
    {
        EXPECT_TRUE (runProgram ({ "xdotool", "key", name }));
        pause (350);
    }

    /** The editor on the screen, kept as <build>/test-pngs/<name>.png. */
    juce::Image photograph (const juce::String& name)
    {
        const auto file = folder.getChildFile (name + ".png");
        EXPECT_TRUE (
            runProgram ({ "import", "-window", "root", "-crop",
                          juce::String (editor.getWidth()) + "x" + juce::String (editor.getHeight()) + "+" +
                              juce::String (editor.getX()) + "+" + juce::String (editor.getY()),
                          "+repage", file.getFullPathName() }));
        auto image = juce::ImageFileFormat::loadFrom (file);
        ComponentRendering::savePng (image, name);
        return image;
    }

    /** The plug-in's saved state as the host would store it now. */
    std::unique_ptr<juce::XmlElement> state()
    {
        const auto stateFile = folder.getChildFile ("state.xml");
        stateFile.deleteFile();
        command ("state");
        EXPECT_TRUE (waitFor ([&] { return stateFile.existsAsFile(); }, 5000));
        return juce::parseXML (stateFile);
    }

    /** Closes the editor and ends the host; the saved state afterwards. */
    std::unique_ptr<juce::XmlElement> quit()
    {
        const auto stateFile = folder.getChildFile ("state.xml");
        stateFile.deleteFile();
        command ("quit");
        EXPECT_TRUE (process.waitForProcessToFinish (10000));
        EXPECT_EQ (process.getExitCode(), 0u);
        return juce::parseXML (stateFile);
    }

    static juce::String extra (const juce::XmlElement* state, const juce::String& key)
    {
        if (state != nullptr)
            for (auto* child : state->getChildWithTagNameIterator ("EXTRA"))
                if (child->getStringAttribute ("id") == key)
                    return child->getStringAttribute ("value");

        return "-1";
    }

    juce::File presetsRoot() const { return home.getChildFile ("Documents/Vornholt/T48 Oskev/Presets"); }

    static bool waitFor (const std::function<bool()>& condition, int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (!condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            juce::Thread::sleep (20);
        }

        return true;
    }

    static void pause (int milliseconds) { juce::Thread::sleep (milliseconds); }

    juce::Rectangle<int> editor;

private:
    void command (const juce::String& text) { folder.getChildFile ("command").replaceWithText (text); }

    juce::File folder = juce::File::createTempFile ("t48-editor-host");
    juce::File home = folder.getChildFile ("home");
    juce::ChildProcess process;
};

juce::String presetName (const std::unique_ptr<juce::XmlElement>& state)
{
    return EditorHost::extra (state.get(), "vh_t48_presetname");
}

// The current preset's name in the saved state, once the host has worked through the
// clicks and keys sent so far (a busy machine may take a moment); what it is otherwise.
juce::String presetNameSettled (EditorHost& host, const juce::String& expected)
{
    juce::String name;
    EditorHost::waitFor (
        [&]
        {
            name = presetName (host.state());
            return name == expected;
        },
        5000);
    return name;
}
} // namespace

TEST (PresetBrowserThroughHost, SaveLoadAndStepPresetsByClicksAndKeys)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display: run under xvfb-run -a";

    ASSERT_TRUE (haveProgram ("xdotool") && haveProgram ("import")) << "xdotool and ImageMagick are needed";

    EditorHost host;
    ASSERT_TRUE (host.start());
    ASSERT_EQ (host.editor.getWidth(), 780);
    ASSERT_EQ (host.editor.getHeight(), 577);

    // A fresh machine: the Default preset is made and is current.
    EXPECT_TRUE (host.presetsRoot().getChildFile ("Default.T48Preset").existsAsFile());
    EXPECT_EQ (presetNameSettled (host, "Default"), "Default");
    const auto closed = host.photograph ("host-editor-closed");

    // The name button opens the browser over the editor, with its bottom row of buttons.
    const auto litPixelsOfBottomRow = [] (const juce::Image& image)
    {
        return ComponentRendering::countPixels (
            image, [] (juce::Colour c) { return c.getBrightness() > 0.5f; }, { 140, 309, 468, 26 });
    };
    host.click (Spot::nameButton);
    const auto open = host.photograph ("host-browser-open");
    EXPECT_GT (litPixelsOfBottomRow (open), litPixelsOfBottomRow (closed) + 300);

    // Save as: the panel offers "New Preset" selected; typing replaces it, Return saves.
    host.click (Spot::saveAs);
    host.photograph ("host-save-as-panel");
    host.type ("Bright");
    host.key ("Return");
    const auto bright = host.presetsRoot().getChildFile ("Bright.T48Preset");
    EXPECT_TRUE (EditorHost::waitFor ([&] { return bright.existsAsFile(); }, 3000));
    EXPECT_EQ (presetNameSettled (host, "Bright"), "Bright");

    // Opened again at Bright; a click on Default loads it, Down loads the next row.
    host.click (Spot::nameButton);
    host.click (Spot::listRow (0));
    EXPECT_EQ (presetNameSettled (host, "Default"), "Default");
    host.key ("Down");
    EXPECT_EQ (presetNameSettled (host, "Bright"), "Bright");
    host.photograph ("host-browser-bright");

    // Left hands the keys to the tree, Right back to the list's first row, which loads;
    // Return in the list closes the browser.
    host.key ("Left");
    host.key ("Right");
    EXPECT_EQ (presetNameSettled (host, "Default"), "Default");
    host.key ("Down");
    EXPECT_EQ (presetNameSettled (host, "Bright"), "Bright");
    host.key ("Return");
    const auto closedAgain = host.photograph ("host-browser-closed-by-return");
    EXPECT_LT (litPixelsOfBottomRow (closedAgain), litPixelsOfBottomRow (open) - 300);

    // Ctrl+S overwrites the selected preset without asking, from the list too, and closes.
    host.click (Spot::nameButton);
    const auto before = bright.getLastModificationTime();
    EditorHost::pause (1100);
    host.key ("ctrl+s");
    EXPECT_TRUE (EditorHost::waitFor ([&] { return bright.getLastModificationTime() > before; }, 3000));

    // The arrows step with the browser closed, and stop at the ends.
    host.click (Spot::previousArrow);
    EXPECT_EQ (presetNameSettled (host, "Default"), "Default");
    host.click (Spot::previousArrow);
    EXPECT_EQ (presetNameSettled (host, "Default"), "Default");
    host.click (Spot::nextArrow);
    EXPECT_EQ (presetNameSettled (host, "Bright"), "Bright");
    host.photograph ("host-after-steps");

    // The host's saved state after the editor has closed carries the preset and the size.
    const auto saved = host.quit();
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (presetName (saved), "Bright");
    EXPECT_EQ (EditorHost::extra (saved.get(), "vh_t48_wwidth"), "780");
    EXPECT_EQ (EditorHost::extra (saved.get(), "vh_t48_wheight"), "577");
}

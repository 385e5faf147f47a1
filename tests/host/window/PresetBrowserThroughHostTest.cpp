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

// What the photographs show there: the bottom row of buttons and the Save as button in it,
// the save-as panel, the list's rows, the modified marker over the name button's corner, and
// the middle of the name's text, clear of the marker.
namespace Area
{
    const juce::Rectangle<int> bottomRow{ 140, 309, 468, 26 }, saveAsButton{ 300, 312, 70, 20 },
        saveAsPanel{ 186, 108, 374, 128 }, marker{ 259, 9, 12, 12 }, nameText{ 291, 17, 100, 16 };
    juce::Rectangle<int> listRow (int row)
    {
        return { 328, 43 + 19 * row, 280, 19 };
    }
} // namespace Area

int litPixels (const juce::Image& image, juce::Rectangle<int> area = {})
{
    return ComponentRendering::countPixels (
        image, [] (juce::Colour c) { return c.getBrightness() > 0.5f; }, area);
}

// How much light the area gives: its pixels' brightness added up, so that a dim fill (a
// selected row, a button under the pointer) counts as well as bright lines and text.
float light (const juce::Image& image, juce::Rectangle<int> area)
{
    float sum = 0.0f;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt (x, y).getBrightness();

    return sum;
}

bool samePixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area = {})
{
    return a.isValid() && b.isValid() && ComponentRendering::countPixelsDiffering (a, b, area) == 0;
}

// How long anything the test waits for may take on a busy machine before it counts as never.
constexpr int patienceMs = 30000;

/** The editor host, driven as a person drives it. Clicks and keys reach the editor in the
    order they are sent (the X server queues them for the plug-in's window, and the editor
    handles each in turn), so they are sent at once; the test waits only for what it checks
    next: a picture on the screen, a file written, or the saved state the host reports. */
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

    /** Starts the host and waits until the editor is on the screen, drawn whole. */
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

        if (!waitFor ([this] { return folder.getChildFile ("ready").existsAsFile(); }, patienceMs))
            return false;

        juce::StringArray numbers;
        numbers.addTokens (folder.getChildFile ("ready").loadFileAsString(), " ", {});
        editor = { numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(),
                   numbers[3].getIntValue() };

        // The window is shown before the editor has painted into it: drawn whole means lit,
        // and the same in two photographs in a row.
        juce::Image previous;
        return waitFor (
            [&]
            {
                const auto image = screen();
                const auto drawn = samePixels (image, previous) && litPixels (image) > 20000;
                previous = image;
                return drawn;
            },
            patienceMs);
    }

    void click (juce::Point<int> inEditor) { moveTo (inEditor, { "click", "1" }); }

    /** Moves the pointer to a spot of the editor and does there what follows on xdotool's
        command line (a click). No --sync: it waits for the pointer to leave where it was,
        15 s when it is on the spot already, and the X server moves the pointer before
        anything that follows all the same. */
    void moveTo (juce::Point<int> inEditor, const juce::StringArray& then = {})
    {
        const auto at = editor.getPosition() + inEditor;
        juce::StringArray command{ "xdotool", "mousemove", juce::String (at.x), juce::String (at.y) };
        command.addArray (then);
        EXPECT_TRUE (runProgram (command));
    }

    void type (const juce::String& text)
    {
        EXPECT_TRUE (runProgram ({ "xdotool", "type", "--delay", "40", text }));
    }

    void key (const juce::String& name) { EXPECT_TRUE (runProgram ({ "xdotool", "key", name })); }

    /** The editor on the screen now. */
    juce::Image screen()
    {
        const auto file = folder.getChildFile ("screen.png");
        file.deleteFile();
        EXPECT_TRUE (
            runProgram ({ "import", "-window", "root", "-crop",
                          juce::String (editor.getWidth()) + "x" + juce::String (editor.getHeight()) + "+" +
                              juce::String (editor.getX()) + "+" + juce::String (editor.getY()),
                          "+repage", file.getFullPathName() }));
        return juce::ImageFileFormat::loadFrom (file);
    }

    /** The editor photographed until the picture shows what the test waits for, since the
        editor repaints in its own time after a click or a key. The last picture when it never
        does, and the test fails. */
    juce::Image waitForScreen (const juce::String& what,
                               const std::function<bool (const juce::Image&)>& shows)
    {
        juce::Image image;
        EXPECT_TRUE (waitFor (
            [&]
            {
                image = screen();
                return image.isValid() && shows (image);
            },
            patienceMs))
            << "the screen never showed " << what;
        return image;
    }

    /** As waitForScreen, and the picture kept as <build>/test-pngs/<name>.png. */
    juce::Image photograph (const juce::String& name, const std::function<bool (const juce::Image&)>& shows)
    {
        auto image = waitForScreen (name, shows);
        ComponentRendering::savePng (image, name);
        return image;
    }

    /** The plug-in's saved state as the host would store it now. */
    std::unique_ptr<juce::XmlElement> state()
    {
        const auto stateFile = folder.getChildFile ("state.xml");
        stateFile.deleteFile();
        command ("state");
        EXPECT_TRUE (waitFor ([&] { return stateFile.existsAsFile(); }, patienceMs));
        return juce::parseXML (stateFile);
    }

    /** Closes the editor and ends the host; the saved state afterwards. */
    std::unique_ptr<juce::XmlElement> quit()
    {
        const auto stateFile = folder.getChildFile ("state.xml");
        stateFile.deleteFile();
        command ("quit");
        EXPECT_TRUE (process.waitForProcessToFinish (patienceMs));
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
        patienceMs);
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

    // A fresh machine: the Default preset is made and is current, and a fresh state shows the
    // marker (once the browser's half-second look at it has found it on).
    EXPECT_TRUE (host.presetsRoot().getChildFile ("Default.T48Preset").existsAsFile());
    EXPECT_EQ (presetNameSettled (host, "Default"), "Default");
    const auto closed = host.photograph ("host-editor-closed", [] (const juce::Image& image)
                                         { return light (image, Area::marker) > 60.0f; });

    // Each picture below is taken once it shows what the step before it does, and after the
    // clicked button's flash, as a person sees it; one that never does fails the test. The
    // name button opens the browser over the editor, with its bottom row of buttons.
    const auto bottomRowLit = [] (const juce::Image& image) { return litPixels (image, Area::bottomRow); };
    const auto flashOver = [] (const juce::Image& image, juce::Rectangle<int> button)
    { return light (image, button) < 900.0f; };
    host.click (Spot::nameButton);
    const auto open = host.photograph (
        "host-browser-open", [&] (const juce::Image& image)
        { return bottomRowLit (image) > bottomRowLit (closed) + 300 && flashOver (image, Area::nameText); });

    // Save as: the panel offers "New Preset" selected; typing replaces it, Return saves.
    host.click (Spot::saveAs);
    host.photograph ("host-save-as-panel",
                     [&] (const juce::Image& image)
                     {
                         return litPixels (image, Area::saveAsPanel) >
                                    litPixels (open, Area::saveAsPanel) + 2000 &&
                                flashOver (image, Area::saveAsButton);
                     });
    host.type ("Bright");
    host.key ("Return");
    const auto bright = host.presetsRoot().getChildFile ("Bright.T48Preset");
    EXPECT_TRUE (EditorHost::waitFor ([&] { return bright.existsAsFile(); }, patienceMs));
    EXPECT_EQ (presetNameSettled (host, "Bright"), "Bright");

    // Opened again at Bright; a click on Default loads it, Down loads the next row (lit, with
    // the pointer off the name button).
    host.click (Spot::nameButton);
    host.click (Spot::listRow (0));
    EXPECT_EQ (presetNameSettled (host, "Default"), "Default");
    host.key ("Down");
    EXPECT_EQ (presetNameSettled (host, "Bright"), "Bright");
    host.photograph ("host-browser-bright",
                     [] (const juce::Image& image)
                     {
                         return light (image, Area::listRow (1)) >
                                    light (image, Area::listRow (0)) + 1000.0f &&
                                light (image, Area::nameText) < 400.0f;
                     });

    // Left hands the keys to the tree, Right back to the list's first row, which loads;
    // Return in the list closes the browser.
    host.key ("Left");
    host.key ("Right");
    EXPECT_EQ (presetNameSettled (host, "Default"), "Default");
    host.key ("Down");
    EXPECT_EQ (presetNameSettled (host, "Bright"), "Bright");
    host.key ("Return");
    const auto closedAgain = host.photograph ("host-browser-closed-by-return", [&] (const juce::Image& image)
                                              { return bottomRowLit (image) < bottomRowLit (open) - 300; });

    // Ctrl+S overwrites the selected preset without asking, from the list too, and closes.
    // The file's time has whole seconds: set an hour back, any overwrite shows in it.
    host.click (Spot::nameButton);
    const auto before = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1.0);
    ASSERT_TRUE (bright.setLastModificationTime (before));
    host.key ("ctrl+s");
    EXPECT_TRUE (EditorHost::waitFor ([&] { return bright.getLastModificationTime() > before; }, patienceMs));

    // The arrows step with the browser closed, and stop at the ends. A click that changes
    // nothing leaves nothing to wait for, so the pointer moves on to the name button: the
    // host lights it only after handling the click before.
    host.click (Spot::previousArrow);
    EXPECT_EQ (presetNameSettled (host, "Default"), "Default");
    host.click (Spot::previousArrow);
    host.moveTo (Spot::nameButton);
    host.waitForScreen ("the name button under the pointer",
                        [] (const juce::Image& image) { return light (image, Area::nameText) > 400.0f; });
    EXPECT_EQ (presetName (host.state()), "Default");
    host.click (Spot::nextArrow);
    EXPECT_EQ (presetNameSettled (host, "Bright"), "Bright");
    host.photograph ("host-after-steps",
                     [&] (const juce::Image& image)
                     {
                         return bottomRowLit (image) < bottomRowLit (open) - 300 &&
                                samePixels (image, closedAgain, Area::nameText);
                     });

    // The host's saved state after the editor has closed carries the preset and the size.
    const auto saved = host.quit();
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (presetName (saved), "Bright");
    EXPECT_EQ (EditorHost::extra (saved.get(), "vh_t48_wwidth"), "780");
    EXPECT_EQ (EditorHost::extra (saved.get(), "vh_t48_wheight"), "577");
}

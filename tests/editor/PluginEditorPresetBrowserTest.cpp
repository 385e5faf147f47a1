// The preset browser inside the editor: where it lies, what the editor's paint does after a
// preset change, the about window, the first open under AAX, and pictures of the whole
// window with the browser open.

#include "engine/PresetStore.h"
#include "presets/PresetDragDescription.h"
#include "shared/Identifiers.h"
#include "tests/editor/PluginEditorInspector.h"
#include "tests/presets/ZPresetManagerInspector.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/PresetTestFolders.h"
#include "tests/support/ScopedWrapperType.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// Lies under the bench's redirected documents root. The path has to agree with the one the
// processor uses, or presets written here would not be where the browser and the processor look
// for them.
juce::File presetsRoot (const EditorBench& bench)
{
    return bench.documents().getChildFile ("Vornholt/T48 Oskev/Presets");
}

// A preset whose stored window is 700 wide and whose Gain is -3 dB.
juce::File writePreset (const EditorBench& bench, const juce::String& relativePath)
{
    // The path may name subfolders and carries no extension: "Live/Bright" becomes
    // Bright.T48Preset in the folder Live. The stored width of 700 differs from the widths the
    // tests open at, so a test can tell the preset's value from the window's.
    return PresetTestFolders::writeBlob (presetsRoot (bench).getChildFile (relativePath + ".T48Preset"),
                                         "<T48Oskev><PARAM id=\"" + ParamIDs::gain +
                                             "\" value=\"-3\"/><EXTRA id=\"" + ExtraKeys::windowWidth +
                                             "\" value=\"700\"/></T48Oskev>");
}

// A press on one half of the header's GREEN/AMBER toggle, as the mouse delivers it.
void pressThemeToggle (HeaderBar& header, PhosphorThemeType type)
{
    // Measured from the right edge in the header's own design coordinates: with a width of 760,
    // green is pressed at 630 and amber at 690. The header scales by a transform and keeps its
    // bounds, so the same offsets hold in a window 1170 wide.
    const auto x = (float) header.getWidth() - (type == PhosphorThemeType::p1Green ? 130.0f : 70.0f);
    header.mouseDown (MouseEvents::at (header, { x, (float) header.getHeight() / 2.0f }));
}

void clickAndSettle (juce::Button& button)
{
    // triggerClick only posts the click. The button's handler runs once the message loop does, so
    // a check made without the wait would still see the old state.
    button.triggerClick();
    MessageLoop::runUntilIdle();
}

// Finds the boxes among the desktop's top-level windows by type; an alert window's component name
// is its title.
juce::StringArray openWarningBoxes()
{
    juce::StringArray titles;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            titles.add (box->getName());

    // Sorted so that comparisons do not depend on the stacking order of the windows.
    titles.sort (false);
    return titles;
}
} // namespace

TEST (PluginEditorPresetBrowser, LiesOverTheRowsAsTheTopmostChildInWindowPixels)
{
    // The third row is the stereo window at scale 1.5. Left edge and width follow exactly, 140 to
    // 210 and 468 to 702, but the top is 19 where 1.5 x 12 gives 18, so an expected row cannot be
    // derived by scaling another row's rounded numbers.
    const struct
    {
        const char* name;
        Set layout;
        int width;
        juce::Rectangle<int> bounds;
    } cases[] = {
        { "stereo", Set::stereo(), 780, { 140, 12, 468, 323 } },
        { "mono", Set::mono(), 780, { 140, 12, 468, 310 } },
        { "stereo at 1170", Set::stereo(), 1170, { 210, 19, 702, 484 } },
    };

    for (const auto& c : cases)
    {
        EditorBench bench (c.layout);
        bench.processor.setExtraValue (ExtraKeys::windowWidth, c.width);
        auto editor = bench.openEditor();
        PluginEditorInspector inspector (*editor);

        EXPECT_EQ (inspector.presetManager.getBounds(), c.bounds) << c.name;
        // The header and the other rows keep design bounds and are enlarged by a transform. The
        // browser is laid out in real window pixels instead, which lets the tests add its position
        // to a child's bounds to get image coordinates.
        EXPECT_TRUE (inspector.presetManager.getTransform().isIdentity()) << c.name;
        // Above every row and the about window; only the framework's resizer corner, which it
        // never covers, comes later.
        const auto index = editor->getIndexOfChildComponent (&inspector.presetManager);

        // A browser that was no child of the editor would have index -1, so the loop would start
        // at the first child and fail there. With the browser as last child the loop has nothing
        // to check.
        for (int i = index + 1; i < editor->getNumChildComponents(); ++i)
            EXPECT_NE (dynamic_cast<juce::ResizableCornerComponent*> (editor->getChildComponent (i)), nullptr)
                << c.name;

        for (juce::Component* row :
             { (juce::Component*) &inspector.headerBar, (juce::Component*) &inspector.meteringRegion,
               (juce::Component*) &inspector.versionWindow })
            EXPECT_LT (editor->getIndexOfChildComponent (row), index) << c.name;
    }
}

// Follows one load through the editor: the load puts 700 into the extra state and raises
// presetChanged, the next paint replaces it with the window's real size and lowers the marker, and
// a later tick informs the host.
TEST (PluginEditorPresetBrowser, ThePaintAfterALoadStoresTheWindowSizeAndClearsTheMarker)
{
    EditorBench bench;
    const auto pad = writePreset (bench, "Pad");
    bench.processor.setExtraValue (ExtraKeys::windowWidth, 1000);
    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);
    // Registered after the editor has opened, so notifications from the opening itself are not
    // counted.
    HostDisplayCounter host (bench.processor);
    ASSERT_EQ (editor->getWidth(), 1000);

    inspector.presetManager.loadPresetFile (pad);
    EXPECT_EQ (bench.processor.getExtraValue (ExtraKeys::windowWidth).toString(), "700");
    EXPECT_EQ (inspector.presetManager.presetChanged, 1);

    // The window keeps its size; the state takes it at the next paint.
    editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (inspector.presetManager.presetChanged, 0);
    EXPECT_EQ (bench.processor.getExtraValue (ExtraKeys::windowWidth).toString(), "1000");
    // The stereo height at this width: 577 x 1000 / 780 = 739.7, rounded to 740.
    EXPECT_EQ (bench.processor.getExtraValue (ExtraKeys::windowHeight).toString(), "740");
    EXPECT_EQ (bench.processor.redDotState, 0);

    // The host hears once that the state changed, at the editor's next tick.
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return host.stateChanges > 0; }, 1500));
    EXPECT_EQ (bench.processor.hostDisplayUpdatePending, 0);

    // A paint without a change writes nothing.
    bench.processor.setExtraValue (ExtraKeys::windowWidth, 123);
    // The 123 is a probe: had this paint stored the size again, the entry would read 1000.
    editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (bench.processor.getExtraValue (ExtraKeys::windowWidth).toString(), "123");
}

TEST (PluginEditorPresetBrowser, WarningBoxesCloseWithTheEditor)
{
    EditorBench bench;
    const auto broken = presetsRoot (bench).getChildFile ("Broken.T48Preset");
    ASSERT_TRUE (broken.replaceWithText ("not a preset"));
    ASSERT_TRUE (presetsRoot (bench).getChildFile ("A").createDirectory().wasOk());
    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);
    ZPresetManagerInspector browser (inspector.presetManager);

    // One box from an operation of the browser, one from a drop on its tree (folder A onto
    // the folder it lies in), and one more that the user dismisses.
    inspector.presetManager.loadPresetFile (broken);
    // Calls the drop handler directly, without a real drag. Folder A already lies in the root, so
    // the move is refused with a box of its own.
    browser.presetsRootItem()->itemDropped (
        { PresetDragDescription::forFolder (presetsRoot (bench).getChildFile ("A")), &browser.tree(), {} },
        0);
    inspector.presetManager.loadPresetFile (broken);
    MessageLoop::runUntilIdle();
    ASSERT_EQ (openWarningBoxes().joinIntoString ("|"), "Load Preset|Load Preset|Move Folder");

    // The modal component is the box on top, the one a key press from the user would reach.
    auto* dismissed = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (dismissed, nullptr);
    // Called through Component because AlertWindow declares its own keyPressed as protected. The
    // box closes asynchronously, hence the wait that follows.
    static_cast<juce::Component*> (dismissed)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (MessageLoop::runUntil ([] { return openWarningBoxes().size() == 2; }, 1000));

    // Two boxes are still open and one has already gone, so the editor's destruction has to cope
    // with both. The message loop does not run before the check, so the boxes must be closed by
    // the time reset returns.
    editor.reset();
    EXPECT_TRUE (openWarningBoxes().isEmpty()) << "no box may outlive the plug-in's code";
}

TEST (PluginEditorPresetBrowser, HidesWithTheRowsWhileTheAboutWindowIsOpen)
{
    EditorBench bench;
    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);
    ZPresetManagerInspector browser (inspector.presetManager);
    // Opened first, so that the end of the test can tell a browser that was merely hidden from one
    // that was closed.
    clickAndSettle (browser.nameButton());
    ASSERT_TRUE (inspector.presetManager.isBrowserVisible());

    editor->showAboutWindow();
    EXPECT_FALSE (inspector.presetManager.isVisible());

    // Cleared before the window is hidden, so that code reacting to the change of visibility
    // already finds the about window closed. Nothing else is called to bring the browser back.
    inspector.versionWindow.isOpen = false;
    inspector.versionWindow.setVisible (false);
    EXPECT_TRUE (inspector.presetManager.isVisible());
    EXPECT_TRUE (inspector.presetManager.isBrowserVisible());
}

TEST (PluginEditorPresetBrowser, UnderAaxTheFirstEditorLoadsTheDefaultPreset)
{
    std::unique_ptr<EditorBench> bench;
    {
        // A processor takes its wrapper type while it is constructed, so the override need only
        // last for this scope. The unique_ptr lets the bench outlive it.
        const ScopedWrapperType aax (juce::AudioProcessor::wrapperType_AAX);
        bench = std::make_unique<EditorBench>();
    }

    // Starting without entries shows that the preset name found below came from opening the
    // editor.
    ASSERT_FALSE (bench->processor.hasExtraEntries());
    auto editor = bench->openEditor();
    PluginEditorInspector inspector (*editor);
    ZPresetManagerInspector browser (inspector.presetManager);

    EXPECT_TRUE (presetsRoot (*bench).getChildFile ("Default.T48Preset").existsAsFile());
    EXPECT_EQ (bench->processor.getExtraValue (ExtraKeys::presetName).toString(), "Default");
    EXPECT_EQ (browser.nameButton().getButtonText(), "Default");
}

TEST (PluginEditorPresetBrowser, AMillionCharacterPresetNameIsPaintedAtOnceAndCut)
{
    EditorBench bench;
    const auto huge = juce::String::repeatedString ("n", 1000000);
    bench.processor.setExtraValue (ExtraKeys::presetName, huge);
    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);
    ZPresetManagerInspector browser (inspector.presetManager);

    // 13 s when every character was appended to the text drawn so far.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    // The name was set before the editor opened, so this first paint has to deal with its full
    // length within the measured time.
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    const auto firstPaintMs = juce::Time::getMillisecondCounterHiRes() - started;
    EXPECT_LT (firstPaintMs, 1500.0);
    ::testing::Test::RecordProperty ("firstPaintMs", juce::roundToInt (firstPaintMs));
    ComponentRendering::savePng (image, "editor-huge-preset-name");

    // The name is read no longer than a path can be; the project's state keeps it whole.
    const auto shown = browser.nameButton().getButtonText();
    // substring counts characters while the limit is in bytes. The two agree here because each "n"
    // takes one byte.
    EXPECT_EQ (shown, huge.substring (0, PresetStore::maxRelativeNameBytes));
    EXPECT_EQ (bench.processor.getExtraValue (ExtraKeys::presetName).toString(), huge);

    // The header's name button is filled with it from edge to edge, squeezed and cut.
    const auto button = browser.nameButton().getBounds() + inspector.presetManager.getPosition();
    const auto lit = inspector.theme.colourAt (0.85f);
    const auto ink =
        ComponentRendering::boundsOfPixels (image.getClippedImage (button.reduced (3)), [&] (juce::Colour c)
                                            { return ComponentRendering::coloursClose (c, lit, 40); });
    // The ink is measured inside the button less 3 pixels a side, which leaves out its outline.
    // For a button 100 wide the clipped picture is 94 wide, so the text has to start by 2 and
    // reach at least 91.
    EXPECT_LE (ink.getX(), 2);
    EXPECT_GE (ink.getRight(), button.getWidth() - 9);
    EXPECT_GT (ink.getHeight(), button.getHeight() / 5);
}

TEST (PluginEditorPresetBrowser, PicturesOfTheWindowWithTheBrowserOpen)
{
    const struct
    {
        PhosphorThemeType type;
        int width;
        const char* name;
    } pictures[] = {
        { PhosphorThemeType::p3Amber, 780, "editor-browser-open-amber" },
        { PhosphorThemeType::p1Green, 780, "editor-browser-open-green" },
        { PhosphorThemeType::p3Amber, 1170, "editor-browser-open-amber-1170" },
    };

    for (const auto& picture : pictures)
    {
        const auto type = picture.type;
        EditorBench bench;
        bench.processor.setExtraValue (ExtraKeys::windowWidth, picture.width);

        for (auto* folder : { "Live", "Live/Stage", "Mastering", "Mastering/Loud", "Mastering/Quiet" })
            presetsRoot (bench).getChildFile (folder).createDirectory();

        const auto bright = writePreset (bench, "Live/Bright");
        writePreset (bench, "Live/Warm Pad");
        writePreset (bench, "Live/Bass");

        auto editor = bench.openEditor();
        PluginEditorInspector inspector (*editor);
        ZPresetManagerInspector browser (inspector.presetManager);
        // The look is chosen through the header after opening, not through stored preferences,
        // because the outline check below is about the browser following that choice.
        pressThemeToggle (inspector.headerBar, type);
        ASSERT_EQ (inspector.theme.type, type);
        editor->createComponentSnapshot (editor->getLocalBounds());

        inspector.presetManager.loadPresetFile (bright);
        clickAndSettle (browser.nameButton());
        // Runs the loop for a fixed time, paints, and runs it again, so that work set off by the
        // click or by a paint can finish before the picture that is kept.
        MessageLoop::runUntil ([] { return false; }, 150);
        editor->createComponentSnapshot (editor->getLocalBounds());
        MessageLoop::runUntil ([] { return false; }, 150);

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        ComponentRendering::savePng (image, picture.name);

        // The browser's backdrop over the editor below its header, and the screen beside it.
        const auto& theme = inspector.theme;
        // Black at 70 % leaves 30 % of each background channel: a channel of 20 becomes 6.
        const auto backdrop =
            theme.getBackgroundColour().overlaidWith (juce::Colours::black.withAlpha (0.7f));
        const auto listBounds = browser.list().getBounds() + inspector.presetManager.getPosition();
        // A patch 60 by 20 near the bottom of the list, from 40 to 20 pixels above its lower edge.
        // It has to stay clear of text, since not one pixel may differ from the backdrop.
        const auto below = juce::Rectangle<int> (listBounds.getX() + 60, listBounds.getBottom() - 40, 60, 20);
        EXPECT_EQ (ComponentRendering::countPixelsDifferentFrom (image, backdrop, 2, below), 0);
        EXPECT_EQ (ComponentRendering::pixelAt (image, 4, 300), theme.getBackgroundColour());

        // The browser follows the theme the header chose: its outline is the lit colour.
        const auto outline = backdrop.overlaidWith (theme.colourAt (0.7f).withAlpha (0.7f));
        // getRight is one past the last column, so the outline itself is at one less. Its colour
        // is blended over the darkened backdrop, not over the plain background.
        const auto right = inspector.presetManager.getRight() - 1;
        EXPECT_TRUE (
            ComponentRendering::coloursClose (ComponentRendering::pixelAt (image, right, 200), outline, 6));
    }
}

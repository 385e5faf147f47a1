/*
 * Opens a real editor on a test bench and follows how the about window takes the place of the
 * header and metering rows. One path goes through the menu and a click on the window, the other
 * relies on the editor's timer to restore rows that were hidden with no window open.
 */
#include "tests/editor/DesktopPointer.h"
#include "tests/editor/PluginEditorInspector.h"
#include "tests/editor/PopupMenuDriver.h"
#include "tests/support/ComponentRendering.h"

#include <gtest/gtest.h>

namespace
{
bool rowsVisible (PluginEditorInspector& inspector)
{
    return inspector.headerBar.isVisible() && inspector.meteringRegion.isVisible();
}

// This is not the opposite of rowsVisible: with just one of the two rows showing, both helpers
// return false.
bool rowsHidden (PluginEditorInspector& inspector)
{
    return !inspector.headerBar.isVisible() && !inspector.meteringRegion.isVisible();
}
} // namespace

TEST (PluginEditorAbout, OpensOverTheBlurredEditorAndAClickBringsTheRowsBack)
{
    EditorBench bench;
    // Must be stored before the editor opens to set its width. The design is 780 wide (117 + 546 +
    // 117), so 1170 gives the scale of 1.5 expected below.
    bench.processor.setExtraValue ("vh_t48_wwidth", 1170);
    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);
    DesktopPointer pointer (*editor);
    EXPECT_FALSE (inspector.snapshot.isValid()) << "no picture before the about window is first opened";

    pointer.click (inspector.headerBar, inspector.headerBar.getMenuButtonBounds().getCentre().toFloat());
    ASSERT_TRUE (MessageLoop::runUntil ([] { return PopupMenuDriver::isOpen(); }));
    ASSERT_TRUE (PopupMenuDriver::choose ({ "About" }));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return inspector.versionWindow.isVisible(); }));

    EXPECT_TRUE (inspector.versionWindow.isOpen);
    EXPECT_TRUE (rowsHidden (inspector));
    ASSERT_TRUE (inspector.snapshot.isValid());
    // The picture is in the editor's own pixels, whereas the window below keeps design coordinates
    // and is enlarged by its transform.
    EXPECT_EQ (inspector.snapshot.getBounds(), editor->getLocalBounds());
    // In the design space at (117, 135), 546 x 284, scaled with the window.
    EXPECT_EQ (inspector.versionWindow.getBounds(), juce::Rectangle<int> (117, 135, 546, 284));
    EXPECT_EQ (inspector.versionWindow.getTransform(), juce::AffineTransform::scale (1.5f));

    // The window's own background is its panel; a click on it closes it.
    pointer.click (inspector.versionWindow, { 20.0f, 20.0f });
    EXPECT_FALSE (inspector.versionWindow.isOpen);
    EXPECT_FALSE (inspector.versionWindow.isVisible());
    EXPECT_TRUE (rowsVisible (inspector));
}

TEST (PluginEditorAbout, TheTimerBringsBackRowsLeftHiddenWithoutAnOpenWindow)
{
    EditorBench bench;
    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);

    // Hides the rows directly, without opening the window, to create the state the timer has to
    // repair.
    editor->setMainViewVisible (false);
    EXPECT_TRUE (rowsHidden (inspector));
    // The limit allows one timer interval plus 300 ms of slack.
    EXPECT_TRUE (
        MessageLoop::runUntil ([&] { return rowsVisible (inspector); }, PluginEditor::timerIntervalMs + 300));
}

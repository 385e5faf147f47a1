/*
 * Checks what the editor does when a guide or the presets folder is requested: an existing target
 * goes to the opener, a guide that cannot be opened brings up a notice, and an absent presets
 * folder does nothing. The bench supplies the documents folder, and StandInOpener records what
 * would be opened. Notices are found by searching the desktop, so each test has to leave none
 * behind or the next count would be wrong.
 */
#include "editor/EditorTexts.h"
#include "tests/editor/DesktopPointer.h"
#include "tests/editor/PluginEditorInspector.h"
#include "tests/editor/PopupMenuDriver.h"
#include "tests/support/StandInOpener.h"

#include <gtest/gtest.h>

namespace
{
const juce::String guidesFolder = "Vornholt/T48 Oskev/User Guides";

// Looks through the top-level windows of the whole process, so it finds a notice whichever editor
// opened it. The pointers are not owned and go stale once a notice closes.
juce::Array<juce::DialogWindow*> openNotices()
{
    juce::Array<juce::DialogWindow*> notices;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)))
            notices.add (dialog);

    return notices;
}

void closeNotices()
{
    // openNotices returns a separate array, so deleting a window, which takes it off the desktop,
    // does not disturb the loop.
    for (auto* notice : openNotices())
        delete notice;
}
} // namespace

TEST (PluginEditorGuides, SixGuidesUnderTheDocumentsFolderInMenuOrder)
{
    EditorBench bench;
    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);
    const auto folder = bench.documents().getChildFile (guidesFolder);

    // The index matters: the three dark guides, marked _D, come first and the three print ones
    // follow, each group in the order EN, DE, JA.
    const char* names[] = { "T48 Oskev User Guide-EN_D.pdf", "T48 Oskev User Guide-DE_D.pdf",
                            "T48 Oskev User Guide-JA_D.pdf", "T48 Oskev User Guide-EN.pdf",
                            "T48 Oskev User Guide-DE.pdf",   "T48 Oskev User Guide-JA.pdf" };

    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ (inspector.userGuideFiles[i], folder.getChildFile (names[i])) << i;
}

TEST (PluginEditorGuides, AnInstalledGuideGoesToTheOpenerAsOneExactPath)
{
    StandInOpener opener;
    EditorBench bench;
    const auto guide =
        bench.documents().getChildFile (guidesFolder).getChildFile ("T48 Oskev User Guide-EN.pdf");
    // create also makes the missing parent folders, which replaceWithText would not do.
    ASSERT_TRUE (guide.create().wasOk());
    guide.replaceWithText ("%PDF-1.4");

    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);
    DesktopPointer pointer (*editor);

    // Manuals > EN > Print, as a person picks it.
    pointer.click (inspector.headerBar, inspector.headerBar.getMenuButtonBounds().getCentre().toFloat());
    ASSERT_TRUE (MessageLoop::runUntil ([] { return PopupMenuDriver::isOpen(); }));
    ASSERT_TRUE (PopupMenuDriver::choose ({ "Manuals", "EN", "Print" }));

    // The path contains spaces and must still arrive as a single entry.
    EXPECT_EQ (opener.waitForOpening(), juce::StringArray ("1", guide.getFullPathName()));
    EXPECT_TRUE (openNotices().isEmpty());
}

TEST (PluginEditorGuides, AMissingGuideOrAFolderInItsPlaceShowsOneNotice)
{
    StandInOpener opener;
    EditorBench bench;
    // The German dark guide's name is taken by a folder.
    bench.documents()
        .getChildFile (guidesFolder)
        .getChildFile ("T48 Oskev User Guide-DE_D.pdf")
        .createDirectory();

    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);

    // The three items cover a missing dark guide, a name taken by a folder, and a missing print
    // guide. A mere check that the path exists would let the folder through.
    for (const int item :
         { HeaderBar::englishDarkItem, HeaderBar::germanDarkItem, HeaderBar::japanesePrintItem })
    {
        inspector.headerBar.onOpenManual (item);
        // Lets pending messages run, so that a second notice arriving late would be counted too.
        MessageLoop::runUntilIdle (100);

        const auto notices = openNotices();
        ASSERT_EQ (notices.size(), 1) << item;
        auto& notice = *notices.getFirst();
        // The title holds a character outside ASCII, so its bytes have to be read explicitly as
        // UTF-8.
        EXPECT_EQ (notice.getName(), juce::String::fromUTF8 ("T48 Oskev \xe2\x80\x94 User Guide"));
        EXPECT_TRUE (notice.isUsingNativeTitleBar());
        EXPECT_FALSE (notice.isResizable());
        EXPECT_EQ (notice.getBackgroundColour(), inspector.theme.getBackgroundColour());

        auto* label = dynamic_cast<juce::Label*> (notice.getContentComponent());
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), "User Guide PDF not found on this machine.\n\n"
                                     "Run the installer to stage the PDFs, or place the files at:\n"
                                     "Documents/Vornholt/T48 Oskev/User Guides/");
        EXPECT_EQ (label->findColour (juce::Label::textColourId), inspector.theme.colourAt (0.85f));
        EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));

        // Escape closes it and it deletes itself.
        static_cast<juce::Component&> (notice).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        // The notice may go away only once messages run, hence the wait of up to a second.
        // Afterwards the references to it and its label are dangling.
        MessageLoop::runUntil ([] { return openNotices().isEmpty(); }, 1000);
        EXPECT_TRUE (openNotices().isEmpty()) << item;
    }

    EXPECT_FALSE (opener.openedAnything());
}

TEST (PluginEditorGuides, NoticesCloseWithTheEditor)
{
    EditorBench bench;
    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);

    inspector.headerBar.onOpenManual (HeaderBar::englishDarkItem);
    MessageLoop::runUntilIdle (100);
    ASSERT_EQ (openNotices().size(), 1);

    editor.reset();
    // Checked without running the message loop, so the editor's destructor itself has to remove
    // the notice.
    EXPECT_TRUE (openNotices().isEmpty()) << "no window may outlive the plug-in's code";
    // Has work to do only if the expectation above failed; it then keeps the leftover window out
    // of later tests.
    closeNotices();
}

TEST (PluginEditorGuides, ThePresetsFolderOpensOnlyWhenItExists)
{
    StandInOpener opener;
    EditorBench bench;
    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);
    // The processor made the Default preset, and with it the folder: a machine without it.
    const auto presets = bench.documents().getChildFile ("Vornholt/T48 Oskev/Presets");
    // The test needs the folder to be gone, otherwise the first request would rightly open it.
    ASSERT_TRUE (presets.deleteRecursively());

    inspector.headerBar.onOpenPresetFolder();
    EXPECT_FALSE (opener.openedAnything());
    EXPECT_TRUE (openNotices().isEmpty());

    ASSERT_TRUE (presets.createDirectory().wasOk());
    // The same editor is asked again, so the folder's existence must be looked up at each request
    // and not remembered from the first.
    inspector.headerBar.onOpenPresetFolder();
    EXPECT_EQ (opener.waitForOpening(), juce::StringArray ("1", presets.getFullPathName()));
}

// The preset browser keeps its tree and its list in images between their changes. After
// every change of what they hold, from wherever it comes, the picture on the screen must be
// the one a fresh paint of the same rows gives, and a click must load the row painted under
// it.

#include "presets/PresetDragDescription.h"
#include "tests/presets/BrowserScreen.h"
#include "tests/presets/PresetBrowserFixture.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/MouseEvents.h"

using namespace ComponentRendering;

// The root: Default (made by the processor), Broken, Deep.Bass, Empty, evil, Warm, Warm(2)
// and Warm(3); Electronic holds Synth Kick, Drums only its Default; Pads holds Default and
// Pad Three, Keys holds Alpha and Beta, and Keys/Old One and Two.
class PresetListRepaintTest : public PresetBrowserTest
{
protected:
    void SetUp() override
    {
        for (const char* name : { "Broken", "Deep.Bass", "Empty", "evil", "Warm", "Warm(2)", "Warm(3)",
                                  "Electronic/Synth Kick", "Drums/Default", "Pads/Default", "Pads/Pad Three",
                                  "Keys/Alpha", "Keys/Beta", "Keys/Old/One", "Keys/Old/Two" })
            makePreset (name, -1.0f - (float) (made++));

        PresetBrowserTest::SetUp();
        screen = std::make_unique<BrowserScreen> (theme, *browser);
        click (ui().nameButton());
        ASSERT_TRUE (browser->isBrowserVisible());
        render (*screen);
    }

    void TearDown() override
    {
        screen.reset();
        PresetBrowserTest::TearDown();
    }

    /** The screen as it is now, and once the tree and the list have painted themselves anew
        from what they hold: the two are equal pixel for pixel unless a picture is stale. */
    void expectPictureOfWhatIsHeld (const juce::String& step)
    {
        MessageLoop::runUntilIdle();
        const auto shown = render (*screen);

        for (juce::Component* cached : { (juce::Component*) &ui().tree(), (juce::Component*) &ui().list() })
        {
            ASSERT_NE (cached->getCachedComponentImage(), nullptr) << step;
            cached->getCachedComponentImage()->invalidateAll();
        }

        const auto fresh = render (*screen);
        savePng (shown, "browser-repaint-" + step);
        EXPECT_EQ (countPixelsDiffering (shown, fresh), 0) << step;
    }

    /** A click at a point of the row, as the framework delivers it to the row. */
    void clickRowAt (int row, juce::Point<float> inRow)
    {
        auto& list = ui().list();
        list.scrollToEnsureRowIsOnscreen (row);
        juce::Component* rowComponent = nullptr;

        for (auto* child : list.getViewport()->getViewedComponent()->getChildren())
            if (child->getY() == row * list.getRowHeight())
                rowComponent = child;

        ASSERT_NE (rowComponent, nullptr) << row;
        const auto e = MouseEvents::at (*rowComponent, inRow);
        rowComponent->mouseDown (e);
        rowComponent->mouseUp (e);
        MessageLoop::runUntilIdle();
    }

    void clickRow (int row) { clickRowAt (row, { (float) ui().list().getWidth() / 2.0f, 4.0f }); }

    void clickStar (int row)
    {
        clickRowAt (row,
                    ZListBoxModel::rowGeometry (ui().list().getVisibleRowWidth(), ui().list().getRowHeight())
                        .star.getCentre()
                        .toFloat());
    }

    /** Clicks the row and expects the preset that loads to be the one the row shows. */
    void expectClickLoadsRow (int row, const juce::String& step)
    {
        const auto shown = ui().model().fileAtRow (row);
        ASSERT_TRUE (shown.existsAsFile()) << step;
        clickRow (row);
        EXPECT_EQ (browser->getCurrentPresetFile(), shown) << step;
        EXPECT_EQ (ui().nameButton().getButtonText(), shown.getFileNameWithoutExtension()) << step;
    }

    /** A click on the folder's row of the tree. */
    void clickFolder (const juce::String& relativePath)
    {
        auto* item = browser->findItemForPath (ui().tree().getRootItem(), root().getChildFile (relativePath));
        ASSERT_NE (item, nullptr) << relativePath;
        MessageLoop::runUntilIdle();

        auto* content = ui().tree().getViewport()->getViewedComponent();
        const auto row = item->getItemPosition (false);
        const auto e = MouseEvents::at (*content, { (float) row.getX() + 10.0f, (float) row.getY() + 5.0f });
        content->mouseDown (e);
        content->mouseUp (e);
        MessageLoop::runUntilIdle();
        ASSERT_TRUE (item->isSelected()) << relativePath;
    }

    int made = 0;
    std::unique_ptr<BrowserScreen> screen;
};

TEST_F (PresetListRepaintTest, AnotherFolderOfAsManyPresetsShowsItsOwnRows)
{
    clickFolder ("Electronic");
    expectPictureOfWhatIsHeld ("electronic");

    clickFolder ("Drums");
    ASSERT_EQ (listedNames().joinIntoString (","), "Default");
    expectPictureOfWhatIsHeld ("drums");
    expectClickLoadsRow (0, "drums");

    clickFolder ("Pads");
    expectPictureOfWhatIsHeld ("pads");
    clickFolder ("Keys");
    ASSERT_EQ (listedNames().joinIntoString (","), "Alpha,Beta");
    expectPictureOfWhatIsHeld ("keys");
    expectClickLoadsRow (0, "keys");
}

TEST_F (PresetListRepaintTest, ARenamedPresetShowsInItsNewPlace)
{
    clickFolder ("");
    selectRowOf (root().getChildFile ("Deep.Bass.T48Preset"));
    click (ui().renameButton());
    ASSERT_TRUE (ui().renamePanel().isVisible());
    ui().renamePanel().onConfirm ("Zed");
    ASSERT_EQ (listedNames().joinIntoString (","), "Default,Broken,Empty,evil,Warm,Warm(2),Warm(3),Zed");
    expectPictureOfWhatIsHeld ("rename-root");
    expectClickLoadsRow (3, "rename-root");

    clickFolder ("Keys");
    selectRowOf (root().getChildFile ("Keys/Alpha.T48Preset"));
    browser->renameItem ("Gamma");
    ASSERT_EQ (listedNames().joinIntoString (","), "Beta,Gamma");
    expectPictureOfWhatIsHeld ("rename-folder");
}

TEST_F (PresetListRepaintTest, FavouritesShowTheirRowsAndStarsAfterEachChange)
{
    for (const char* name : { "Warm", "Keys/Beta", "Electronic/Synth Kick" })
        ui().model().addFavourite (
            root().getChildFile (juce::String (name) + ".T48Preset").getFullPathName());

    clickFolder ("Keys");
    selectFavourites();
    ASSERT_EQ (listedNames().joinIntoString (","), "Beta,Synth Kick,Warm");
    expectPictureOfWhatIsHeld ("favourites");

    ui().list().selectRow (1);
    browser->renameItem ("Bass Kick");
    ASSERT_EQ (listedNames().joinIntoString (","), "Bass Kick,Beta,Warm");
    expectPictureOfWhatIsHeld ("favourites-rename");
    expectClickLoadsRow (1, "favourites-rename");

    // Un-starring the first row: the rows move up under the click.
    clickStar (0);
    ASSERT_EQ (listedNames().joinIntoString (","), "Beta,Warm");
    expectPictureOfWhatIsHeld ("favourites-unstar");
    expectClickLoadsRow (1, "favourites-unstar");

    // Deleting a favourite ends favourites mode: the list shows Keys again, and so does the
    // tree.
    click (ui().deleteButton());
    ui().deletePanel().onConfirm();
    ASSERT_FALSE (root().getChildFile ("Warm.T48Preset").exists());
    ASSERT_EQ (listedNames().joinIntoString (","), "Alpha,Beta");
    expectPictureOfWhatIsHeld ("favourites-delete");
}

TEST_F (PresetListRepaintTest, DeletingAndDroppingShowTheFolderThatIsListed)
{
    clickFolder ("Keys/Old");
    click (ui().deleteButton());
    ASSERT_TRUE (ui().deletePanel().isVisible());
    ui().deletePanel().onConfirm();
    ASSERT_FALSE (root().getChildFile ("Keys/Old").exists());
    ASSERT_EQ (listedNames().joinIntoString (","), "Alpha,Beta");
    expectPictureOfWhatIsHeld ("delete-folder");
    expectClickLoadsRow (1, "delete-folder");

    // Keys' two presets dropped onto Electronic: the list shows Electronic's three.
    clickFolder ("Keys");
    auto* target = browser->findItemForPath (ui().tree().getRootItem(), root().getChildFile ("Electronic"));
    ASSERT_NE (target, nullptr);
    const auto description =
        PresetDragDescription::forPresets ({ root().getChildFile ("Keys/Alpha.T48Preset").getFullPathName(),
                                             root().getChildFile ("Keys/Beta.T48Preset").getFullPathName() });
    target->itemDropped ({ description, &ui().list(), {} }, 0);
    MessageLoop::runUntilIdle();
    ASSERT_EQ (listedNames().joinIntoString (","), "Alpha,Beta,Synth Kick");
    expectPictureOfWhatIsHeld ("drop");
    expectClickLoadsRow (2, "drop");
}

TEST_F (PresetListRepaintTest, ThemeAndHostRestoreShowWhatIsHeld)
{
    clickFolder ("Keys");
    theme.setThemeType (PhosphorThemeType::p1Green);
    browser->setTheme (&theme);
    expectPictureOfWhatIsHeld ("theme-green");
    theme.setThemeType (PhosphorThemeType::p3Amber);
    browser->setTheme (&theme);
    expectPictureOfWhatIsHeld ("theme-amber");

    // The host restores a project whose preset lies in Electronic; the browser opened again
    // shows that folder.
    juce::MemoryBlock state;
    browser->loadPresetFile (root().getChildFile ("Electronic/Synth Kick.T48Preset"));
    processor->getStateInformation (state);
    browser->loadPresetFile (root().getChildFile ("Keys/Beta.T48Preset"));
    processor->setStateInformation (state.getData(), (int) state.getSize());
    click (ui().closeButton());
    click (ui().nameButton());
    ASSERT_EQ (listedNames().joinIntoString (","), "Synth Kick");
    expectPictureOfWhatIsHeld ("host-restore");
    expectClickLoadsRow (0, "host-restore");
}

// The preset browser as a whole: its layout, opening and closing, the folder selection, the
// keys of the tree and the list, the modified marker and the first open under AAX.

#include "tests/presets/PresetBrowserFixture.h"
#include "tests/support/ScopedWrapperType.h"

namespace
{
const juce::KeyPress up (juce::KeyPress::upKey), down (juce::KeyPress::downKey),
    left (juce::KeyPress::leftKey), right (juce::KeyPress::rightKey), returnKey (juce::KeyPress::returnKey);
const juce::KeyPress ctrlS ('s', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress ctrlUpperS ('S', juce::ModifierKeys::commandModifier, 0);
} // namespace

TEST_F (PresetBrowserTest, LaysItselfOutAt780By530AsDesigned)
{
    using R = juce::Rectangle<int>;
    EXPECT_EQ (ui().nameButton().getBounds(), R (200, 0, 270, 44));
    EXPECT_EQ (ui().previousButton().getBounds(), R (170, 0, 30, 44));
    EXPECT_EQ (ui().nextButton().getBounds(), R (470, 0, 30, 44));

    for (auto* panel : ui().panels())
        EXPECT_EQ (panel->getBounds(), R (78, 159, 624, 212));

    EXPECT_EQ (ui().tree().getBounds(), R (0, 52, 312, 420));
    EXPECT_EQ (ui().list().getBounds(), R (312, 52, 468, 420));
    EXPECT_EQ (ui().tree().getIndentSize(), 23);
    EXPECT_EQ (ui().list().getRowHeight(), 31);
    EXPECT_EQ (ui().presetsRootItem()->itemHeight, 31);
    EXPECT_EQ (ui().presetsRootItem()->itemWidth, 312 - 23);

    const int xs[] = { 0, 130, 260, 390, 520, 650 };
    const auto row = ui().bottomRow();

    for (size_t i = 0; i < row.size(); ++i)
        EXPECT_EQ (row[i]->getBounds(), R (xs[i], 486, 130, 44)) << row[i]->getButtonText();
}

TEST_F (PresetBrowserTest, EachPanelLiesAboveTheButtonsBeforeItAndTheHeaderAboveAll)
{
    const std::vector<juce::Component*> bottomToTop = {
        &ui().tree(),
        &ui().list(),
        &ui().saveButton(),
        &ui().overwritePanel(),
        &ui().newFolderButton(),
        &ui().deleteButton(),
        &ui().deletePanel(),
        &ui().renameNoticePanel(),
        &ui().renameButton(),
        &ui().closeButton(),
        &ui().renamePanel(),
        &ui().saveAsButton(),
        &ui().saveAsPanel(),
        &ui().nameButton(),
        &ui().previousButton(),
        &ui().nextButton(),
    };

    ASSERT_EQ (browser->getNumChildComponents(), (int) bottomToTop.size());

    for (size_t i = 0; i < bottomToTop.size(); ++i)
        EXPECT_EQ (browser->getIndexOfChildComponent (bottomToTop[i]), (int) i) << bottomToTop[i]->getName();
}

TEST_F (PresetBrowserTest, TheNameButtonOpensAtTheCurrentPresetAndClosesAgain)
{
    makeFolders ({ "Live" });
    const auto pad = makePreset ("Live/Pad");
    makePreset ("Live/Bass");
    openBrowser();
    browser->loadPresetFile (pad);

    // Closed: only the header.
    EXPECT_FALSE (browser->isBrowserVisible());
    EXPECT_FALSE (ui().tree().isVisible());
    EXPECT_FALSE (ui().list().isVisible());
    EXPECT_TRUE (ui().nameButton().isVisible());
    EXPECT_TRUE (ui().previousButton().isVisible() && ui().nextButton().isVisible());
    EXPECT_EQ (ui().backdropAlpha(), 0.0f);
    EXPECT_EQ (ui().nameButton().getButtonText(), "Pad");

    click (ui().nameButton());
    EXPECT_TRUE (browser->isBrowserVisible());
    EXPECT_EQ (ui().backdropAlpha(), 0.7f);

    for (auto* button : ui().bottomRow())
        EXPECT_TRUE (button->isVisible()) << button->getButtonText();

    for (auto* panel : ui().panels())
        EXPECT_FALSE (panel->isVisible());

    EXPECT_EQ (ui().model().getFolder(), root().getChildFile ("Live"));
    EXPECT_EQ (ui().list().getSelectedRow(), ui().model().rowOfFile (pad));
    ASSERT_NE (ui().tree().getSelectedItem (0), nullptr);
    EXPECT_EQ (ui().tree().getSelectedItem (0)->folder, root().getChildFile ("Live"));

    click (ui().nameButton());
    EXPECT_FALSE (browser->isBrowserVisible());
    EXPECT_EQ (ui().backdropAlpha(), 0.0f);
}

TEST_F (PresetBrowserTest, LookingUpADeepFolderOpensEveryFolderOnTheWay)
{
    makeFolders ({ "a", "a/x", "b", "b/c", "b/c/d" });
    const auto pad = makePreset ("b/c/d/Pad");
    openBrowser();
    browser->loadPresetFile (pad);

    auto* a = browser->findItemForPath (ui().tree().getRootItem(), root().getChildFile ("a"));
    ASSERT_NE (a, nullptr);
    a->setOpen (false);

    click (ui().nameButton());

    // "a" lies before the path in the search order: visited, so open again.
    EXPECT_TRUE (a->isOpen());
    ASSERT_NE (ui().tree().getSelectedItem (0), nullptr);
    EXPECT_EQ (ui().tree().getSelectedItem (0)->folder, root().getChildFile ("b/c/d"));
    EXPECT_EQ (ui().list().getSelectedRow(), 0);
}

TEST_F (PresetBrowserTest, FavouritesDisableNewFolderAndDeleteAndListTheStarredPresets)
{
    makeFolders ({ "A", "B" });
    const auto one = makePreset ("A/One");
    const auto two = makePreset ("B/Two");
    makePreset ("B/Three");
    ui().model().addFavourite (two.getFullPathName());
    ui().model().addFavourite (one.getFullPathName());

    selectFavourites();
    EXPECT_FALSE (ui().newFolderButton().isEnabled());
    EXPECT_FALSE (ui().deleteButton().isEnabled());
    EXPECT_EQ (listedNames().joinIntoString ("|"), "One|Two");

    // A click on a favourite loads it and allows deleting it.
    ui().model().onFileClicked (two);
    EXPECT_TRUE (ui().deleteButton().isEnabled());
    EXPECT_EQ (extra (ExtraKeys::presetName), "B/Two");

    selectFolder ("B");
    EXPECT_TRUE (ui().newFolderButton().isEnabled());
    EXPECT_TRUE (ui().deleteButton().isEnabled());
    EXPECT_EQ (listedNames().joinIntoString ("|"), "Three|Two");
    EXPECT_EQ (ui().list().getSelectedRow(), -1);
}

TEST_F (PresetBrowserTest, ListKeysStepThroughTheRowsAndLoadEach)
{
    makeFolders ({ "Live" });
    const auto a = makePreset ("Live/A", -1.0f);
    makePreset ("Live/B", -2.0f);
    const auto c = makePreset ("Live/C", -4.0f);
    selectFolder ("Live");
    auto& list = ui().list();

    // With no row selected, Up goes to the first row and Down to the first too.
    pressKey (list, up);
    EXPECT_EQ (list.getSelectedRow(), 0);
    EXPECT_FLOAT_EQ (gain(), -1.0f);
    EXPECT_EQ (browser->getCurrentPresetFile(), a);

    pressKey (list, down);
    pressKey (list, down);
    EXPECT_EQ (list.getSelectedRow(), 2);
    EXPECT_FLOAT_EQ (gain(), -4.0f);

    // At the ends nothing moves; the row is loaded again.
    pressKey (list, down);
    EXPECT_EQ (list.getSelectedRow(), 2);
    EXPECT_EQ (browser->getCurrentPresetFile(), c);

    pressKey (list, up);
    EXPECT_FLOAT_EQ (gain(), -2.0f);

    // Left goes back to the tree without a selected row; Return closes the browser.
    click (ui().nameButton());
    EXPECT_TRUE (browser->isBrowserVisible());
    pressKey (list, left);
    EXPECT_EQ (list.getSelectedRow(), -1);
    pressKey (list, returnKey);
    EXPECT_FALSE (browser->isBrowserVisible());
}

TEST_F (PresetBrowserTest, KeysOnAnEmptyListSelectAndLoadNothing)
{
    makeFolders ({ "Empty" });
    selectFolder ("Empty");
    const auto before = extra (ExtraKeys::presetName);

    pressKey (ui().list(), down);
    pressKey (ui().list(), up);
    pressKey (ui().tree(), right);
    EXPECT_EQ (ui().list().getSelectedRow(), -1);

    // Favourites mode with no favourites: the tree's Right loads nothing either.
    selectFavourites();
    pressKey (ui().tree(), right);
    EXPECT_EQ (extra (ExtraKeys::presetName), before);
    EXPECT_TRUE (warnings.empty());
}

TEST_F (PresetBrowserTest, TreeKeysMoveThroughTheFoldersAndRightLoadsTheFirstPreset)
{
    makeFolders ({ "A", "B" });
    makePreset ("A/One", -5.0f);
    makePreset ("A/Two", -6.0f);
    openBrowser();
    selectFolder ("");
    auto& tree = ui().tree();

    pressKey (tree, down);
    ASSERT_NE (tree.getSelectedItem (0), nullptr);
    EXPECT_EQ (tree.getSelectedItem (0)->folder, root().getChildFile ("A"));
    EXPECT_EQ (ui().model().getFolder(), root().getChildFile ("A"));

    // Modifiers make the tree's keys do nothing.
    pressKey (tree, juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (tree.getSelectedItem (0)->folder, root().getChildFile ("A"));

    pressKey (tree, right);
    EXPECT_EQ (ui().list().getSelectedRow(), 0);
    EXPECT_FLOAT_EQ (gain(), -5.0f);
    EXPECT_EQ (extra (ExtraKeys::presetName), "A/One");

    pressKey (tree, juce::KeyPress (juce::KeyPress::endKey));
    EXPECT_EQ (tree.getSelectedItem (0)->folder, root().getChildFile ("B"));
    pressKey (tree, juce::KeyPress (juce::KeyPress::homeKey));
    EXPECT_EQ (tree.getSelectedItem (0), ui().favouritesItem());

    // Return toggles a folder that has sub-folders.
    pressKey (tree, down);
    EXPECT_EQ (tree.getSelectedItem (0), ui().presetsRootItem());
    pressKey (tree, returnKey);
    EXPECT_FALSE (ui().presetsRootItem()->isOpen());
    pressKey (tree, returnKey);
    EXPECT_TRUE (ui().presetsRootItem()->isOpen());
}

TEST_F (PresetBrowserTest, CtrlSOverwritesTheSelectedPresetWhereverTheFocusIs)
{
    makeFolders ({ "Live" });
    const auto pad = makePreset ("Live/Pad");
    selectFolder ("Live");

    // Without a selected row: nothing is written, the overwrite panel goes.
    ui().overwritePanel().setVisible (true);
    EXPECT_TRUE (pressKey (*browser, ctrlS));
    EXPECT_FALSE (ui().overwritePanel().isVisible());
    EXPECT_EQ (extraInFile (pad, ExtraKeys::presetName), "-1");

    juce::Component* receivers[] = { browser.get(), &ui().list(), &ui().tree() };
    const juce::KeyPress* keys[] = { &ctrlS, &ctrlUpperS, &ctrlS };

    for (int i = 0; i < 3; ++i)
    {
        makePreset ("Live/Pad");
        selectFolder ("Live");
        selectRowOf (pad);
        processor->valueTreeState.getParameter (ParamIDs::gain)
            ->setValueNotifyingHost (0.25f + 0.1f * (float) i);
        const auto expectedGain = gain();

        EXPECT_TRUE (pressKey (*receivers[i], *keys[i])) << i;
        EXPECT_EQ (extraInFile (pad, ExtraKeys::presetName), "Live/Pad") << i;

        processor->valueTreeState.getParameter (ParamIDs::gain)->setValueNotifyingHost (0.9f);
        browser->loadPresetFile (pad);
        EXPECT_FLOAT_EQ (gain(), expectedGain) << i;
    }

    // Other keys are left to others.
    EXPECT_FALSE (pressKey (*browser, juce::KeyPress ('s')));
    EXPECT_TRUE (warnings.empty());
}

namespace
{
/** Looks at the marker 1.2 and 2.4 s after it is made, by a timer on the same timer thread as
    the browser's and the processor's. JUCE calls timers in the order they fall due, however
    late a busy machine runs them all, so each look sees the marker as it was at its time. */
class MarkerLooks : private juce::Timer
{
public:
    explicit MarkerLooks (const PluginProcessor& p)
        : processor (p)
    {
        startTimer (1200);
    }

    ~MarkerLooks() override { stopTimer(); }

    std::vector<int> seen;

private:
    void timerCallback() override
    {
        seen.push_back (processor.redDotState);

        if (seen.size() == 2)
            stopTimer();
    }

    const PluginProcessor& processor;
};
} // namespace

TEST_F (PresetBrowserTest, TheMarkerComesOnAboutTwoSecondsAfterTheBrowserIsBuiltAndAfterEachLoad)
{
    const auto pad = makePreset ("Pad");

    // Off at once, still off at 1.2 s, on by 2.4 s (in the timers' own time), and never before
    // 1.8 s on the clock (a late timer only adds to that).
    const auto offForAboutTwoSeconds = [this] (const std::function<void()>& change)
    {
        MessageLoop::runUntilIdle();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        change();
        EXPECT_EQ (processor->redDotState, 0);
        EXPECT_EQ (extra (ExtraKeys::redDotState), "0");

        const MarkerLooks looks (*processor);
        ASSERT_TRUE (MessageLoop::runUntil ([this] { return processor->redDotState == 1; }, 60000));
        EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 1800.0);
        EXPECT_EQ (extra (ExtraKeys::redDotState), "1");

        ASSERT_TRUE (MessageLoop::runUntil ([&] { return looks.seen.size() == 2; }, 60000));
        EXPECT_EQ (looks.seen, (std::vector<int>{ 0, 1 }));
    };

    // A state that says the marker is off: it stays off for about two seconds.
    processor->setExtraValue (ExtraKeys::redDotState, 0);
    offForAboutTwoSeconds ([this] { openBrowser(); });

    // A load, then a save: each puts the marker off for about two seconds again.
    for (const auto& change : std::vector<std::function<void()>>{ [&] { browser->loadPresetFile (pad); },
                                                                  [&] { browser->savePresetAs ("Saved"); } })
    {
        browser->presetChanged = 0;
        offForAboutTwoSeconds (change);
        EXPECT_EQ (browser->presetChanged, 1);
    }
}

TEST_F (PresetBrowserTest, AFreshStateShowsTheMarkerAtOnce)
{
    // No reddotstate entry reads "-1".
    ASSERT_EQ (extra (ExtraKeys::redDotState), "-1");
    EXPECT_NE (processor->redDotState, 0);
}

//==============================================================================
class PresetBrowserFirstOpenTest : public PresetFolders
{
};

TEST_F (PresetBrowserFirstOpenTest, UnderAaxTheFirstBrowserOnAStateWithoutEntriesLoadsTheDefault)
{
    std::unique_ptr<PluginProcessor> processor;
    {
        const ScopedWrapperType aax (juce::AudioProcessor::wrapperType_AAX);
        processor = std::make_unique<PluginProcessor>();
    }

    ASSERT_FALSE (processor->hasExtraEntries());
    ASSERT_FALSE (root().getChildFile ("Default.T48Preset").exists());

    auto browser = std::make_unique<ZPresetManager> (*processor);
    ZPresetManagerInspector ui (*browser);
    EXPECT_EQ (ui.nameButton().getButtonText(), "-1");

    EXPECT_TRUE (browser->loadDefaultPresetIfFresh());
    EXPECT_TRUE (root().getChildFile ("Default.T48Preset").existsAsFile());
    EXPECT_EQ (processor->getExtraValue (ExtraKeys::presetName).toString(), "Default");
    EXPECT_EQ (ui.nameButton().getButtonText(), "Default");

    // A second editor on the same state: entries exist now, nothing is loaded again.
    browser = std::make_unique<ZPresetManager> (*processor);
    EXPECT_FALSE (browser->loadDefaultPresetIfFresh());
    browser.reset();

    // Any other wrapper has loaded it at construction already.
    PluginProcessor standalone;
    ZPresetManager other (standalone);
    EXPECT_FALSE (other.loadDefaultPresetIfFresh());
}

// The preset browser itself: construction, layout, painting, visibility, the theme and the
// modified marker. Navigation is in ZPresetManagerNavigation.cpp, the operations on presets
// and folders in ZPresetManagerOperations.cpp.

#include "presets/ZPresetManager.h"

#include "engine/PluginProcessor.h"
#include "engine/PresetStore.h"
#include "presets/PresetTexts.h"
#include "presets/WarningBox.h"
#include "shared/Identifiers.h"
#include "theme/PhosphorTheme.h"

namespace
{
constexpr int markerTimerId = 0;
constexpr int markerDelayTimerId = 3;
// Equal to markerTimerId without a clash: this one is a timer of the processor, and each
// MultiTimer keeps its own ids.
constexpr int processorMarkerTimerId = 0;
constexpr int markerRepaintMs = 500;
// Used twice in a row, once for the browser's delay and once as the interval of the processor's
// timer, so that timer first fires about 2000 ms after clearRedDot.
constexpr int markerDelayMs = 1000;
constexpr float openBackdropAlpha = 0.7f;
} // namespace

ZPresetManager::ZPresetManager (PluginProcessor& owner)
    : presetsRoot (PresetStore::findPresetsRoot())
    , favouritesFolder (FavoritesTreeItem::getFavoritesFolder())
    , processor (owner)
{
    // The result is not checked. If the folder cannot be made, setFolder finds no directory and
    // the list has no rows.
    if (presetsRoot.getFullPathName().isEmpty() || !presetsRoot.exists())
        presetsRoot.createDirectory();

    // Children in this order, later ones on top: the tree and the list, then the buttons
    // and panels of the operations, then the header.
    buildTree();
    wireListModel();
    addTreeAndList();
    addSaveControls();
    addFolderControls();
    addRenameControls();
    addSaveAsControls();
    addKeyListener (this);
    addHeaderButtons();

    // Clicks on the empty areas, the backdrop included, reach the editor beneath.
    setOpaque (false);
    setInterceptsMouseClicks (false, true);

    // The first timer repeats for as long as the browser lives; the second stops itself in its
    // first callback and then starts the processor's timer.
    startTimer (markerTimerId, markerRepaintMs);
    startTimer (markerDelayTimerId, markerDelayMs);

    // Needs the tree items and all the controls in place, because it also runs the layout.
    setBrowserVisible (false);

    // A missing entry reads "-1": a fresh instance shows the marker from the first paint.
    processor.redDotState = processor.getExtraValue (ExtraKeys::redDotState).toString().getIntValue();
    // Starts in step with the processor, so the first timer callback sees no change and repaints
    // nothing.
    markerShown = processor.redDotState != 0;

    refreshPresetName();
}

void ZPresetManager::buildTree()
{
    tree.setRootItemVisible (true);
    tree.setDefaultOpenness (true);
    tree.setLookAndFeel (&treeLookAndFeel);
    // Set before the items are built: buildTreeItems passes it to their constructors and then
    // selects the root.
    onFolderSelected = [this] (const juce::File& folder) { folderSelected (folder); };
    buildTreeItems();
}

void ZPresetManager::wireListModel()
{
    // listBox is still null here, so the model repaints nothing itself and the list is refreshed
    // by hand.
    listModel.setFolder (presetsRoot);
    presetList.updateContent();

    listModel.onFileClicked = [this] (const juce::File& file)
    {
        loadPresetFile (file);

        if (listModel.isShowingFavourites())
            deleteButton.setEnabled (true);
    };
    listModel.onFileDoubleClicked = [this] (const juce::File& file)
    {
        loadPresetFile (file);
        setBrowserVisible (false);
    };
    listModel.listBox = &presetList;
    listModel.onFavouritesChanged = [this] (const juce::File&) { favouritesChanged(); };
    listModel.onFavouritesNotSaved = [this]
    { WarningBox::show (warningBoxes, PresetTexts::favouritesTitle, PresetTexts::couldNotWriteFavourites); };

    // The file is given to the model before loadFavourites, which would otherwise leave the
    // favourites empty. Ownership stays with ownedFavouritesFile: the false makes favouritesFile a
    // plain reference, and the model holds a raw pointer. Both have to be cleared before the owner
    // lets go, as the destructor does.
    ownedFavouritesFile = ZListBoxModel::openFavouritesFile();
    favouritesFile.set (ownedFavouritesFile.get(), false);
    listModel.favouritesFile = ownedFavouritesFile.get();
    listModel.loadFavourites();
}

void ZPresetManager::addTreeAndList()
{
    addAndMakeVisible (tree);
    presetList.setModel (&listModel);
    addAndMakeVisible (presetList);
    // The meters beneath repaint 30 times a second, and the browser above them with them:
    // the tree and the list are drawn once into images and only blended on those frames.
    tree.setBufferedToImage (true);
    presetList.setBufferedToImage (true);

    // 230 of 255 is about 0.9, so the tree and the list get practically the same darkness although
    // one alpha is a byte and the other a float.
    tree.setColour (juce::TreeView::backgroundColourId, juce::Colours::black.withAlpha ((juce::uint8) 230));
    presetList.setColour (juce::ListBox::backgroundColourId, juce::Colours::black.withAlpha (0.9f));

    // The list and the tree take their keys separately, and each passes them on to its own handler
    // here.
    presetList.onKeyPressed = [this] (const juce::KeyPress& key) { return onListKey (key); };
    tree.onKeyPressed = [this] (const juce::KeyPress& key) { return onTreeKey (key); };

    setWantsKeyboardFocus (true);
    // One row at a time, chosen by pressing the mouse and not by hovering over it.
    presetList.setMultipleSelectionEnabled (false);
    presetList.setMouseMoveSelectsRows (false);
    presetList.setRowSelectedOnMouseDown (true);
}

// Adding the panel fixes its place in the child order at once, while it stays hidden until an
// operation shows it.
void ZPresetManager::addHiddenPanel (juce::Component& panel)
{
    addAndMakeVisible (panel);
    panel.setVisible (false);
}

void ZPresetManager::addSaveControls()
{
    addBrowserButton (saveButton, saveLookAndFeel);
    // The button merely asks; the preset is overwritten from the panel's onConfirm.
    saveButton.onClick = [this] { promptOverwrite(); };
    saveButton.setButtonText (PresetTexts::saveButton);

    overwritePanel.onConfirm = [this] { overwriteSelectedPreset(); };
    overwritePanel.onCancel = [this]
    {
        overwritePanel.setVisible (false);
        resized();
    };
    addHiddenPanel (overwritePanel);
}

void ZPresetManager::addFolderControls()
{
    newFolderButton.setButtonText (PresetTexts::newFolderButton);
    newFolderButton.onClick = [this] { createNewFolder(); };
    addBrowserButton (newFolderButton, newFolderLookAndFeel);

    deleteButton.setButtonText (PresetTexts::deleteButton);
    deleteButton.onClick = [this] { promptDelete(); };
    addBrowserButton (deleteButton, deleteLookAndFeel);

    deletePanel.onConfirm = [this]
    {
        // The deletion runs while the panel is still showing, and the panel is hidden once it has
        // returned.
        deleteItem();
        deletePanel.setVisible (false);
    };
    deletePanel.onCancel = [this]
    {
        deletePanel.setVisible (false);
        resized();
    };
    addHiddenPanel (deletePanel);
}

void ZPresetManager::addRenameControls()
{
    renameButton.setButtonText (PresetTexts::renameButton);
    // The notice offers nothing to decide, so confirming and cancelling share this one function.
    const auto closeRenamePanels = [this]
    {
        renamePanel.setVisible (false);
        renameNoticePanel.setVisible (false);
    };
    renameNoticePanel.onConfirm = closeRenamePanels;
    renameNoticePanel.onCancel = closeRenamePanels;
    renameButton.onClick = [this] { promptRename(); };
    addHiddenPanel (renameNoticePanel);
    addBrowserButton (renameButton, renameLookAndFeel);

    // Close before the rename panel, so that the panel lies above it as the others do.
    closeButton.setButtonText (PresetTexts::closeButton);
    closeButton.onClick = [this] { setBrowserVisible (false); };
    addBrowserButton (closeButton, closeLookAndFeel);

    renamePanel.onConfirm = [this] (const juce::String& name)
    {
        renameItem (name);
        renamePanel.setVisible (false);
    };
    renamePanel.onCancel = [this]
    {
        renamePanel.setVisible (false);
        resized();
    };
    renamePanel.nameEditor.setLookAndFeel (&editorLookAndFeel);
    addHiddenPanel (renamePanel);
}

void ZPresetManager::addSaveAsControls()
{
    saveAsButton.setButtonText (PresetTexts::saveAsButton);
    saveAsButton.onClick = [this] { toggleSaveAsPanel(); };
    addBrowserButton (saveAsButton, saveAsLookAndFeel);

    // Unlike the rename and delete callbacks, this one does not hide the panel itself; what
    // happens to it after a confirm is up to savePresetAs.
    saveAsPanel.onConfirm = [this] (const juce::String& name) { savePresetAs (name); };
    saveAsPanel.onCancel = [this]
    {
        saveAsPanel.setVisible (false);
        repaint();
    };
    saveAsPanel.nameEditor.setLookAndFeel (&editorLookAndFeel);
    addHiddenPanel (saveAsPanel);
}

void ZPresetManager::addHeaderButtons()
{
    addBrowserButton (presetNameButton, presetNameLookAndFeel);
    presetNameButton.onClick = [this] { openBrowserAtCurrentPreset(); };

    // The two arrows get no onClick. Their clicks arrive through the button listener that
    // addBrowserButton registers. None of the three header buttons is in the list of
    // setBrowserVisible, so they stay usable while the browser is closed.
    addBrowserButton (previousButton, previousLookAndFeel);
    previousLookAndFeel.useMouseDownState = true;
    addBrowserButton (nextButton, nextLookAndFeel);
    nextLookAndFeel.useMouseDownState = true;
}

ZPresetManager::~ZPresetManager()
{
    // The theme is not owned and is still used here, so it must outlive the browser or be replaced
    // through setTheme (nullptr) first.
    if (theme != nullptr)
        theme->removeListener (&themeFollower);

    stopTimer (markerTimerId);
    stopTimer (markerDelayTimerId);
    removeKeyListener (this);

    if (presetList.getModel() != nullptr)
    {
        // Without a model the list box has no rows left to ask for while the rest is taken down.
        presetList.setModel (nullptr);
        presetList.repaint();
        presetList.updateContent();
    }

    listModel.onFileDoubleClicked = nullptr;
    tree.setLookAndFeel (nullptr);

    // Deletes the root together with its sub-items. The three raw pointers would dangle from here
    // on, so they are set to null.
    tree.deleteRootItem();
    superRoot = nullptr;
    favouritesItem = nullptr;
    presetsRootItem = nullptr;

    listModel.favouritesFile = nullptr;

    // Writes pending changes only. A list the file refused earlier is not pending, since
    // saveOrGoBackTo cleared the flag. This has to come before the resets below.
    if (ownedFavouritesFile != nullptr)
        ownedFavouritesFile->saveIfNeeded();

    favouritesFile.reset();
    ownedFavouritesFile.reset();

    // A look-and-feel must not be destroyed while a component still refers to it, so the editors
    // and buttons are detached first. A button added with addBrowserButton belongs in the list
    // below as well.
    saveAsPanel.nameEditor.setLookAndFeel (nullptr);
    renamePanel.nameEditor.setLookAndFeel (nullptr);

    for (auto* button : { &newFolderButton, &deleteButton, &renameButton, &closeButton, &previousButton,
                          &nextButton, &presetNameButton, &saveButton, &saveAsButton })
        button->setLookAndFeel (nullptr);
}

void ZPresetManager::buildTreeItems()
{
    // The super root takes ownership of its two sub-items, but the tree view does not own its
    // root, hence deleteRootItem in the destructor. The root stays hidden, so the favourites and
    // the presets folder appear as two top entries, in that order.
    superRoot = new SuperRootItem();
    favouritesItem = new FavoritesTreeItem (onFolderSelected);
    presetsRootItem = new ZTreeViewItem (presetsRoot, onFolderSelected);
    presetsRootItem->isPresetsRoot = true;

    superRoot->addSubItem (favouritesItem, 0);
    superRoot->addSubItem (presetsRootItem, 1);
    tree.setRootItem (superRoot);
    tree.setRootItemVisible (false);

    superRoot->itemOpennessChanged (true);
    superRoot->setSelected (true, true);
    presetsRootItem->itemOpennessChanged (true);
}

void ZPresetManager::addBrowserButton (juce::ToggleButton& button, LAFs::ButtonLAF& buttonLook)
{
    button.setClickingTogglesState (true);
    button.setLookAndFeel (&buttonLook);
    addAndMakeVisible (button);
    // Makes the browser a listener of the button, in addition to any onClick it is given.
    button.addListener (this);
}

//==============================================================================
void ZPresetManager::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto fw = (float) width;
    const auto fh = (float) height;

    // The header lies in a design 780 units wide.
    const auto designX = [fw] (float d) { return (int) (d * 0.5f * fw / 390.0f); };
    const auto headerHeight = (int) (fh * 22.0f / 265.0f);

    const auto placeHeaderButton =
        [&] (juce::ToggleButton& button, LAFs::ButtonLAF& buttonLook, float x, float w)
    {
        button.setBounds (designX (x), 0, designX (w), headerHeight);
        // The look-and-feel keeps a size of its own, so it is told after setBounds, with the
        // rounded values.
        buttonLook.setButtonSize ((float) button.getWidth(), (float) button.getHeight());
    };

    placeHeaderButton (presetNameButton, presetNameLookAndFeel, 200.0f, 270.0f);
    placeHeaderButton (previousButton, previousLookAndFeel, 170.0f, 30.0f);
    placeHeaderButton (nextButton, nextLookAndFeel, 470.0f, 30.0f);
    const auto nameHeight = presetNameButton.getHeight();

    // The panels share one place: 10 percent in from the left and 80 percent wide, from 30 to 70
    // percent of the height.
    const juce::Rectangle<int> panelBounds ((int) (fw * 0.1f), (int) (height * 0.3), (int) (fw * 0.8f),
                                            (int) (fh * 0.4f));

    for (auto* panel : std::initializer_list<juce::Component*>{
             &overwritePanel, &deletePanel, &renameNoticePanel, &saveAsPanel, &renamePanel })
        panel->setBounds (panelBounds);

    // At a height of 795 the header is 66 high, so the tree and the list start at 79 and are 630
    // high. They end at 709, leaving a gap above the bottom row, which starts at 729.
    const auto sideY = (int) (nameHeight * 1.2);
    const auto sideHeight = (int) (fh - (float) nameHeight * 2.5f);
    tree.setBounds (0, sideY, (int) (fw * 0.4f), sideHeight);
    presetList.setBounds ((int) (fw * 0.4f), sideY, (int) (fw * 0.6f), sideHeight);

    const auto indent = (int) (fw * 0.03f);

    // Comes before the items are laid out, because layoutTreeItem subtracts the indent once per
    // level.
    if (indent != tree.getIndentSize())
        tree.setIndentSize (indent);

    if (superRoot != nullptr)
    {
        forEachTreeItem (superRoot, [this] (ZTreeViewItem* item) { layoutTreeItem (item); });

        if (favouritesItem != nullptr)
            layoutTreeItem (favouritesItem);

        tree.updateVisibleItems();
    }

    // 6 percent of the height, as for the tree items, but never below 1.
    presetList.setRowHeight (juce::jmax (1, (int) (fh * 0.06f)));
    presetList.updateContent();

    // The two arrays are matched by index: a button and its look-and-feel must stand at the same
    // position in both.
    juce::ToggleButton* bottomRow[] = { &newFolderButton, &saveButton,   &saveAsButton,
                                        &renameButton,    &deleteButton, &closeButton };
    LAFs::ButtonLAF* bottomLooks[] = { &newFolderLookAndFeel, &saveLookAndFeel,   &saveAsLookAndFeel,
                                       &renameLookAndFeel,    &deleteLookAndFeel, &closeLookAndFeel };

    for (int i = 0; i < 6; ++i)
    {
        // Positions are computed from the unrounded sixth, so rounding does not add up along the
        // row. At a width of 1000 the second button starts at 166 and the third at 333, each 166
        // wide.
        bottomRow[i]->setBounds ((int) (fw / 6.0f * (float) i), height - nameHeight, width / 6, nameHeight);
        bottomLooks[i]->setButtonSize ((float) bottomRow[i]->getWidth(), (float) bottomRow[i]->getHeight());
    }
}

void ZPresetManager::layoutTreeItem (ZTreeViewItem* item)
{
    int depth = 0;

    // The super root has depth 0, the presets folder 1 and its direct children 2. With a tree 468
    // wide and an indent of 35, such a child is 468 - 70 = 398 wide.
    for (auto* parent = item->getParentItem(); parent != nullptr; parent = parent->getParentItem())
        ++depth;

    item->itemHeight = (int) ((float) getHeight() * 0.06f);
    item->itemWidth = juce::jmax (1, tree.getWidth() - depth * tree.getIndentSize());
}

void ZPresetManager::forEachTreeItem (ZTreeViewItem* item,
                                      const std::function<void (ZTreeViewItem*)>& function)
{
    // Also ends the recursion for a sub-item that comes back null. A parent is visited before its
    // children.
    if (item == nullptr)
        return;

    function (item);

    for (int i = 0; i < item->getNumSubItems(); ++i)
        forEachTreeItem (item->getSubItem (i), function);
}

//==============================================================================
void ZPresetManager::paint (juce::Graphics& g)
{
    // Closed, the backdrop is fully transparent: filling it anyway would cost every meter
    // repaint beneath the overlay a pass over all its pixels.
    if (backdropAlpha <= 0.0f)
        return;

    g.setColour (juce::Colours::black.withAlpha (backdropAlpha));
    // Starts at a tenth of the height, below the header, which takes 22/265 or about 8 percent.
    // The rectangle is as tall as the whole browser and is cut off at the bottom edge.
    g.fillRect (
        juce::Rectangle<float> (0.0f, (float) getHeight() * 0.1f, (float) getWidth(), (float) getHeight()));
}

void ZPresetManager::paintOverChildren (juce::Graphics& g)
{
    const auto nameHeight = presetNameButton.getHeight();
    const auto lit = theme != nullptr ? theme->colourAt (0.7f) : juce::Colours::lightgrey;

    if (closeButton.isVisible())
    {
        g.setColour (lit.withAlpha (0.7f));
        // As tall as the browser but starting below the header, so its lower edge falls outside:
        // the top and the two sides remain visible.
        g.drawRect (0, nameHeight, getWidth(), getHeight(), 1);
    }

    if (processor.redDotState != 0)
    {
        // At a header height of 66 the circle is 26.4 across. markerArea works out the same
        // figure, so the two must be changed together.
        const auto side = (float) nameHeight / 2.5f;
        g.setColour (lit.withAlpha (1.0f));
        g.fillEllipse ((float) presetNameButton.getX(), (float) presetNameButton.getY(), side, side);
    }
}

juce::Rectangle<int> ZPresetManager::markerArea() const
{
    // The circle's antialiased edge reaches into the pixel past the truncated side.
    const auto side = (float) presetNameButton.getHeight() / 2.5f;
    // With a side of 26.4 this gives an area of 27 by 27 pixels.
    return juce::Rectangle<float> ((float) presetNameButton.getX(), (float) presetNameButton.getY(), side,
                                   side)
        .getSmallestIntegerContainer();
}

//==============================================================================
void ZPresetManager::setBrowserVisible (bool open)
{
    // The visibility of these children is the open state itself; isBrowserVisible reads it back
    // from the close button.
    for (auto* child :
         std::initializer_list<juce::Component*>{ &tree, &presetList, &newFolderButton, &renameButton,
                                                  &closeButton, &saveAsButton, &saveButton, &deleteButton })
        child->setVisible (open);

    // Open or closed, the browser shows no panel until an operation asks for one.
    hidePanels();

    backdropAlpha = open ? openBackdropAlpha : 0.0f;
    repaint();
    resized();
}

bool ZPresetManager::isBrowserVisible() const
{
    return closeButton.isVisible();
}

void ZPresetManager::hidePanels()
{
    // The same five panels as in resized. A new panel has to be entered in both lists, or it would
    // stay open here or have no bounds there.
    for (auto* panel : std::initializer_list<juce::Component*>{
             &overwritePanel, &deletePanel, &renameNoticePanel, &saveAsPanel, &renamePanel })
        panel->setVisible (false);
}

//==============================================================================
std::vector<LAFs::ButtonLAF*> ZPresetManager::allButtonLookAndFeels()
{
    // setTheme reaches the button look-and-feels through this list alone, so one left out would
    // not receive the theme.
    return { &newFolderLookAndFeel,  &deleteLookAndFeel,   &renameLookAndFeel,
             &closeLookAndFeel,      &previousLookAndFeel, &nextLookAndFeel,
             &presetNameLookAndFeel, &saveLookAndFeel,     &saveAsLookAndFeel };
}

void ZPresetManager::setTheme (PhosphorTheme* newTheme)
{
    // The listener moves only when the theme is another object. The steps below run in either
    // case, so passing the same theme again refreshes the colours copied from it.
    if (theme != newTheme)
    {
        if (theme != nullptr)
            theme->removeListener (&themeFollower);

        if (newTheme != nullptr)
            newTheme->addListener (&themeFollower);
    }

    theme = newTheme;
    listModel.theme = newTheme;
    presetList.theme = newTheme;
    tree.setTheme (newTheme);

    // The scroll bar colours are copies. With no theme they keep their last values, while the
    // pointers handed out around this block become null.
    if (newTheme != nullptr)
    {
        const auto thumb = newTheme->colourAt (0.7f);
        const auto track = newTheme->getBackgroundColour().brighter (0.1f).withAlpha ((juce::uint8) 102);

        if (auto* viewport = presetList.getViewport())
        {
            for (juce::Component* part : std::initializer_list<juce::Component*>{
                     viewport, &viewport->getVerticalScrollBar(), &viewport->getHorizontalScrollBar() })
            {
                part->setColour (juce::ScrollBar::thumbColourId, thumb);
                part->setColour (juce::ScrollBar::trackColourId, track);
            }
        }
    }

    treeLookAndFeel.theme = newTheme;

    for (auto* buttonLook : allButtonLookAndFeels())
        buttonLook->setTheme (newTheme);

    for (auto* panel : { &overwritePanel, &deletePanel, &renameNoticePanel })
        panel->setTheme (newTheme);

    for (auto* panel : { &saveAsPanel, &renamePanel })
        panel->setTheme (newTheme);

    auto typeface = newTheme != nullptr ? newTheme->getTypeface() : juce::Typeface::Ptr();
    treeLookAndFeel.setDefaultSansSerifTypeface (typeface);
    editorLookAndFeel.setDefaultSansSerifTypeface (typeface);

    // Called by hand, because setting a theme is not a change that the theme itself reports.
    themeFollower.themeChanged();
}

void ZPresetManager::ThemeFollower::themeChanged()
{
    // The tree and the list are buffered to images, which a repaint of the browser alone would not
    // renew, so each is repainted itself.
    browser.tree.repaint();
    browser.presetList.repaint();
    browser.repaint();
}

//==============================================================================
void ZPresetManager::timerCallback (int timerID)
{
    if (timerID == markerTimerId)
    {
        // Runs twice a second, whether the browser is open or closed.
        followStoredPresetName();

        // The processor's timer switches the marker on; only a change is repainted.
        const bool on = processor.redDotState != 0;

        if (on != markerShown)
        {
            markerShown = on;
            repaint (markerArea());
        }
    }
    else if (timerID == markerDelayTimerId)
    {
        // A timer repeats until it is stopped; stopping it here makes the delay happen once.
        stopTimer (markerDelayTimerId);
        processor.startTimer (processorMarkerTimerId, markerDelayMs);
    }
}

void ZPresetManager::clearRedDot()
{
    processor.setExtraValue (ExtraKeys::redDotState, 0);
    processor.redDotState = 0;
    // The processor's timer is stopped so that it cannot switch the marker on again at once. The
    // delay then starts it anew, and a further call within that second begins the delay from the
    // start.
    processor.stopTimer (processorMarkerTimerId);
    startTimer (markerDelayTimerId, markerDelayMs);

    // Repaints now instead of waiting up to 500 ms for the timer, which then finds nothing
    // changed.
    if (markerShown)
    {
        markerShown = false;
        repaint (markerArea());
    }
}

bool ZPresetManager::loadDefaultPresetIfFresh()
{
    // Does nothing unless the wrapper is AAX and the processor has no extra entries yet, so a
    // session that already carries such entries keeps its sound. The caller learns from the result
    // whether the default was loaded.
    if (!processor.wrapperTypeName.equalsIgnoreCase ("AAX") || processor.hasExtraEntries())
        return false;

    processor.loadDefaultPreset();
    refreshPresetName();
    return true;
}

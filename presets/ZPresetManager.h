#pragma once

#include "presets/ButtonLAF.h"
#include "presets/FavoritesTreeItem.h"
#include "presets/LookAndFeel_ZTree.h"
#include "presets/SaveAsInlinePanel.h"
#include "presets/SuperRootItem.h"
#include "presets/TreeEditorLAF.h"
#include "presets/WarningInlinePanel.h"
#include "presets/ZListBox.h"
#include "presets/ZListBoxModel.h"
#include "presets/ZTreeView.h"
#include "theme/OwnedDialogs.h"
#include "theme/PhosphorTheme.h"

#include <juce_data_structures/juce_data_structures.h>

class PluginProcessor;

/** The preset browser, laid over the editor as its topmost child.

    Always shown: the current preset's name on a button that opens and closes the browser,
    the previous and next arrows beside it (they step through the current preset's folder
    also while the browser is closed), and the modified marker over the name's corner.

    Shown while open: a dark backdrop, the folder tree (Favorites, then the presets root) on
    the left, the selected folder's presets on the right, the buttons New Folder, Save,
    Save as, Rename, Delete and Close along the bottom, and the inline panels that ask a
    question or take a name.

    The modified marker is the processor's redDotState (and the state's reddotstate entry):
    it goes off with every clearRedDot and comes on again about two seconds later (overlay
    timer 3 for one second, then the processor's timer 0 for another).

    Everything the browser changes on disk lies inside the presets root; a preset name from
    a host project or a preset file that would lead elsewhere counts as no current preset.
    A preset is current only once it has been read, or written, completely.

    Message thread only.
*/
class ZPresetManager : public juce::Component,
                       public juce::DragAndDropContainer,
                       public juce::Button::Listener,
                       public juce::Slider::Listener,
                       public juce::KeyListener,
                       public juce::MultiTimer
{
public:
    using SaveAsInlinePanel = ::SaveAsInlinePanel;
    using WarningInlinePanel = ::WarningInlinePanel;

    explicit ZPresetManager (PluginProcessor& processor);
    ~ZPresetManager() override;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    /** Ctrl+S overwrites the selected preset; nothing else is taken. */
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    /** The previous and next arrows. */
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider*) override {}
    bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }
    void timerCallback (int timerID) override;

    //==============================================================================
    // What the editor calls.

    /** Hands the theme to every child and look-and-feel; again after every theme change. */
    void setTheme (PhosphorTheme* newTheme);
    /** Under the AAX wrapper, on a state without EXTRA entries: makes the Default preset when
        missing and loads it. True when it did. */
    bool loadDefaultPresetIfFresh();
    /** Set by every change of the current preset; the editor's paint clears it. */
    int presetChanged = 0;
    /** The marker off, and on again about two seconds from now. */
    void clearRedDot();
    /** Shows or hides the browser proper; the header stays. Panels start hidden. */
    void setBrowserVisible (bool open);
    bool isBrowserVisible() const;

    //==============================================================================
    // Navigation.

    /** The name button: opens the browser at the current preset, or closes it. */
    void openBrowserAtCurrentPreset();
    /** Shows a folder, or a preset's folder with its row selected; nothing outside the root. */
    void navigateTo (const juce::File& target);
    /** The item of the folder, searched depth first from the item, opening what it passes. */
    ZTreeViewItem* findItemForPath (ZTreeViewItem* item, const juce::File& folder);
    /** False when the tree holds no item for the folder. */
    bool revealFolder (const juce::File& folder);
    /** Builds the tree's items again from the disk, then reveals the folder (if any). */
    void selectFolderInTree (const juce::File& folder);
    static void forEachTreeItem (ZTreeViewItem* item, const std::function<void (ZTreeViewItem*)>& function);
    bool onTreeKey (const juce::KeyPress& key);
    bool onListKey (const juce::KeyPress& key);

    //==============================================================================
    // Preset operations.

    void loadPresetFile (const juce::File& file);
    /** Loads the row this many rows from the selected one (none selected counts as -1). */
    void loadPresetAtRow (int step);
    void setCurrentPreset (const juce::File& file);
    /** The name button and the current preset from the state's presetname entry. */
    void refreshPresetName();
    const juce::File& getCurrentPresetFile() const noexcept { return currentPresetFile; }

    void toggleSaveAsPanel();
    void savePresetAs (const juce::String& typedName);
    void promptOverwrite();
    void overwriteSelectedPreset();
    void promptRename();
    void beginRename();
    void showRenamePanel (const juce::String& name);
    /** The rename panel's check mark: the listed folder when no row is selected, else the
        selected preset. */
    void renameItem (const juce::String& typedName);
    /** The listed folder (not the presets root) to the name, beside where it is. */
    void renameListedFolder (const juce::String& legalName);
    /** The selected preset (not a Default) to the name, in its folder; its favourite, the
        list and the current preset follow it. */
    void renameSelectedPreset (const juce::String& legalName);
    void promptDelete();
    void deleteItem();
    void createNewFolder();

    /** The text of the path's last part up to its last '.', or all of it when nothing would
        be left ("Pad.T48Preset" gives "Pad", "Deep.Bass.T48Preset" "Deep.Bass"). */
    static juce::String displayNameOf (const juce::File& file);

private:
    friend struct ZPresetManagerInspector;

    // The construction's steps, in the order it takes them.
    void buildTree();
    void wireListModel();
    void addTreeAndList();
    void addSaveControls();
    void addFolderControls();
    /** The rename notice, Rename, Close and the rename panel. */
    void addRenameControls();
    void addSaveAsControls();
    /** The name button and the previous and next arrows. */
    void addHeaderButtons();

    void addBrowserButton (juce::ToggleButton& button, LAFs::ButtonLAF& buttonLook);
    /** A panel as a child, hidden until an operation shows it. */
    void addHiddenPanel (juce::Component& panel);
    void layoutTreeItem (ZTreeViewItem* item);
    void buildTreeItems();
    void folderSelected (const juce::File& folder);
    /** When the list has left favourites mode while the tree still shows Favorites: the tree
        selects the folder the list shows, and the buttons that Favorites disables come back. */
    void followListedFolderInTree();
    void favouritesChanged();
    /** After a preset moved: its favourite, the list, the current preset and the selection. */
    void followRenamedPreset (const juce::File& oldFile, const juce::File& newFile);
    void hidePanels();
    bool isCtrlS (const juce::KeyPress& key) const;
    /** The marker's square: the name button's corner. */
    juce::Rectangle<int> markerArea() const;
    std::vector<LAFs::ButtonLAF*> allButtonLookAndFeels();

    /** The state's current preset: the file its presetname entry names (read no longer than
        a path can be), or an empty File for no name, or one that leads outside the presets
        root. */
    juce::File storedPresetFile() const;
    /** refreshPresetName when the entry has changed since the browser last set or read it:
        a host restoring a project, an A/B switch. */
    void followStoredPresetName();
    /** The state blob with the presetname entry naming the file and the marker off, as the
        file itself must carry them. */
    juce::MemoryBlock stateBlobFor (const juce::File& preset) const;
    /** The file's bytes when they hold a state the processor takes; false otherwise. */
    static bool readPresetBlob (const juce::File& file, juce::MemoryBlock& blob);
    bool loadBlobInto (const juce::File& file);
    juce::File selectedRowFile() const;
    /** Lists the folder afresh and selects the file's row, scrolled into view if asked;
        the row, or -1 when the file is not listed. */
    int relistFolderAndSelect (const juce::File& folder, const juce::File& file, bool scrollToRow);

    //==============================================================================
    juce::File currentPresetFile;
    /** The presetname entry as the browser last set or read it. */
    juce::String followedPresetName;
    PhosphorTheme* theme = nullptr;
    juce::OptionalScopedPointer<SettingsFile> favouritesFile;
    std::unique_ptr<SettingsFile> ownedFavouritesFile;
    std::function<void (const juce::File&)> onFolderSelected;
    LookAndFeel_ZTree treeLookAndFeel;
    juce::File presetsRoot;
    juce::File favouritesFolder;
    ZTreeView tree{ "Preset folders" };
    ZTreeViewItem* presetsRootItem = nullptr;
    FavoritesTreeItem* favouritesItem = nullptr;
    SuperRootItem* superRoot = nullptr;
    ZListBoxModel listModel;
    ZListBox presetList{ "File List" };

    LAFs::ButtonLAF newFolderLookAndFeel{ LAFs::ButtonLAF::text };
    juce::ToggleButton newFolderButton;
    LAFs::ButtonLAF deleteLookAndFeel{ LAFs::ButtonLAF::text };
    juce::ToggleButton deleteButton;
    LAFs::ButtonLAF renameLookAndFeel{ LAFs::ButtonLAF::text };
    juce::ToggleButton renameButton;
    LAFs::ButtonLAF closeLookAndFeel{ LAFs::ButtonLAF::text };
    juce::ToggleButton closeButton;
    LAFs::ButtonLAF previousLookAndFeel{ LAFs::ButtonLAF::previousArrow };
    juce::ToggleButton previousButton;
    LAFs::ButtonLAF nextLookAndFeel{ LAFs::ButtonLAF::nextArrow };
    juce::ToggleButton nextButton;

    PluginProcessor& processor;

    LAFs::ButtonLAF presetNameLookAndFeel{ LAFs::ButtonLAF::text };
    juce::ToggleButton presetNameButton;
    float backdropAlpha = 0.0f;
    LAFs::ButtonLAF saveLookAndFeel{ LAFs::ButtonLAF::text };
    juce::ToggleButton saveButton;
    WarningInlinePanel overwritePanel, deletePanel, renameNoticePanel;
    LAFs::ButtonLAF saveAsLookAndFeel{ LAFs::ButtonLAF::text };
    juce::ToggleButton saveAsButton;
    TreeEditorLAF editorLookAndFeel;
    SaveAsInlinePanel saveAsPanel, renamePanel;

    /** The warning boxes of the browser's operations; they close with the browser at the
        latest. */
    OwnedDialogs warningBoxes;

    /** Whether the marker was on when its square was last repainted. */
    bool markerShown = false;

    /** The tree and the list keep their drawing in images: a change of the theme's colours
        (its brightness too, which no setTheme follows) draws them again. */
    struct ThemeFollower : PhosphorTheme::Listener
    {
        explicit ThemeFollower (ZPresetManager& b)
            : browser (b)
        {
        }
        void themeChanged() override;
        ZPresetManager& browser;
    };
    ThemeFollower themeFollower{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZPresetManager)
};

// What the browser does to presets, folders and the processor's state: loading, stepping,
// the current preset's name, save as, overwrite, rename, delete and new folder. Nothing is
// replaced, nothing outside the presets root is touched, and a preset becomes current only
// once its bytes have been read or written completely.

#include "engine/PluginProcessor.h"
#include "engine/PresetStore.h"
#include "engine/StateSanitiser.h"
#include "platform/PlatformShell.h"
#include "presets/PresetTexts.h"
#include "presets/WarningBox.h"
#include "presets/ZPresetManager.h"
#include "shared/Identifiers.h"

namespace
{
bool hasAnyChild (const juce::File& folder)
{
    // The first entry ends the walk, so a large folder costs no more than a small one.
    for (const auto& entry : juce::RangedDirectoryIterator (
             folder, false, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
    {
        juce::ignoreUnused (entry);
        return true;
    }

    return false;
}

// The first match of every EXTRA entry with the key gets the value, as setExtraValue does
// in the live state; a missing entry is added before the A/B slots, where the live state's
// own entries end up in a blob.
void setExtraInXml (juce::XmlElement& root, const juce::String& key, const juce::String& value)
{
    // The loop goes on after a match, so duplicates of the key all get the value. It looks at the
    // root's direct children alone; entries inside the A/B slots keep theirs.
    bool matched = false;
    int slotsIndex = -1;
    int index = 0;

    for (auto* child : root.getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase (ProductStrings::extraTag) &&
            child->getStringAttribute (StateSanitiser::idProperty.toString()).equalsIgnoreCase (key))
        {
            child->setAttribute (StateSanitiser::valueProperty, value);
            matched = true;
        }
        else if (slotsIndex < 0 && child->hasTagName (ABSlotStore::treeType.toString()))
        {
            slotsIndex = index;
        }

        ++index;
    }

    if (matched)
        return;

    auto* entry = new juce::XmlElement (ProductStrings::extraTag);
    entry->setAttribute (StateSanitiser::idProperty, key);
    entry->setAttribute (StateSanitiser::valueProperty, value);
    // With two EXTRA entries followed by the slots, slotsIndex is 2: the new entry takes index 2
    // and the slots move to 3. Without slots it stays -1, which makes insertChildElement append.
    // The root element owns the entry from here on.
    root.insertChildElement (entry, slotsIndex);
}
} // namespace

//==============================================================================
juce::String ZPresetManager::displayNameOf (const juce::File& file)
{
    const auto name = file.getFileName();
    const auto dot = name.lastIndexOfChar ('.');
    // A position above 0 rules out both a name without a dot (-1) and one that starts with its
    // last dot (0), where cutting would leave an empty name.
    return dot > 0 ? name.substring (0, dot) : name;
}

juce::File ZPresetManager::storedPresetFile() const
{
    // No longer than a path can be: a blob may hold a name of any length, and the name
    // button draws it.
    const auto stored = cutToUtf8Bytes (processor.getExtraValue (ExtraKeys::presetName).toString(),
                                        PresetStore::maxRelativeNameBytes);

    // A name from a host project or a preset file: no way out of the root, whatever it says.
    juce::StringArray steps;
    // Splitting at both separators finds a ".." step whichever platform wrote the name:
    // "Bass\..\Pad" gives Bass, .. and Pad. Whole steps are compared, so a name such as "My..Pad"
    // passes.
    steps.addTokens (stored, "/\\", {});

    // The tests run on the shortened string, the same one that is resolved below. A leading
    // backslash has its own test because isAbsolutePath does not count it as absolute on every
    // platform.
    if (stored.isEmpty() || juce::File::isAbsolutePath (stored) || stored.startsWithChar ('\\') ||
        steps.contains (".."))
        return {};

    return processor.presetStore.getFileForRelativeName (stored);
}

juce::File ZPresetManager::selectedRowFile() const
{
    const auto row = presetList.getSelectedRow();
    // No selection gives an empty File, which fails the existsAsFile test that callers make before
    // they touch the disk.
    return row >= 0 ? listModel.fileAtRow (row) : juce::File();
}

bool ZPresetManager::readPresetBlob (const juce::File& file, juce::MemoryBlock& blob)
{
    if (!PresetStore::readPresetFile (file, blob))
        return false;

    juce::String refusal;
    const auto xml = StateSanitiser::readBlob (blob.getData(), (int) blob.getSize(), refusal);
    // The blob must pass three stages: the file read, the sanitiser's parse and the conversion to
    // a valid ValueTree. The refusal text is dropped, as callers need just the yes or no.
    return xml != nullptr && juce::ValueTree::fromXml (*xml).isValid();
}

bool ZPresetManager::loadBlobInto (const juce::File& file)
{
    juce::MemoryBlock blob;

    // The whole check comes before setStateInformation, so a file that fails it leaves the running
    // state and the current preset as they were.
    if (!readPresetBlob (file, blob))
    {
        WarningBox::show (warningBoxes, PresetTexts::loadPresetTitle, PresetTexts::couldNotLoadPreset);
        return false;
    }

    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    return true;
}

juce::MemoryBlock ZPresetManager::stateBlobFor (const juce::File& preset) const
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    // The two entries are changed in a copy of the state, not in the processor, so a write that
    // fails afterwards has not renamed the live preset.
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    // An empty block means that the state could not be read back as XML.
    if (xml == nullptr)
        return {};

    setExtraInXml (*xml, ExtraKeys::presetName, processor.presetStore.getRelativeName (preset));
    setExtraInXml (*xml, ExtraKeys::redDotState, "0");

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    return blob;
}

int ZPresetManager::relistFolderAndSelect (const juce::File& folder, const juce::File& file, bool scrollToRow)
{
    // The folder is listed before the row is looked up, because files may have come or gone and
    // moved the rows. Setting the folder also ends favourites mode.
    listModel.setFolder (folder);
    presetList.updateContent();

    const auto row = listModel.rowOfFile (file);

    if (row >= 0)
    {
        presetList.selectRow (row);

        if (scrollToRow)
            presetList.scrollToEnsureRowIsOnscreen (row);
    }

    // On -1 the selection has not been touched; a caller that wants none must deselect, as
    // buttonClicked does.
    return row;
}

//==============================================================================
void ZPresetManager::loadPresetFile (const juce::File& file)
{
    if (!loadBlobInto (file))
        return;

    // This has to follow the load: the loaded state brings the presetname entry stored in the
    // file, and setCurrentPreset replaces it with the place the file was really read from.
    setCurrentPreset (file);
    repaint();
}

void ZPresetManager::loadPresetAtRow (int step)
{
    // With nothing selected the row counts as -1, so a step of 1 loads row 0 and a step of -1
    // gives -2 and does nothing. The ends do not wrap, and a step of 0 loads the selected row
    // itself.
    const auto row = presetList.getSelectedRow() + step;

    if (row < 0 || row > listModel.getNumRows() - 1)
        return;

    // The file is taken before the folder is listed again, since the same row may hold another
    // preset afterwards; the new row is found from the file.
    const auto file = listModel.fileAtRow (row);

    if (!loadBlobInto (file))
        return;

    relistFolderAndSelect (listModel.getFolder(), file, true);
    setCurrentPreset (file);
    repaint();
}

void ZPresetManager::buttonClicked (juce::Button* button)
{
    // Clicks from any other button give a step of 0 and are ignored.
    const auto step = button == &previousButton ? -1 : button == &nextButton ? 1 : 0;

    if (step == 0)
        return;

    // A project restored a moment ago steps from its own preset.
    followStoredPresetName();
    const auto folder = currentPresetFile.getParentDirectory();

    if (currentPresetFile.getFullPathName().isEmpty() || !PresetStore::liesInsidePresetsRoot (folder, true) ||
        !folder.isDirectory())
        return;

    // The list may show some other folder, so tree and list are first brought to the current
    // preset's folder. The tree goes first because its selection can clear the row that the next
    // step selects.
    selectFolderInTree (folder);

    // When the current preset is no longer listed, no row stays selected: the next arrow then
    // loads the first preset and the previous arrow does nothing.
    if (relistFolderAndSelect (folder, currentPresetFile, false) < 0)
        presetList.deselectAllRows();

    loadPresetAtRow (step);
    resized();
}

//==============================================================================
void ZPresetManager::setCurrentPreset (const juce::File& file)
{
    // Remembering the same text that goes into the state keeps followStoredPresetName from taking
    // the browser's own change for one made by a host.
    followedPresetName = processor.presetStore.getRelativeName (file);
    processor.setExtraValue (ExtraKeys::presetName, followedPresetName);
    presetChanged = 1;
    clearRedDot();
    currentPresetFile = file;
    presetNameButton.setButtonText (displayNameOf (file));
}

void ZPresetManager::refreshPresetName()
{
    const auto stored = processor.getExtraValue (ExtraKeys::presetName).toString();
    const auto file = storedPresetFile();
    // The entry is remembered uncut, since followStoredPresetName compares it uncut; the shortened
    // form of an overlong name would look like a change on every call.
    followedPresetName = stored;

    // An empty entry keeps the button and the current preset as they are, while a name that leads
    // outside clears both.
    if (file == juce::File())
    {
        // A name that would lead outside the root names no preset of this browser.
        if (stored.isNotEmpty())
        {
            currentPresetFile = juce::File();
            presetNameButton.setButtonText ({});
        }

        return;
    }

    const auto name = displayNameOf (file);

    if (name.isNotEmpty())
    {
        presetNameButton.setButtonText (name);
        currentPresetFile = file;
    }
}

void ZPresetManager::followStoredPresetName()
{
    if (processor.getExtraValue (ExtraKeys::presetName).toString() != followedPresetName)
        refreshPresetName();
}

//==============================================================================
void ZPresetManager::toggleSaveAsPanel()
{
    if (saveAsPanel.isVisible())
    {
        saveAsPanel.setVisible (false);
        resized();
        return;
    }

    saveAsPanel.showWithText (PresetTexts::newPresetName);
}

void ZPresetManager::savePresetAs (const juce::String& typedName)
{
    // The listed folder is the destination, whatever preset is selected or current.
    const auto folder = listModel.getFolder();

    if (!folder.isDirectory() || !PresetStore::liesInsidePresetsRoot (folder, true))
    {
        WarningBox::show (warningBoxes, PresetTexts::savePresetTitle, PresetTexts::destinationFolderInvalid);
        return;
    }

    const auto legalName = makeLegalName (typedName);

    // Emptiness is tested on the legal name, as text made up of characters that are not allowed
    // may leave nothing.
    if (legalName.isEmpty())
    {
        WarningBox::show (warningBoxes, PresetTexts::savePresetTitle, PresetTexts::pleaseEnterAName);
        return;
    }

    // A second Default could be neither renamed nor deleted, and in the root it would be
    // what new instances start with.
    if (PresetStore::isDefaultName (legalName))
    {
        WarningBox::show (warningBoxes, PresetTexts::savePresetTitle, PresetTexts::defaultNameIsTaken);
        return;
    }

    auto file = PresetStore::getPresetFileFor (folder, legalName);

    // Save as never replaces anything: X, then X(2), X(3) ...
    if (PresetStore::isTaken (file))
        file = folder.getNonexistentChildFile (legalName, ProductStrings::presetExtension, true);

    // The blob is built for the final file, after any number was added, because it carries the
    // preset's own name: saving X while X exists must store the name of X(2).
    if (!PresetStore::writePresetFile (file, stateBlobFor (file)))
    {
        WarningBox::show (warningBoxes, PresetTexts::savePresetTitle, PresetTexts::couldNotWritePreset);
        return;
    }

    // The current preset changes after the write has succeeded, so the error path above leaves the
    // former one in place.
    setCurrentPreset (file);
    relistFolderAndSelect (listModel.getFolder(), file, false);
    setBrowserVisible (false);
    resized();
}

//==============================================================================
void ZPresetManager::promptOverwrite()
{
    const auto row = presetList.getSelectedRow();

    if (row < 0)
    {
        overwritePanel.setMode (WarningInlinePanel::notice);
        overwritePanel.showMessage (PresetTexts::pickAPresetToSave);
        return;
    }

    // The panel serves as notice and as question, so the mode is set before each message;
    // otherwise it would keep the one from the last call.
    overwritePanel.setMode (WarningInlinePanel::question);
    overwritePanel.showMessage (PresetTexts::overwriteQuestion (displayNameOf (listModel.fileAtRow (row))));
}

void ZPresetManager::overwriteSelectedPreset()
{
    // Ctrl+S leads here directly, without promptOverwrite, so the missing selection is handled
    // here too.
    if (presetList.getSelectedRow() < 0)
    {
        overwritePanel.setVisible (false);
        return;
    }

    const auto file = selectedRowFile();

    // A preset that disappeared after it was listed is not created again.
    if (!file.existsAsFile())
        return;

    // The root test stands first, so its failure skips the write altogether; both failures give
    // the same message.
    if (!PresetStore::liesInsidePresetsRoot (file, false) ||
        !PresetStore::writePresetFile (file, stateBlobFor (file)))
    {
        WarningBox::show (warningBoxes, juce::translate (PresetTexts::errorWhilstSavingTitle),
                          juce::translate (PresetTexts::couldNotOverwritePreset));
        return;
    }

    setCurrentPreset (file);
    relistFolderAndSelect (listModel.getFolder(), file, false);
    setBrowserVisible (false);
}

//==============================================================================
void ZPresetManager::promptRename()
{
    // Without a selected row the rename is about the listed folder, so the Default test below does
    // not apply.
    if (presetList.getSelectedRow() < 0)
    {
        beginRename();
        return;
    }

    const auto file = selectedRowFile();

    if (!file.existsAsFile())
        return;

    // Case is ignored, so "default" is refused just like "Default".
    if (!displayNameOf (file).equalsIgnoreCase ("Default"))
    {
        renameNoticePanel.setMode (WarningInlinePanel::question);
        beginRename();
        return;
    }

    renameNoticePanel.setMode (WarningInlinePanel::notice);
    renameNoticePanel.showMessage (PresetTexts::cannotRenameDefault);
}

void ZPresetManager::beginRename()
{
    if (presetList.getSelectedRow() < 0)
    {
        const auto folder = listModel.getFolder();

        // The presets root offers no rename, and neither does a listed folder that has vanished;
        // in both cases no panel appears.
        if (folder != presetsRoot && folder.isDirectory() &&
            PresetStore::liesInsidePresetsRoot (folder, false))
            showRenamePanel (folder.getFileName());

        return;
    }

    const auto file = selectedRowFile();

    if (file.existsAsFile())
        showRenamePanel (displayNameOf (file));
}

void ZPresetManager::showRenamePanel (const juce::String& name)
{
    // A second call while the panel is open closes it, so Rename works as a toggle and the typed
    // text is not taken.
    if (renamePanel.isVisible())
        renamePanel.setVisible (false);
    else
        renamePanel.showWithText (name);

    resized();
}

void ZPresetManager::renameItem (const juce::String& typedName)
{
    const auto legalName = makeLegalName (typedName);

    // Folder or preset is decided when the name is confirmed, by the selection at that moment, not
    // by the one that opened the panel.
    if (presetList.getSelectedRow() < 0)
        renameListedFolder (legalName);
    else
        renameSelectedPreset (legalName);
}

void ZPresetManager::renameListedFolder (const juce::String& legalName)
{
    const auto folder = listModel.getFolder();

    if (folder == presetsRoot || !folder.isDirectory() ||
        !PresetStore::liesInsidePresetsRoot (folder, false) || legalName.isEmpty())
        return;

    const auto target = folder.getParentDirectory().getChildFile (legalName);

    // The paths are compared as text, which heeds case, whereas comparing File objects ignores it
    // on Windows and macOS. "pad" to "Pad" is therefore a new name here and goes on to the next
    // test.
    if (target.getFullPathName() == folder.getFullPathName())
        return;

    if (PresetStore::isTaken (target))
    {
        WarningBox::show (warningBoxes, PresetTexts::renameFolderTitle, PresetTexts::folderAlreadyExists);
        return;
    }

    if (!folder.moveFileTo (target))
    {
        WarningBox::show (warningBoxes, PresetTexts::renameFolderTitle, PresetTexts::couldNotRenameFolder);
        return;
    }

    // The tree is rebuilt as well, because its items were made from the old path.
    listModel.setFolder (target);
    presetList.updateContent();
    selectFolderInTree (target);
    resized();
}

void ZPresetManager::renameSelectedPreset (const juce::String& legalName)
{
    const auto oldFile = selectedRowFile();

    if (!oldFile.existsAsFile() || PresetStore::isDefaultPreset (oldFile) ||
        !PresetStore::liesInsidePresetsRoot (oldFile, false) || legalName.isEmpty())
        return;

    // The name is refused for the reason given in savePresetAs: the result could be neither
    // renamed nor deleted.
    if (PresetStore::isDefaultName (legalName))
    {
        WarningBox::show (warningBoxes, PresetTexts::renamePresetTitle, PresetTexts::defaultNameIsTaken);
        return;
    }

    const auto newFile = PresetStore::getPresetFileFor (oldFile.getParentDirectory(), legalName);

    if (newFile.getFullPathName() == oldFile.getFullPathName())
        return;

    // This test has to come before the move, since moveFileTo overwrites a file that already
    // exists at the target.
    if (PresetStore::isTaken (newFile))
    {
        WarningBox::show (warningBoxes, PresetTexts::renamePresetTitle, PresetTexts::fileAlreadyExists);
        return;
    }

    if (!oldFile.moveFileTo (newFile))
    {
        WarningBox::show (warningBoxes, PresetTexts::renamePresetTitle, PresetTexts::couldNotRenamePreset);
        return;
    }

    followRenamedPreset (oldFile, newFile);
}

void ZPresetManager::followRenamedPreset (const juce::File& oldFile, const juce::File& newFile)
{
    // A favourite stays a favourite under its new name; the file may have changed meanwhile.
    listModel.loadFavourites();

    // A favourites file that refuses the first change refuses the second: one report.
    if (listModel.isFavourite (oldFile.getFullPathName()) &&
        listModel.removeFavourite (oldFile.getFullPathName()))
        listModel.addFavourite (newFile.getFullPathName());

    // Each mode has its own way to list again; setFolder in favourites mode would throw the user
    // out of Favorites.
    if (listModel.isShowingFavourites())
    {
        listModel.showFolderOrFavourites (true);
    }
    else
    {
        listModel.setFolder (listModel.getFolder());
        presetList.updateContent();
    }

    repaint();

    // The state's entry is asked instead of currentPresetFile, so a name that a host has just
    // restored counts too.
    const auto current = storedPresetFile();

    // Folder and display name decide the match, so the extension plays no part. Without the update
    // the entry would go on naming a file that has moved away.
    if (current.getParentDirectory().getFullPathName() == newFile.getParentDirectory().getFullPathName() &&
        displayNameOf (current) == displayNameOf (oldFile))
        setCurrentPreset (newFile);

    // The row is looked up again because the new name may sort elsewhere in the list.
    const auto row = listModel.rowOfFile (newFile);

    if (row >= 0)
        presetList.selectRow (row);
}

//==============================================================================
void ZPresetManager::promptDelete()
{
    if (presetList.getSelectedRow() < 0)
    {
        const auto folder = listModel.getFolder();

        if (folder == presetsRoot || !folder.isDirectory() ||
            !PresetStore::liesInsidePresetsRoot (folder, false))
            return;

        deletePanel.setMode (WarningInlinePanel::question);
        // The second argument tells the question whether the folder is empty.
        deletePanel.showMessage (
            PresetTexts::deleteFolderQuestion (folder.getFileName(), !hasAnyChild (folder)));
        return;
    }

    const auto file = selectedRowFile();

    if (!file.existsAsFile())
        return;

    if (PresetStore::isDefaultPreset (file))
    {
        deletePanel.setMode (WarningInlinePanel::notice);
        deletePanel.showMessage (PresetTexts::cannotDeleteDefault);
        return;
    }

    deletePanel.setMode (WarningInlinePanel::question);
    deletePanel.showMessage (PresetTexts::deletePresetQuestion (displayNameOf (file)));
}

void ZPresetManager::deleteItem()
{
    // The selection and promptDelete's conditions are tested again, since either may have changed
    // between the question and the answer.
    if (presetList.getSelectedRow() < 0)
    {
        const auto folder = listModel.getFolder();

        if (folder == presetsRoot || !folder.isDirectory() ||
            !PresetStore::liesInsidePresetsRoot (folder, false))
            return;

        // The permanent delete is a fallback for when the trash does not take the folder. Passing
        // false keeps it from following symbolic links, so what they point to stays.
        if (!PlatformShell::moveToTrash (folder))
            folder.deleteRecursively (false);

        // The disk decides whether the delete worked: while something still has that path, list
        // and tree stay as they are.
        if (PresetStore::isTaken (folder))
            return;

        // The folder lies below the presets root, so its parent is the root or a folder inside it.
        const auto parent = folder.getParentDirectory();
        listModel.setFolder (parent);
        presetList.updateContent();
        selectFolderInTree (parent);
        resized();
        return;
    }

    // The file is fetched once, up front, because the steps below list again and deselect, after
    // which the row no longer leads to it.
    const auto file = selectedRowFile();

    if (!file.existsAsFile() || PresetStore::isDefaultPreset (file) ||
        !PresetStore::liesInsidePresetsRoot (file, false))
        return;

    // The favourites are read again first, so the test and the removal work on the file's present
    // content.
    listModel.loadFavourites();

    if (listModel.isFavourite (file.getFullPathName()))
    {
        listModel.removeFavourite (file.getFullPathName());

        if (listModel.isShowingFavourites())
        {
            listModel.loadFavourites();
            listModel.setFolder (listModel.getFolder());
            presetList.updateContent();
            presetList.deselectAllRows();
            followListedFolderInTree();
            repaint();
        }
    }

    if (!PlatformShell::moveToTrash (file))
        file.deleteFile();

    if (PresetStore::isTaken (file))
        return;

    listModel.setFolder (listModel.getFolder());
    presetList.updateContent();
    // Otherwise the preset that moves up into the freed row could stay selected, and a second
    // Delete would be aimed at it.
    presetList.deselectAllRows();
    // Listing the folder again ends favourites mode, also when the file was no favourite.
    followListedFolderInTree();
}

//==============================================================================
void ZPresetManager::createNewFolder()
{
    const auto folder = listModel.getFolder();

    if (!PresetStore::liesInsidePresetsRoot (folder, true))
        return;

    // The listed folder may have been removed since it was shown; it is made again so that the new
    // one has a parent.
    if (folder.getFullPathName().isEmpty() || !folder.exists())
        folder.createDirectory();

    auto candidate = folder.getChildFile (PresetTexts::newFolderName);

    // Counting starts at 2 and stops at the first free name: with X and X (2) taken, the result is
    // X (3).
    for (int number = 2; PresetStore::isTaken (candidate); ++number)
        candidate = folder.getChildFile (PresetTexts::newFolderName + " (" + juce::String (number) + ")");

    // Both the reported result and the disk must agree before the browser moves into the new
    // folder.
    if (!candidate.createDirectory().wasOk() || !candidate.isDirectory())
    {
        // Renaming now would offer the folder above, which the user never asked for.
        WarningBox::show (warningBoxes, PresetTexts::newFolderTitle, PresetTexts::couldNotCreateFolder);
        return;
    }

    listModel.setFolder (candidate);
    presetList.updateContent();
    selectFolderInTree (candidate);
    resized();

    // The callback runs folderSelected even if the tree found no item for the folder. That leaves
    // no row selected, which beginRename needs in order to offer the new folder's name and not a
    // preset's.
    if (onFolderSelected)
        onFolderSelected (candidate);

    beginRename();
}

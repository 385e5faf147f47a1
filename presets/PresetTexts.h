#pragma once

#include <juce_core/juce_core.h>

// Every text the preset browser shows, in one place. The browser's messages are fixed English
// texts; the symbols are drawn by SymbolGlyphs, as neither embedded font has them.

namespace PresetTexts
{
// Symbols of the panels' buttons and of the list's stars.
extern const juce::String checkMark;  // U+2714
extern const juce::String cross;      // U+2718
extern const juce::String starFilled; // U+2605
extern const juce::String starEmpty;  // U+2606

// Name entry.
extern const juce::String namePlaceholder;
extern const juce::String newPresetName;
extern const juce::String newFolderName;

// The browser's buttons.
extern const juce::String newFolderButton;
extern const juce::String saveButton;
extern const juce::String saveAsButton;
extern const juce::String renameButton;
extern const juce::String deleteButton;
extern const juce::String closeButton;

// The tree's two top nodes.
extern const juce::String favouritesNode;
extern const juce::String presetsNode;

// Warning boxes: titles, then messages.
extern const juce::String savePresetTitle;
extern const juce::String errorWhilstSavingTitle;
extern const juce::String renameFolderTitle;
extern const juce::String renamePresetTitle;
extern const juce::String loadPresetTitle;
extern const juce::String newFolderTitle;
extern const juce::String favouritesTitle;

extern const juce::String destinationFolderInvalid;
extern const juce::String pleaseEnterAName;
extern const juce::String couldNotWritePreset;
extern const juce::String couldNotOverwritePreset;
extern const juce::String folderAlreadyExists;
extern const juce::String couldNotRenameFolder;
extern const juce::String fileAlreadyExists;
extern const juce::String couldNotRenamePreset;
extern const juce::String couldNotLoadPreset;
extern const juce::String couldNotCreateFolder;
extern const juce::String defaultNameIsTaken;
extern const juce::String couldNotWriteFavourites;

// Drag and drop in the folder tree.
extern const juce::String moveFolderTitle;
extern const juce::String copyFolderTitle;
extern const juce::String movePresetTitle;
extern const juce::String copyPresetTitle;
extern const juce::String importPresetTitle;
extern const juce::String folderWithSameNameHere;
/** "Copy failed. ..." or "Move failed. ...". */
juce::String folderOperationFailed (bool copying);
/** "Some files could not be copied." or "... moved.". */
juce::String someFilesCouldNotBe (bool copying);

// Inline panel messages.
extern const juce::String pickAPresetToSave;
extern const juce::String cannotDeleteDefault;
extern const juce::String cannotRenameDefault;
juce::String overwriteQuestion (const juce::String& presetName);
juce::String deletePresetQuestion (const juce::String& presetName);
/** The not-empty wording breaks the line with one carriage return. */
juce::String deleteFolderQuestion (const juce::String& folderName, bool folderIsEmpty);
} // namespace PresetTexts

/*
 * Defines the browser's texts: fixed ones as constants built during static initialisation, and
 * those that depend on a flag or a name as functions that build a new string at each call. The
 * header's extern declarations give these const objects external linkage, so it must be included
 * here. Static objects in other source files should not read the constants in their own
 * initialisers, as the order between files is not fixed.
 */
#include "presets/PresetTexts.h"

namespace PresetTexts
{
// The symbols go through fromUTF8 because the plain juce::String constructor for char pointers
// expects ASCII, and would not join these bytes into one character.
const juce::String checkMark{ juce::String::fromUTF8 ("\xe2\x9c\x94") };
const juce::String cross{ juce::String::fromUTF8 ("\xe2\x9c\x98") };
const juce::String starFilled{ juce::String::fromUTF8 ("\xe2\x98\x85") };
const juce::String starEmpty{ juce::String::fromUTF8 ("\xe2\x98\x86") };

const juce::String namePlaceholder{ "Preset name" };
const juce::String newPresetName{ "New Preset" };
// The same words as newFolderButton and newFolderTitle, held separately so that each can be
// reworded alone.
const juce::String newFolderName{ "New Folder" };

const juce::String newFolderButton{ "New Folder" };
const juce::String saveButton{ "Save" };
const juce::String saveAsButton{ "Save as" };
const juce::String renameButton{ "Rename" };
const juce::String deleteButton{ "Delete" };
const juce::String closeButton{ "Close" };

// Only the label that FavoritesTreeItem paints; its unique name and its folder are separate
// strings, so rewording this one affects neither.
const juce::String favouritesNode{ "Favorites" };
const juce::String presetsNode{ "Presets" };

const juce::String savePresetTitle{ "Save Preset" };
const juce::String errorWhilstSavingTitle{ "Error whilst saving" };
const juce::String renameFolderTitle{ "Rename Folder" };
const juce::String renamePresetTitle{ "Rename Preset" };
const juce::String loadPresetTitle{ "Load Preset" };
const juce::String newFolderTitle{ "New Folder" };
const juce::String favouritesTitle{ "Favorites" };

const juce::String destinationFolderInvalid{ "Destination folder is invalid." };
const juce::String pleaseEnterAName{ "Please enter a name." };
const juce::String couldNotWritePreset{ "Couldn't write the preset file." };
const juce::String couldNotOverwritePreset{ "Couldn't overwrite the selected preset!" };
const juce::String folderAlreadyExists{ "A folder with that name already exists." };
const juce::String couldNotRenameFolder{ "Could not rename folder." };
const juce::String fileAlreadyExists{ "A file with that name already exists." };
const juce::String couldNotRenamePreset{ "Could not rename preset." };
const juce::String couldNotLoadPreset{ "Couldn't read a preset from this file." };
const juce::String couldNotCreateFolder{ "Could not create the folder." };
const juce::String defaultNameIsTaken{ "The name Default belongs to the Default Preset." };
const juce::String couldNotWriteFavourites{ "Couldn't write the favorites file." };

// Move and copy have a constant each for their titles, while the two failure texts below choose
// the word from a bool, true for copying.
const juce::String moveFolderTitle{ "Move Folder" };
const juce::String copyFolderTitle{ "Copy Folder" };
const juce::String movePresetTitle{ "Move Preset" };
const juce::String copyPresetTitle{ "Copy Preset" };
const juce::String importPresetTitle{ "Import Preset" };
const juce::String folderWithSameNameHere{ "A folder with the same name already exists here." };

juce::String folderOperationFailed (bool copying)
{
    // The conditional yields a char pointer, which cannot be added to a literal, hence the
    // juce::String around it.
    return juce::String (copying ? "Copy" : "Move") + " failed. Check permissions or disk.";
}

juce::String someFilesCouldNotBe (bool copying)
{
    return juce::String ("Some files could not be ") + (copying ? "copied." : "moved.");
}

const juce::String pickAPresetToSave{ "Pick a preset to save!" };
const juce::String cannotDeleteDefault{ "Cannot delete the Default Preset!" };
const juce::String cannotRenameDefault{ "Cannot rename the Default Preset!" };

juce::String overwriteQuestion (const juce::String& presetName)
{
    // The name goes in unchanged, so Bass gives: Overwrite the preset 'Bass'?
    return "Overwrite the preset '" + presetName + "'?";
}

juce::String deletePresetQuestion (const juce::String& presetName)
{
    return "Delete preset '" + presetName + "'?";
}

juce::String deleteFolderQuestion (const juce::String& folderName, bool folderIsEmpty)
{
    // Both endings close the quote and ask the question. For a folder Pads that is not empty, the
    // text after the carriage return is a second line, and WarningInlinePanel trims the spaces
    // around the break when it paints such a message.
    return "Delete folder '" + folderName + (folderIsEmpty ? "'?" : "'? \r It is not empty");
}
} // namespace PresetTexts

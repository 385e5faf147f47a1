#pragma once

#include <juce_core/juce_core.h>

/** Moves files and folders into a freedesktop trash folder: the item goes to files/ under a
    name free there, and a .trashinfo of the same name in info/ records where it came from
    and when, so a file manager can put it back. The folders are made when missing (JUCE's
    own moveToTrash fails then). Clashing names get ".2", ".3", ... before the extension.
*/
class FreedesktopTrash
{
public:
    explicit FreedesktopTrash (juce::File trashFolder);

    /** True when the item is in the trash; false leaves it where it was (missing item, a
        trash that cannot be made, an item on another file system). */
    bool moveToTrash (const juce::File& item) const;

    /** The .trashinfo text for an item deleted at the given time: the absolute path with
        every byte outside A-Z a-z 0-9 - . _ ~ / percent-encoded, and the local time. */
    static juce::String makeTrashInfo (const juce::File& original, juce::Time deletedAt);

    const juce::File& getFolder() const { return folder; }

private:
    juce::File folder;
};

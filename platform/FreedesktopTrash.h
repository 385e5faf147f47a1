#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Moves files and folders into a freedesktop trash, so that a file manager can put them
    back: the item goes to files/ under a name free there, and a .trashinfo of the same name
    in info/ records where it came from and when. Clashing names get ".2", ".3", ... before
    the extension.

    An item on the file system of the home trash goes there, with its absolute path. An item
    on another file system (a second partition, a removable or network drive) cannot be
    renamed into it; it goes to the trash at the top of its own mount instead, with its path
    relative to that top folder: $top/.Trash/$uid when the administrator made a shared
    $top/.Trash (a real folder with the sticky bit), otherwise $top/.Trash-$uid. A trash folder
    of our own is made with mode 0700 and used only while it is a folder (not a link) owned by
    this user, since others may write in the places around it.
*/
class FreedesktopTrash
{
public:
    explicit FreedesktopTrash (juce::File homeTrashFolder);

    /** True when the item is in a trash; false leaves it where it was (a missing item, no
        trash that can take it). */
    bool moveToTrash (const juce::File& item) const;

    /** The .trashinfo text for an item deleted at the given time: the path (absolute, or
        relative to the trash's top folder) with every byte outside A-Z a-z 0-9 - . _ ~ /
        percent-encoded, and the local time. */
    static juce::String makeTrashInfo (const juce::String& path, juce::Time deletedAt);

private:
    /** A trash folder that can take an item, and the path its .trashinfo records. */
    struct Destination
    {
        juce::File folder;
        juce::String infoPath;
    };

    std::optional<Destination> findDestination (const juce::File& item) const;

    juce::File homeFolder;
};

#pragma once

#include <juce_core/juce_core.h>

/** The few shell services the editor and the preset browser need, on Linux.

    - File tests: existence, folder, hidden (a name starting with a dot), read-only.
    - Opening a PDF, a folder or a web page in the user's default application: xdg-open runs
      with the path or address as its one argument, through an argument list and never a
      shell; the file itself is never executed, whatever its permission bits say.
    - The recycle bin: the user's freedesktop trash (PlatformFolders::getTrashFolder), or for
      an item on another file system the trash at the top of its mount (FreedesktopTrash).

    Message thread.
*/
class PlatformShell
{
public:
    static bool exists (const juce::File& file);
    static bool isDirectory (const juce::File& file);
    static bool isHidden (const juce::File& file);
    /** True for an existing file that is marked read-only: its owner may not write it, or
        this process may not. Renaming over such a file is allowed here, unlike on other
        systems, so callers that must not replace it ask first. */
    static bool isReadOnly (const juce::File& file);

    /** Asks xdg-open to show a file or folder; false when it could not be started. Waits
        neither for it nor for the application, and leaves no child process behind. */
    static bool openInDefaultApp (const juce::File& fileOrFolder);
    /** The same for a web page; only http and https addresses are passed on. */
    static bool openInDefaultApp (const juce::URL& webPage);

    /** Moves a file or folder to the trash; false leaves it in place. */
    static bool moveToTrash (const juce::File& fileOrFolder);

private:
    static bool launchOpener (const juce::String& argument);
};

#pragma once

#include <juce_core/juce_core.h>

/** The folders the editor and the preset browser keep their files in, on Linux.

    - Documents: stands in for the shared "public Documents" folder (the presets root and the
      user guides live under it). JUCE's commonDocumentsDirectory is /opt here, which users
      cannot write, so this is the user's XDG documents folder.
    - Application data: the user's XDG config folder (normally ~/.config), home of the
      maker's settings folder.
    - Trash: the user's freedesktop home trash (files/ and info/ inside it), normally
      ~/.local/share/Trash; items on other file systems go to the trash of their own mount.

    Tests redirect any root with setRoot; nothing else, no environment variable of ours,
    moves them. Message thread or any thread: the overrides are locked.
*/
class PlatformFolders
{
public:
    enum class Root
    {
        documents,
        applicationData,
        trash
    };

    static juce::File getDocumentsFolder();
    static juce::File getApplicationDataFolder();
    static juce::File getTrashFolder();

    /** Application data / "Vornholt" / product: the folder of the two settings files. */
    static juce::File getSettingsFolder();

    /** Points a root at another folder; an empty File gives the platform's folder back. */
    static void setRoot (Root root, const juce::File& folder);

    /** Redirects a root for its lifetime and restores the previous one afterwards. */
    class ScopedRoot
    {
    public:
        ScopedRoot (Root root, const juce::File& folder);
        ~ScopedRoot();

    private:
        Root root;
        juce::File previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedRoot)
    };

private:
    static juce::File getOverride (Root root);
};

#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** One of the properties files of the maker's settings folder (PlatformFolders::
    getSettingsFolder): the preferences and the favourites. Both are the user's own files in
    JUCE's XML properties format, with case-sensitive keys and no process lock; they differ
    in name and in how long a change waits before it is written.

    The keys live in memory as a PropertySet; the file is read and written here rather than
    by juce::PropertiesFile, which opens whatever lies at the path (a pipe waits for ever,
    /dev/zero never ends) and hands the text to JUCE's reader unchecked. A file is only read
    when it is a regular file of at most maxFileBytes whose text UntrustedXml accepts and
    whose root is PROPERTIES; anything else reads as no keys, and the next write replaces it
    with a good file (written beside it and renamed over it, never into it).

    Message thread only.
*/
class SettingsFile : public juce::PropertySet, private juce::Timer
{
public:
    /** Far more than any of the files holds (the favourites: some 20,000 paths), and a bound
        on what a read on the message thread may take. */
    static constexpr size_t maxFileBytes = 4 << 20;

    /** Reads the file when there is one. */
    SettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options);
    /** Writes unsaved changes. */
    ~SettingsFile() override;

    /** The options of a file whose application name is the product's folder name followed by
        nameSuffix ("_Preferences"); filenameSuffix is kept as given, with or without its dot. */
    static juce::PropertiesFile::Options makeOptions (const juce::String& nameSuffix,
                                                      const juce::String& filenameSuffix,
                                                      int millisecondsBeforeSaving);

    /** Where the options put the file: the settings folder, the application name, a dot and
        the suffix. JUCE's own Linux default would make a visible maker folder in the home
        folder. */
    static juce::File fileFor (const juce::PropertiesFile::Options& options);

    /** The file for the options, opened (and read, when it exists). */
    static std::unique_ptr<SettingsFile> open (const juce::PropertiesFile::Options& options);

    const juce::File& getFile() const noexcept { return file; }

    /** Takes the keys the file holds now over those in memory, as JUCE's reload does; keys
        it lacks keep their values. True when the file was missing or read; false (nothing
        changed) when it could not be trusted or read. */
    bool reload();

    /** Writes every key now; false when the file could not be written. */
    bool save();
    /** Writes when a change has not been written yet. */
    bool saveIfNeeded();
    bool needsToBeSaved() const;
    /** False drops a pending write: the keys in memory are then what the file holds. */
    void setNeedsToBeSaved (bool needed);

private:
    void propertyChanged() override;
    void timerCallback() override;

    const juce::File file;
    const juce::PropertiesFile::Options options;
    bool needsWriting = false;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};

#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The properties files of the maker's settings folder (PlatformFolders::getSettingsFolder):
    the preferences and the favourites. Both are the user's own XML files, with case-sensitive
    keys and no process lock; they differ in name and in how long a change waits before it is
    written.
*/
class SettingsFile
{
public:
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
    static std::unique_ptr<juce::PropertiesFile> open (const juce::PropertiesFile::Options& options);
};

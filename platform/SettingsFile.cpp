#include "platform/SettingsFile.h"

#include "platform/PlatformFolders.h"
#include "shared/Identifiers.h"

juce::PropertiesFile::Options SettingsFile::makeOptions (const juce::String& nameSuffix,
                                                         const juce::String& filenameSuffix,
                                                         int millisecondsBeforeSaving)
{
    juce::PropertiesFile::Options options;
    options.applicationName = ProductStrings::productFolderName + nameSuffix;
    options.filenameSuffix = filenameSuffix;
    options.folderName = ProductStrings::makerFolderName + "/" + ProductStrings::productFolderName;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = millisecondsBeforeSaving;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File SettingsFile::fileFor (const juce::PropertiesFile::Options& options)
{
    const auto& suffix = options.filenameSuffix;
    return PlatformFolders::getSettingsFolder().getChildFile (
        options.applicationName + (suffix.startsWithChar ('.') ? suffix : "." + suffix));
}

std::unique_ptr<juce::PropertiesFile> SettingsFile::open (const juce::PropertiesFile::Options& options)
{
    return std::make_unique<juce::PropertiesFile> (fileFor (options), options);
}

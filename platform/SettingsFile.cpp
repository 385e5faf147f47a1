#include "platform/SettingsFile.h"

#include "platform/PlatformFolders.h"
#include "platform/RegularFileReader.h"
#include "shared/Identifiers.h"
#include "shared/UntrustedXml.h"

namespace
{
// JUCE's XML properties format, which the files keep.
const juce::String fileTag{ "PROPERTIES" };
const juce::String valueTag{ "VALUE" };
const juce::String nameAttribute{ "name" };
const juce::String valueAttribute{ "val" };
} // namespace

SettingsFile::SettingsFile (const juce::File& fileToUse, const juce::PropertiesFile::Options& optionsToUse)
    : juce::PropertySet (optionsToUse.ignoreCaseOfKeyNames)
    , file (fileToUse)
    , options (optionsToUse)
{
    reload();
}

SettingsFile::~SettingsFile()
{
    saveIfNeeded();
}

juce::PropertiesFile::Options SettingsFile::makeOptions (const juce::String& nameSuffix,
                                                         const juce::String& filenameSuffix,
                                                         int millisecondsBeforeSaving)
{
    juce::PropertiesFile::Options options;
    options.applicationName = ProductStrings::productFolderName + nameSuffix;
    options.filenameSuffix = filenameSuffix;
    options.ignoreCaseOfKeyNames = false;
    options.millisecondsBeforeSaving = millisecondsBeforeSaving;
    return options;
}

juce::File SettingsFile::fileFor (const juce::PropertiesFile::Options& options)
{
    const auto& suffix = options.filenameSuffix;
    return PlatformFolders::getSettingsFolder().getChildFile (
        options.applicationName + (suffix.startsWithChar ('.') ? suffix : "." + suffix));
}

std::unique_ptr<SettingsFile> SettingsFile::open (const juce::PropertiesFile::Options& options)
{
    return std::make_unique<SettingsFile> (fileFor (options), options);
}

bool SettingsFile::reload()
{
    juce::MemoryBlock bytes;
    const auto result = RegularFileReader::read (file, maxFileBytes, bytes);

    if (result == RegularFileReader::Result::missing)
        return true;

    if (result != RegularFileReader::Result::read)
        return false;

    const auto* text = static_cast<const char*> (bytes.getData());
    auto size = bytes.getSize();

    // An editor may have saved a hand-edited file with a byte order mark, which JUCE's reader
    // steps over too.
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        size -= 3;
    }

    const auto xml = UntrustedXml::parse (text, size);

    if (xml == nullptr || !xml->hasTagName (fileTag))
        return false;

    const juce::ScopedLock sl (getLock());

    for (auto* entry : xml->getChildWithTagNameIterator (valueTag))
    {
        const auto name = entry->getStringAttribute (nameAttribute);

        if (name.isEmpty())
            continue;

        // A value stored as an element (text that was XML) comes back as that text.
        auto* stored = entry->getFirstChildElement();
        getAllProperties().set (
            name, stored != nullptr
                      ? stored->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                      : entry->getStringAttribute (valueAttribute));
    }

    return true;
}

bool SettingsFile::save()
{
    const juce::ScopedLock sl (getLock());
    stopTimer();

    if (options.doNotSave || file == juce::File() || file.isDirectory() ||
        !file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement document (fileTag);
    const auto& keys = getAllProperties().getAllKeys();
    const auto& values = getAllProperties().getAllValues();

    for (int i = 0; i < keys.size(); ++i)
    {
        auto* entry = document.createNewChildElement (valueTag);
        entry->setAttribute (nameAttribute, keys[i]);

        // Text that is XML is stored as an element, as JUCE stores it; the reader checks it
        // first, so a value holding a hostile document stays plain text.
        if (auto element = UntrustedXml::parse (values[i]))
            entry->addChildElement (element.release());
        else
            entry->setAttribute (valueAttribute, values[i]);
    }

    // Written beside the file and renamed over it: a pipe or device at the path is replaced,
    // never written into.
    if (!document.writeTo (file, {}))
        return false;

    needsWriting = false;
    return true;
}

bool SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl (getLock());
    return !needsWriting || save();
}

bool SettingsFile::needsToBeSaved() const
{
    const juce::ScopedLock sl (getLock());
    return needsWriting;
}

void SettingsFile::setNeedsToBeSaved (bool needed)
{
    const juce::ScopedLock sl (getLock());
    needsWriting = needed;

    if (!needed)
        stopTimer();
}

void SettingsFile::propertyChanged()
{
    needsWriting = true;

    if (options.millisecondsBeforeSaving > 0)
        startTimer (options.millisecondsBeforeSaving);
    else if (options.millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void SettingsFile::timerCallback()
{
    saveIfNeeded();
}

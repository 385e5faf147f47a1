/*
 * Finds, names, reads and writes the preset files below one folder in the user's documents, and
 * keeps a Default preset there. At loading, the root is listed, a missing Default is created from
 * the live state, one file is chosen and its bytes go to the processor's setStateInformation. The
 * tree and the lock have to be set before that, or no Default can be created. Writing goes through
 * a temporary file, and the clean-up recognises abandoned ones by name, so the naming in
 * writePresetFile and the test in isLeftoverOfAWrite must change together. Two free functions turn
 * typed text into a usable file name.
 */
#include "engine/PresetStore.h"

#include "engine/PluginProcessor.h"
#include "engine/StateSanitiser.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformShell.h"
#include "platform/RegularFileReader.h"
#include "shared/Identifiers.h"

#include <filesystem>

namespace
{
// A leftover temporary file younger than this may still be being written by another instance.
const juce::RelativeTime leftoverMinimumAge = juce::RelativeTime::minutes (1.0);

// Must stay above temporaryPrefix, which is built from it during static initialisation.
const juce::String temporaryMarker{ "_temp" };
// The start of every temporary file writePresetFile makes, whatever the target is called.
const juce::String temporaryPrefix{ ".T48Oskev" + temporaryMarker };

void setExtraAttribute (juce::XmlElement& entry, float value)
{
    // A whole number keeps one decimal, 780 becomes "780.0", as in a Default made here.
    juce::String text (value);

    // Looking for e and E as well keeps a number in exponent form from getting a ".0" behind its
    // exponent.
    if (!text.containsAnyOf (".eE"))
        text << ".0";

    entry.setAttribute (StateSanitiser::valueProperty, text);
}

// Sets the size in every entry that has the right key, so duplicates agree, and appends an entry
// for a key that was not found.
void patchWindowSize (juce::XmlElement& root, float width, float height)
{
    if (root.getChildByName (ProductStrings::extraTag) == nullptr)
        root.addChildElement (new juce::XmlElement (ProductStrings::extraTag));

    bool foundWidth = false, foundHeight = false;

    for (auto* child : root.getChildIterator())
    {
        if (!child->hasTagName (ProductStrings::extraTag))
            continue;

        // The key is read from the first attribute, whatever its name. An entry without attributes
        // gives an empty key and is left alone.
        const auto key = child->getNumAttributes() > 0 ? child->getAttributeValue (0) : juce::String();

        if (key == ExtraKeys::windowWidth)
        {
            setExtraAttribute (*child, width);
            foundWidth = true;
        }
        else if (key == ExtraKeys::windowHeight)
        {
            setExtraAttribute (*child, height);
            foundHeight = true;
        }
    }

    const auto append = [&root] (const juce::String& key, float value)
    {
        auto* entry = root.createNewChildElement (ProductStrings::extraTag);
        // The id is set before the value, because the search above expects the key in the first
        // attribute.
        entry->setAttribute (StateSanitiser::idProperty, key);
        setExtraAttribute (*entry, value);
    };

    if (!foundWidth)
        append (ExtraKeys::windowWidth, width);

    if (!foundHeight)
        append (ExtraKeys::windowHeight, height);
}
} // namespace

PresetStore::PresetStore()
    : presetsFolder (findPresetsRoot())
{
}

PresetStore::~PresetStore() = default;

juce::File PresetStore::findPresetsRoot()
{
    return PlatformFolders::getDocumentsFolder().getChildFile (
        ProductStrings::makerFolderName + "/" + ProductStrings::productFolderName + "/Presets");
}

// Looks only in the root folder, not in subfolders. If no Default can be found or read, the
// processor keeps its present state.
void PresetStore::loadDefaultPreset (PluginProcessor& processor)
{
    const auto rootDefault = chooseRootDefault (ensureDefaultPreset (findPresetFiles (presetsFolder, false)));
    juce::MemoryBlock blob;

    if (rootDefault != juce::File() && readPresetFile (rootDefault, blob))
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
}

// Returns the list unchanged when it already holds a Default in any letter case, or when no tree
// has been set. Otherwise it writes one from the live state and adds it to the list.
juce::Array<juce::File> PresetStore::ensureDefaultPreset (juce::Array<juce::File> files)
{
    for (const auto& file : files)
        if (hasDefaultFileName (file))
            return files;

    if (state == nullptr)
        return files;

    juce::ValueTree copy;

    {
        // Stands in when no lock was set, so that the scoped lock has something to hold. It is
        // declared first and therefore outlives that lock.
        juce::CriticalSection noLock;
        const juce::ScopedLock lock (stateLock != nullptr ? *stateLock : noLock);

        const auto appendEntry = [this] (const juce::String& key, const juce::var& value)
        {
            juce::ValueTree entry{ juce::Identifier (ProductStrings::extraTag) };
            entry.setProperty (StateSanitiser::idProperty, key, nullptr);
            entry.setProperty (StateSanitiser::valueProperty, value, nullptr);
            // The entries go into the live tree, not just into the file, so the running state
            // carries the same name and window size.
            state->state.appendChild (entry, nullptr);
        };

        appendEntry (ExtraKeys::presetName, "Default");
        appendEntry (ExtraKeys::windowWidth, 780.0);
        appendEntry (ExtraKeys::windowHeight, 530.0);

        // Copied under the same lock that covered the new entries. Building the blob and writing
        // it to disk happen after the lock is released.
        copy = state->copyState();
    }

    juce::MemoryBlock blob;

    if (auto xml = copy.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);

    const auto target = presetsFolder.getChildFile (getDefaultFileName());
    writePresetFile (target, blob);
    // Listed whether or not the write succeeded; loadDefaultPreset learns of a failure when it
    // reads the file.
    files.add (target);
    return files;
}

juce::Array<juce::File> PresetStore::listAllPresets() const
{
    removeLeftoverFiles();
    return findPresetFiles (presetsFolder, true);
}

void PresetStore::removeLeftoverFiles() const
{
    if (!presetsFolder.isDirectory())
        return;

    // With the limit of one minute, a file last changed 30 seconds ago stays and one changed two
    // minutes ago may go.
    const auto youngest = juce::Time::getCurrentTime() - leftoverMinimumAge;

    for (const auto& entry : juce::RangedDirectoryIterator (presetsFolder, true, "*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::no))
    {
        const auto file = entry.getFile();

        // The name alone is not enough to delete a file: it must also lie inside the presets
        // folder, be no symbolic link and be old enough.
        if (isLeftoverOfAWrite (file) && file.isAChildOf (presetsFolder) && !file.isSymbolicLink() &&
            entry.getModificationTime() < youngest)
            file.deleteFile();
    }
}

// Rewrites the root's Default with a new window size and leaves the rest of its XML as read.
// Returns false when there is no such file, it can't be read or the write fails.
bool PresetStore::storeWindowSizeInDefaultPreset (float width, float height) const
{
    // Only the root's Default is written, so only the clearing of leftovers is wanted of
    // the whole listing.
    removeLeftoverFiles();
    const auto rootDefault = chooseRootDefault (findPresetFiles (presetsFolder, false));
    juce::MemoryBlock blob;

    if (rootDefault == juce::File() || !readPresetFile (rootDefault, blob))
        return false;

    juce::String refusal;
    const auto xml = StateSanitiser::readBlob (blob.getData(), (int) blob.getSize(), refusal);

    if (xml == nullptr)
        return false;

    if (xml->hasTagName (ProductStrings::stateType))
        patchWindowSize (*xml, width, height);

    juce::MemoryBlock patched;
    juce::AudioProcessor::copyXmlToBinary (*xml, patched);
    return writePresetFile (rootDefault, patched);
}

//==============================================================================
const juce::String& PresetStore::getDefaultFileName()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const juce::String name = "Default" + ProductStrings::presetExtension;
    return name;
}

bool PresetStore::hasDefaultFileName (const juce::File& file)
{
    return file.getFileName().equalsIgnoreCase (getDefaultFileName());
}

// Unlike hasDefaultFileName, this requires the file to exist and ignores its extension.
bool PresetStore::isDefaultPreset (const juce::File& file)
{
    return file != juce::File() && file.existsAsFile() &&
           file.getFileNameWithoutExtension().equalsIgnoreCase ("Default");
}

bool PresetStore::isDefaultName (const juce::String& legalName)
{
    return legalName.equalsIgnoreCase ("Default");
}

juce::File PresetStore::chooseRootDefault (const juce::Array<juce::File>& rootFiles)
{
    // On a case-sensitive disk "Default" and "DEFAULT" can lie side by side; one of them, the
    // same one every time, is the Default.
    juce::File chosen;

    for (const auto& file : rootFiles)
    {
        if (!hasDefaultFileName (file))
            continue;

        // The exact spelling wins at once, wherever it stands in the list.
        if (file.getFileName() == getDefaultFileName())
            return file;

        // Otherwise the lowest name in a case-sensitive comparison wins. Capitals sort first, so
        // "DEFAULT" is chosen over "default" in whatever order the disk lists them.
        if (chosen == juce::File() || file.getFileName().compare (chosen.getFileName()) < 0)
            chosen = file;
    }

    return chosen;
}

bool PresetStore::isPresetFileName (const juce::File& file)
{
    return file.hasFileExtension (ProductStrings::presetExtension) && !PlatformShell::isHidden (file);
}

// A missing folder gives an empty list. The files come in the directory's own order, so callers
// must not rely on it.
juce::Array<juce::File> PresetStore::findPresetFiles (const juce::File& folder, bool recursive)
{
    juce::Array<juce::File> files;

    if (!folder.isDirectory())
        return files;

    // "*" and a test of the extension: a wildcard would match its letter case on Linux.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, recursive, "*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::no))
        if (isPresetFileName (entry.getFile()))
            files.add (entry.getFile());

    return files;
}

// The extension is appended, not exchanged, so a name such as "Mix 1.5" keeps its ".5".
juce::File PresetStore::getPresetFileFor (const juce::File& folder, const juce::String& legalName)
{
    return folder.getChildFile (legalName + ProductStrings::presetExtension);
}

// Gives the path below the root without its extension, or an empty string for a file outside it.
// Separators become forward slashes, so "Drums\Loud" is stored as "Drums/Loud" and means the same
// on each platform.
juce::String PresetStore::getRelativeName (const juce::File& preset) const
{
    if (!preset.isAChildOf (presetsFolder))
        return {};

    auto name = preset.getRelativePathFrom (presetsFolder).replaceCharacter ('\\', '/');

    if (name.endsWithIgnoreCase (ProductStrings::presetExtension))
        name = name.dropLastCharacters (ProductStrings::presetExtension.length());

    return name;
}

// The reverse of getRelativeName. An empty name, or one that leads out of the root, gives an empty
// File. The file need not exist.
juce::File PresetStore::getFileForRelativeName (const juce::String& storedName) const
{
    const auto name = storedName.replaceCharacter ('\\', '/');

    if (name.isEmpty())
        return {};

    // getChildFile resolves ".." and takes an absolute path as it is: whatever a state blob
    // says, the result must lie inside the root.
    const auto file = presetsFolder.getChildFile (name + ProductStrings::presetExtension);
    return file.isAChildOf (presetsFolder) ? file : juce::File();
}

bool PresetStore::isRegularFile (const juce::File& file)
{
    // With an error code passed in, a missing or unreachable path gives false where the other
    // overload would throw.
    std::error_code error;
    return file.getFullPathName().isNotEmpty() &&
           std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error);
}

// Reads into a local block first, so blob changes only on success. An empty file, or one the
// reader doesn't accept within maxPresetFileBytes, counts as a failure.
bool PresetStore::readPresetFile (const juce::File& file, juce::MemoryBlock& blob)
{
    juce::MemoryBlock bytes;

    if (RegularFileReader::read (file, maxPresetFileBytes, bytes) != RegularFileReader::Result::read ||
        bytes.isEmpty())
        return false;

    blob = std::move (bytes);
    return true;
}

// The link test makes a symbolic link count as taken even when its target is gone.
bool PresetStore::isTaken (const juce::File& file)
{
    return PlatformShell::exists (file) || file.isSymbolicLink();
}

bool PresetStore::liesInsidePresetsRoot (const juce::File& file, bool rootAllowed)
{
    const auto root = findPresetsRoot();

    if (file.getFullPathName().isEmpty() || root.getFullPathName().isEmpty())
        return false;

    juce::StringArray steps;
    steps.addTokens (file.getFullPathName(), juce::File::getSeparatorString(), {});

    // Whole path steps are compared, so a file called "a..b" passes while a step of ".." does not.
    if (steps.contains (".") || steps.contains (".."))
        return false;

    if (file == root)
        return rootAllowed;

    if (!file.isAChildOf (root))
        return false;

    // isAChildOf compares only the path text, and a link on the way could lead elsewhere. So each
    // step from the file up to the root is tested; the root itself is not. The loop ends because
    // the root is known to be a parent.
    for (auto step = file; step != root; step = step.getParentDirectory())
        if (step.isSymbolicLink())
            return false;

    return true;
}

// Returns true only when the complete blob has taken the target's place. On a failure before the
// final replacement an existing target keeps its contents.
bool PresetStore::writePresetFile (const juce::File& target, const juce::MemoryBlock& blob)
{
    if (blob.getSize() == 0 || target == juce::File() || target.isDirectory() ||
        PlatformShell::isReadOnly (target))
        return false;

    // Creates missing parent folders too, and succeeds when the folder is already there.
    if (!target.getParentDirectory().createDirectory().wasOk())
        return false;

    // Through a hidden file beside the target, put in its place only once every byte is
    // written: the framework's replaceWithData renames its temporary file over the target
    // even when the write failed, so a full disk would replace a preset with a cut-off one
    // and call it saved. The framework would also name that file after the target, 24 bytes
    // longer, which a long preset name leaves no room for.
    const auto hex =
        juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', 8);
    // TemporaryFile deletes its file when it goes out of scope, so the early returns below leave
    // nothing behind.
    juce::TemporaryFile temporary (
        target, target.getParentDirectory().getNonexistentChildFile (temporaryPrefix + hex,
                                                                     ProductStrings::presetExtension, false));

    {
        // The inner block closes the stream before the file is measured and moved, since Windows
        // won't replace a target with a file that is still open.
        juce::FileOutputStream out (temporary.getFile());

        if (!out.openedOk() || !out.write (blob.getData(), blob.getSize()))
            return false;

        // The stream buffers its output, so a full disk may show up only here; the status is read
        // after the flush for that reason.
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.getFile().getSize() == (juce::int64) blob.getSize() &&
           temporary.overwriteTargetFileWithTemporary();
}

bool PresetStore::isLeftoverOfAWrite (const juce::File& file)
{
    const auto name = file.getFileName();

    if (!name.startsWithChar ('.') || !file.hasFileExtension (ProductStrings::presetExtension))
        return false;

    const auto stem = name.substring (1, name.length() - ProductStrings::presetExtension.length());
    // The last marker counts, as the text before it may contain "_temp" too.
    const auto marker = stem.lastIndexOf (temporaryMarker);

    // Covers both a missing marker (-1) and one with nothing in front of it (0).
    if (marker <= 0)
        return false;

    // Hex digits, and the number the framework appends when the first name was taken.
    const auto tail = stem.substring (marker + temporaryMarker.length());
    const auto hex = tail.upToFirstOccurrenceOf ("_", false, false);
    const auto number = tail.fromFirstOccurrenceOf ("_", false, false);

    // A tail of "0a1b2c34" passes as hex alone and "0a1b2c34_2" as hex and number, while
    // "0a1b2c34_" fails because nothing follows the underscore. The framework adds the underscore
    // only after a digit; a number put straight behind a letter passes as more hex.
    return hex.isNotEmpty() && hex.containsOnly ("0123456789abcdef") &&
           (!tail.containsChar ('_') || (number.isNotEmpty() && number.containsOnly ("0123456789")));
}

//==============================================================================
juce::String makeLegalName (const juce::String& typedName)
{
    // The cut comes before the trimming below, because it can leave a dot or blank at the new end.
    // Trimming only shortens, so the byte limit still holds. Text made of nothing but dots and
    // blanks ends up empty, which callers have to handle.
    const auto name =
        cutToUtf8Bytes (juce::File::createLegalFileName (typedName.trim()), PresetStore::maxLegalNameBytes);

    // Dots and blanks at either end: trailing ones are dropped by Windows, leading dots would
    // hide the file ("../x" has become "....x" by now).
    const auto isTrimmed = [] (juce::juce_wchar c)
    { return c == '.' || juce::CharacterFunctions::isWhitespace (c); };
    auto start = name.getCharPointer();
    auto end = start.findTerminatingNull();

    while (start < end && isTrimmed (*start))
        ++start;

    while (end > start && isTrimmed (*(end - 1)))
        --end;

    return juce::String (start, end);
}

// Cuts between whole characters, never inside one. With a limit of 4, "aé€" needs 1, 3 and then 6
// bytes, so "aé" is returned.
juce::String cutToUtf8Bytes (const juce::String& text, int maxBytes)
{
    const auto start = text.getCharPointer();
    auto end = start;
    size_t bytes = 0;

    while (!end.isEmpty())
    {
        const auto next = bytes + juce::CharPointer_UTF8::getBytesRequiredFor (*end);

        // A negative limit counts as 0, which gives an empty string.
        if (next > (size_t) juce::jmax (0, maxBytes))
            return juce::String (start, end);

        bytes = next;
        ++end;
    }

    return text;
}

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class PluginProcessor;

/** The presets on disk, beside the engine: where they live, how preset files are named and
    written, and the preset named "Default".

    - Presets root: <documents>/Vornholt/T48 Oskev/Presets (documents as the platform layer
      gives it), fixed when the store is built. The store never creates it; the browser does.
    - Preset file: any file at any depth under the root whose extension is ".T48Preset" in any
      letter case and whose name does not start with a dot; its content is the state blob.
    - Default preset: the file "Default.T48Preset" (any letter case) directly in the root. The
      processor makes and loads it when missing (loadDefaultPreset); "Set Default Size" writes
      the window size into it (storeWindowSizeInDefaultPreset).

    Message thread only; every call lists the disk again. The state and state lock pointers
    are the processor's, set right before loadDefaultPreset runs.
*/
class PresetStore
{
public:
    PresetStore();
    ~PresetStore();

    const juce::File& getPresetsFolder() const noexcept { return presetsFolder; }
    /** The presets root as the platform layer gives it now. */
    static juce::File findPresetsRoot();

    void setValueTreeState (juce::AudioProcessorValueTreeState* newState) noexcept { state = newState; }
    /** The processor's state lock, held while the Default's entries are added and copied. */
    void setStateLock (juce::CriticalSection* newLock) noexcept { stateLock = newLock; }

    /** Makes the root's Default preset when there is none, then loads the root's Default
        (chooseRootDefault) into the processor (setStateInformation). A Default in a
        sub-folder is never loaded. */
    void loadDefaultPreset (PluginProcessor& processor);

    /** Given the root's preset files: when none is a Default, appends the EXTRA entries
        presetname "Default", width 780 and height 530 to the live state, writes the live state
        (without A/B slots, Match as it is) as the root's Default preset and returns the listing
        with it added. Otherwise returns the listing as it is. */
    juce::Array<juce::File> ensureDefaultPreset (juce::Array<juce::File> files);

    /** Every preset file under the root, at any depth, linked folders left out. First
        removes the leftovers of interrupted writes (isLeftoverOfAWrite): only inside the
        presets tree, never below a symbolic link, and only once they are a minute old, so
        another instance that is writing one right now keeps it. */
    juce::Array<juce::File> listAllPresets() const;

    /** "Set Default Size": writes the size into the EXTRA width and height entries of the
        root's Default preset (the one chooseRootDefault picks, the one new instances load),
        adding the entries when missing; a Default whose root element is not the state's is
        written back as it was. Presets named Default in sub-folders are users' own and stay
        untouched. False when nothing was written (no Default, unreadable, not a blob, or
        read-only). */
    bool storeWindowSizeInDefaultPreset (float width, float height) const;

    //==============================================================================
    // Preset file rules, shared with the browser.

    /** "Default.T48Preset". */
    static const juce::String& getDefaultFileName();
    /** The whole file name equals the Default file name, ignoring case. */
    static bool hasDefaultFileName (const juce::File& file);
    /** An existing file (not a folder), in any folder, named Default ignoring case. */
    static bool isDefaultPreset (const juce::File& file);
    /** A legal name that would make a Default preset: "Default" in any letter case. */
    static bool isDefaultName (const juce::String& legalName);
    /** The one root Default among the root's preset files: "Default.T48Preset" itself when it
        is there, otherwise the first of the other letter cases in code-point order ("DEFAULT"
        before "default"). An empty File when there is none. */
    static juce::File chooseRootDefault (const juce::Array<juce::File>& rootFiles);
    /** The name rule alone: the preset extension in any case and no leading dot. */
    static bool isPresetFileName (const juce::File& file);
    /** The preset files in a folder, or under it at any depth. A linked folder is not
        entered: it may lead out of the presets tree, or fan out through links into more
        folders than the tree holds. */
    static juce::Array<juce::File> findPresetFiles (const juce::File& folder, bool recursive);

    /** The preset file for a legal name (makeLegalName) in a folder: the extension is
        appended, so "Deep.Bass" stays "Deep.Bass.T48Preset". */
    static juce::File getPresetFileFor (const juce::File& folder, const juce::String& legalName);

    /** A preset's path relative to the root without its extension, with "/" between folders
        ("Live/Pad"), as the state keeps it; empty for a file outside the root. */
    juce::String getRelativeName (const juce::File& preset) const;
    /** The file a stored relative name means; "\" (from a project saved on Windows) separates
        folders like "/". An empty File when the name would lead outside the root. */
    juce::File getFileForRelativeName (const juce::String& storedName) const;

    /** A regular file: not a folder, and not a pipe or device, which a read would wait on
        for ever. Symbolic links count as what they lead to. */
    static bool isRegularFile (const juce::File& file);

    /** A preset holds a state of a few kilobytes; nothing larger is read. */
    static constexpr size_t maxPresetFileBytes = 1 << 20;

    /** The one way a preset file's content is read (the browser's loads, the Default at
        construction and for "Set Default Size"): a regular file of at most maxPresetFileBytes
        bytes, not empty. False leaves blob as it was. */
    static bool readPresetFile (const juce::File& file, juce::MemoryBlock& blob);

    /** Anything at that path, a dangling link included: nothing the browser makes, moves or
        copies may land there. */
    static bool isTaken (const juce::File& file);

    /** Inside the presets root (or the root itself, when allowed), by a path without "." or
        ".." steps and through no symbolic link below the root: a linked folder could lead
        anywhere. Everything the browser changes on disk passes this first. */
    static bool liesInsidePresetsRoot (const juce::File& file, bool rootAllowed);

    /** Writes a blob as a preset file, through a hidden temporary file and a rename, making
        missing folders; the rename happens only once the whole blob is written, so a failed
        write (a full disk) leaves the target as it was and returns false. Refuses (false, the
        file untouched) an empty blob, which would delete the file instead, a folder, and an
        existing read-only file, which this system would otherwise replace. The temporary
        file's name is short and the same for every target, so any preset whose own name fits
        on the disk can be written and overwritten. */
    static bool writePresetFile (const juce::File& target, const juce::MemoryBlock& blob);

    /** A name that writing through a temporary file leaves behind when it is cut off:
        ".<name>_temp<hex digits>[_<number>]" with the preset extension. writePresetFile's
        own (".T48Oskev_temp...") and those of earlier builds, which named the temporary file
        after its target, have this form; a user's hidden preset has not. */
    static bool isLeftoverOfAWrite (const juce::File& file);

    //==============================================================================
    // Name lengths, in bytes of UTF-8 as the disk counts them.

    /** The longest file name a Linux file system holds. */
    static constexpr int maxFileNameBytes = 255;
    /** ".T48Preset". */
    static constexpr int extensionBytes = 10;
    /** Room kept for the "(2)" ... "(99999999)" that Save as appends to a taken name. */
    static constexpr int numberSuffixBytes = 10;
    /** The longest preset or folder name makeLegalName gives: with the extension and a
        number appended, still a file name the disk holds. */
    static constexpr int maxLegalNameBytes = maxFileNameBytes - extensionBytes - numberSuffixBytes;
    /** The longest path Linux takes (PATH_MAX less its closing zero). */
    static constexpr int maxPathBytes = 4095;
    /** The longest relative name (folders and preset, without the extension) that can name a
        preset. */
    static constexpr int maxRelativeNameBytes = maxPathBytes - extensionBytes;

private:
    /** The clearing of hidden leftovers that listAllPresets starts with. */
    void removeLeftoverFiles() const;

    juce::File presetsFolder;
    juce::AudioProcessorValueTreeState* state = nullptr;
    juce::CriticalSection* stateLock = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PresetStore)
};

/** A typed preset or folder name as a file name: trimmed, without the characters file names
    may not hold, at most 128 characters and PresetStore::maxLegalNameBytes bytes, and without
    leading or trailing dots and blanks (a leading dot would make a hidden file, "../x" would
    become "....x"). Empty when nothing is left; the browser then asks for a name. */
juce::String makeLegalName (const juce::String& typedName);

/** The text cut after its last whole character that fits in the number of UTF-8 bytes; the
    text itself when it fits. Never cuts inside a character's byte sequence. */
juce::String cutToUtf8Bytes (const juce::String& text, int maxBytes);

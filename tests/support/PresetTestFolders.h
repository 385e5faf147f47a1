#pragma once

#include "platform/PlatformFolders.h"
#include "shared/Identifiers.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A fresh temporary folder standing in for the documents, application data and trash
    folders while it lives; the presets root lies inside it (not yet created). */
struct PresetTestFolders
{
    PresetTestFolders()
        : base (juce::File::createTempFile ("preset-folders"))
        , documents (PlatformFolders::Root::documents, base.getChildFile ("Documents"))
        , applicationData (PlatformFolders::Root::applicationData, base.getChildFile ("config"))
        , trash (PlatformFolders::Root::trash, base.getChildFile ("Trash"))
    {
        base.createDirectory();
    }

    ~PresetTestFolders() { base.deleteRecursively(); }

    juce::File root() const { return base.getChildFile ("Documents/Vornholt/T48 Oskev/Presets"); }

    /** A file holding "x", with the folders it needs. */
    static juce::File touch (const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("x");
        return file;
    }

    /** A preset file with the given XML as its blob, written byte for byte. */
    static juce::File writeBlob (const juce::File& file, const juce::String& xmlText)
    {
        juce::MemoryBlock blob;
        const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + xmlText;
        const auto length = (juce::uint32) text.getNumBytesAsUTF8();
        blob.append ("VC2!", 4);
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (length);
        blob.append (&littleEndian, 4);
        blob.append (text.toRawUTF8(), length);
        blob.append ("", 1);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (blob.getData(), blob.getSize());
        return file;
    }

    /** The XML of a preset file, or null when it holds no blob. */
    static std::unique_ptr<juce::XmlElement> readBlob (const juce::File& file)
    {
        juce::MemoryBlock blob;
        file.loadFileAsData (blob);
        return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    }

    juce::File base;
    PlatformFolders::ScopedRoot documents, applicationData, trash;
};

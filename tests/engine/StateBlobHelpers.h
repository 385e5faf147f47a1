/*
 * Assembles, takes apart and round-trips the plug-in's saved state as raw bytes. A test either
 * builds a blob with makeBlob and feeds it to loadState, or takes one from saveState and opens it
 * with parseBlob and paramElement. Both directions share one layout: a four-byte tag, a 32-bit
 * little-endian length, then the text from byte 8 on.
 */
#pragma once

#include "engine/PluginProcessor.h"

#include <cstdint>
#include <string>
#include <vector>

// Blobs assembled byte by byte, so that tests do not depend on the writer they check.
namespace StateBlobHelpers
{
using Bytes = std::vector<std::uint8_t>;

inline void appendLittleEndian32 (Bytes& bytes, std::uint32_t value)
{
    // Lowest byte first: 0x0102 is appended as 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back ((std::uint8_t) ((value >> shift) & 0xff));
}

/** "VC2!", the length field, the text and a zero byte; lengthField overrides the length. */
inline Bytes makeBlob (const std::string& xmlText, std::int64_t lengthField = -1)
{
    Bytes bytes{ 'V', 'C', '2', '!' };
    // Any negative lengthField selects the real text size, so 0 can still be forced; the closing
    // zero byte is not counted.
    appendLittleEndian32 (bytes,
                          (std::uint32_t) (lengthField >= 0 ? lengthField : (std::int64_t) xmlText.size()));
    bytes.insert (bytes.end(), xmlText.begin(), xmlText.end());
    bytes.push_back (0);
    return bytes;
}

inline std::string declaration()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
}

inline Bytes toBytes (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    return Bytes (data, data + block.getSize());
}

inline Bytes saveState (PluginProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return toBytes (block);
}

inline void loadState (PluginProcessor& processor, const Bytes& bytes)
{
    processor.setStateInformation (bytes.data(), (int) bytes.size());
}

/** The XML element of a saved blob, parsed from the text span the length field gives. */
inline std::unique_ptr<juce::XmlElement> parseBlob (const Bytes& bytes)
{
    // Nine bytes are the eight-byte header plus the closing zero, a blob with empty text.
    if (bytes.size() < 9)
        return nullptr;

    const auto length = (std::uint32_t) bytes[4] | ((std::uint32_t) bytes[5] << 8) |
                        ((std::uint32_t) bytes[6] << 16) | ((std::uint32_t) bytes[7] << 24);
    return juce::parseXML (juce::String::fromUTF8 ((const char*) bytes.data() + 8, (int) length));
}

// The element still belongs to tree, which must outlive it.
inline juce::XmlElement* paramElement (juce::XmlElement& tree, const juce::String& id)
{
    for (auto* child : tree.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return child;

    return nullptr;
}

inline juce::RangedAudioParameter& parameter (PluginProcessor& processor, const juce::String& id)
{
    // The id must exist, because getParameter gives null for an unknown one.
    return *processor.valueTreeState.getParameter (id);
}

inline void setParameter (PluginProcessor& processor, const juce::String& id, float rawValue)
{
    auto& p = parameter (processor, id);
    // The host-facing setter takes 0 to 1, so the value in the parameter's own units is converted
    // first.
    p.setValueNotifyingHost (p.convertTo0to1 (rawValue));
}

inline float rawValue (PluginProcessor& processor, const juce::String& id)
{
    return processor.valueTreeState.getRawParameterValue (id)->load();
}
} // namespace StateBlobHelpers

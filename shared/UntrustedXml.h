#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** XML text that comes from outside (a host project, a preset file, a settings file) checked
    before JUCE's reader sees it. That reader recurses once per element and once per entity it
    expands, expands the entities a document type declares without limit, and steps over the
    end of text that stops inside a multi-byte UTF-8 sequence; it also takes time that grows
    with the square of the character references in one attribute value and of the distinct
    attribute names in a document (each becomes an identifier of JUCE's string pool). Nothing
    this system writes has a document type or anything but plain UTF-8, and none of its files
    nests deeply or holds more than a few dozen elements.

    The checks cover the text the reader takes: up to its first zero byte, or all of it.
*/
class UntrustedXml
{
public:
    /** Deepest element nesting accepted. The saved state is four levels deep (root, ABSlots,
        snapshot, PARAM), a settings file three (root, VALUE, a stored element). */
    static constexpr int maxElementDepth = 32;

    /** The most elements and attributes a document may hold, and character references
        ("&amp;", "&#233;") one attribute value may hold: far beyond any file of this system
        (a state has some fifty elements), and small enough for JUCE's reader to take them at
        once. */
    static constexpr int maxElements = 4096;
    static constexpr int maxAttributes = 4096;
    static constexpr int maxReferencesPerValue = 1 << 16;

    enum class Verdict
    {
        safe,
        notUtf8,
        declaresDocumentType,
        endsInsideMarkup,
        nestsTooDeep,
        tooManyParts,
        tooManyReferences
    };

    static Verdict check (const char* text, size_t numBytes);

    /** Why text is refused, in a few words about "its" text ("its XML nests deeper than 32
        levels"); empty for safe text. */
    static juce::String describe (Verdict verdict);

    /** The document element, or null for text that check refuses or that does not parse. */
    static std::unique_ptr<juce::XmlElement> parse (const char* text, size_t numBytes);
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    /** Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no
        surrogates, nothing above U+10FFFF. */
    static bool isValidUtf8 (const char* text, size_t numBytes);

    /** The length the reader takes: up to the first zero byte, at most numBytes. */
    static size_t textLength (const char* text, size_t numBytes);
};

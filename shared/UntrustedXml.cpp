/*
 * Decides from the raw bytes whether a text may go to JUCE's XML reader, and parses only what
 * passes. parse cuts the text at its first zero byte and hands it to check, which tests the UTF-8
 * and then lets a MarkupScanner walk the markup once, counting depth, elements and attributes
 * against the limits. The scan does not compare tag names or test for a single root, so text that
 * passes can still fail in the reader and give null.
 */
#include "shared/UntrustedXml.h"

#include <cstring>
#include <limits>

namespace
{
class MarkupScanner
{
public:
    MarkupScanner (const char* textToScan, size_t length)
        : text (textToScan)
        , size (length)
    {
    }

    UntrustedXml::Verdict scan()
    {
        using Verdict = UntrustedXml::Verdict;
        int depth = 0, elements = 0;

        while (position < size)
        {
            if (text[position] != '<')
            {
                ++position;
                continue;
            }

            // The longer openings must be tried before "<!", which matches comments and CDATA
            // sections too and would refuse them as declarations.
            if (startsWith ("<!--"))
            {
                if (!skipPast ("-->"))
                    return Verdict::endsInsideMarkup;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (!skipPast ("]]>"))
                    return Verdict::endsInsideMarkup;
            }
            else if (startsWith ("<!"))
            {
                // A document type, or an entity or element declaration out of place.
                return Verdict::declaresDocumentType;
            }
            else if (startsWith ("<?"))
            {
                if (!skipPast ("?>"))
                    return Verdict::endsInsideMarkup;
            }
            else if (startsWith ("</"))
            {
                if (!skipPast (">"))
                    return Verdict::endsInsideMarkup;

                --depth;
            }
            else
            {
                bool selfClosing = false;
                const auto tag = skipTag (selfClosing);

                if (tag != Verdict::safe)
                    return tag;

                // A self-closing tag adds no depth, since no closing tag will take it back. With a
                // limit of 32, the 32nd open level passes and the 33rd is refused.
                if (!selfClosing && ++depth > UntrustedXml::maxElementDepth)
                    return Verdict::nestsTooDeep;

                if (++elements > UntrustedXml::maxElements)
                    return Verdict::tooManyParts;
            }
        }

        return Verdict::safe;
    }

private:
    bool startsWith (const char* prefix) const
    {
        const auto length = std::strlen (prefix);
        // scan calls this only while position < size, so the subtraction cannot wrap, and the
        // length test keeps memcmp inside the text.
        return size - position >= length && std::memcmp (text + position, prefix, length) == 0;
    }

    bool skipPast (const char* terminator)
    {
        const auto length = std::strlen (terminator);

        for (auto i = position; i + length <= size; ++i)
        {
            if (std::memcmp (text + i, terminator, length) == 0)
            {
                position = i + length;
                return true;
            }
        }

        return false;
    }

    // An opening tag up to its '>', with quoted attribute values stepped over as the XML
    // reader does, so a '>' or '<' inside a value cannot hide a nested element.
    UntrustedXml::Verdict skipTag (bool& selfClosing)
    {
        using Verdict = UntrustedXml::Verdict;
        char quote = 0;
        char previous = 0;
        int references = 0;

        for (auto i = position + 1; i < size; ++i)
        {
            const char c = text[i];

            if (quote != 0)
            {
                // Only the same kind of quote ends a value, so the apostrophe in "it's" does not.
                if (c == quote)
                    quote = 0;
                else if (c == '&' && ++references > UntrustedXml::maxReferencesPerValue)
                    return Verdict::tooManyReferences;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
                references = 0;

                // Each opening quote counts as one attribute. The count is a member and runs on
                // through the whole document, while references starts again with each value.
                if (++attributes > UntrustedXml::maxAttributes)
                    return Verdict::tooManyParts;
            }
            else if (c == '>')
            {
                // previous is the last non-blank character, so "<a / >" is self-closing like
                // "<a/>". In <a b="/"> it is the closing quote, and the tag stays open.
                selfClosing = previous == '/';
                position = i + 1;
                return Verdict::safe;
            }

            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                previous = c;
        }

        return Verdict::endsInsideMarkup;
    }

    const char* text;
    size_t size;
    size_t position = 0;
    int attributes = 0;
};

bool isContinuation (unsigned char byte)
{
    return (byte & 0xc0) == 0x80;
}
} // namespace

size_t UntrustedXml::textLength (const char* text, size_t numBytes)
{
    if (text == nullptr)
        return 0;

    const auto* zero = static_cast<const char*> (std::memchr (text, 0, numBytes));
    return zero != nullptr ? (size_t) (zero - text) : numBytes;
}

bool UntrustedXml::isValidUtf8 (const char* text, size_t numBytes)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    for (size_t i = 0; i < numBytes;)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        // The range the second byte must lie in: it rules out overlong forms, surrogates and
        // anything above U+10FFFF.
        unsigned char low = 0x80, high = 0xbf;

        // Leads 0xc0 and 0xc1 could only begin overlong forms, and 0x80 to 0xbf are stray
        // continuation bytes; both reach the final else.
        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;

        // The length test must come first, as it guards the read of the second byte. A three-byte
        // form has extra = 2, so with two bytes left 2 <= 2 refuses it.
        if (numBytes - i <= extra || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;

        for (size_t k = 2; k <= extra; ++k)
            if (!isContinuation (bytes[i + k]))
                return false;

        i += extra + 1;
    }

    return true;
}

// UTF-8 comes first because the scanner compares single bytes: in valid text no byte of a
// multi-byte character equals '<', '>' or a quote. Null or empty text passes here; parse turns it
// away itself.
UntrustedXml::Verdict UntrustedXml::check (const char* text, size_t numBytes)
{
    const auto length = textLength (text, numBytes);

    if (!isValidUtf8 (text, length))
        return Verdict::notUtf8;

    return MarkupScanner (text, length).scan();
}

juce::String UntrustedXml::describe (Verdict verdict)
{
    // There is no default label, so a compiler that warns of unhandled enumerators will point here
    // when a verdict is added.
    switch (verdict)
    {
        case Verdict::safe:
            return {};
        case Verdict::notUtf8:
            return "its text is not valid UTF-8";
        case Verdict::declaresDocumentType:
            return "its XML declares a document type or entities";
        case Verdict::endsInsideMarkup:
            return "its XML ends inside a tag, comment or declaration";
        case Verdict::nestsTooDeep:
            return "its XML nests deeper than " + juce::String (maxElementDepth) + " levels";
        case Verdict::tooManyParts:
            return "its XML holds more than " + juce::String (maxElements) + " elements or " +
                   juce::String (maxAttributes) + " attributes";
        case Verdict::tooManyReferences:
            return "its XML holds a value of more than " + juce::String (maxReferencesPerValue) +
                   " character references";
    }

    return {};
}

std::unique_ptr<juce::XmlElement> UntrustedXml::parse (const char* text, size_t numBytes)
{
    const auto length = textLength (text, numBytes);

    // fromUTF8 takes an int length, so a longer text is refused before the cast below could change
    // its value.
    if (length == 0 || length > (size_t) std::numeric_limits<int>::max() ||
        check (text, length) != Verdict::safe)
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text, (int) length));
}

std::unique_ptr<juce::XmlElement> UntrustedXml::parse (const juce::String& text)
{
    return parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

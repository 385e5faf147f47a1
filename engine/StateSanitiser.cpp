#include "engine/StateSanitiser.h"

#include "engine/ParameterText.h"
#include "shared/Identifiers.h"

#include <cmath>
#include <cstring>
#include <optional>

const juce::Identifier StateSanitiser::idProperty{ "id" };
const juce::Identifier StateSanitiser::valueProperty{ "value" };

void StateSanitiser::removeChildrenOfType (juce::ValueTree& tree, const juce::Identifier& type)
{
    for (auto child = tree.getChildWithName (type); child.isValid(); child = tree.getChildWithName (type))
        tree.removeChild (child, nullptr);
}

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

    bool isSafe (int maxDepth)
    {
        int depth = 0;

        while (position < size)
        {
            if (text[position] != '<')
            {
                ++position;
                continue;
            }

            if (startsWith ("<!--"))
            {
                if (!skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (!skipPast ("]]>"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (!skipPast ("?>"))
                    return false;
            }
            else if (startsWith ("<!"))
            {
                // A document type declaration: its inner declarations open no element.
                if (!skipPast (">"))
                    return false;
            }
            else if (startsWith ("</"))
            {
                if (!skipPast (">"))
                    return false;

                --depth;
            }
            else
            {
                bool selfClosing = false;

                if (!skipTag (selfClosing))
                    return false;

                if (!selfClosing && ++depth > maxDepth)
                    return false;
            }
        }

        return true;
    }

private:
    bool startsWith (const char* prefix) const
    {
        const auto length = std::strlen (prefix);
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
    bool skipTag (bool& selfClosing)
    {
        char quote = 0;
        char previous = 0;

        for (auto i = position + 1; i < size; ++i)
        {
            const char c = text[i];

            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                selfClosing = previous == '/';
                position = i + 1;
                return true;
            }

            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                previous = c;
        }

        return false;
    }

    const char* text;
    size_t size;
    size_t position = 0;
};

std::optional<double> numberIn (const juce::var& value)
{
    if (value.isString())
        return ParameterText::leadingNumber (value.toString());

    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return (double) value;

    return std::nullopt;
}
} // namespace

bool StateSanitiser::isSafeToParse (const char* text, size_t numBytes)
{
    if (text == nullptr)
        return numBytes == 0;

    // The reader's text ends at the first zero byte; whatever follows it is never parsed.
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, numBytes));
    const auto length = zero != nullptr ? (size_t) (zero - text) : numBytes;

    return MarkupScanner (text, length).isSafe (maxElementDepth);
}

std::unique_ptr<juce::XmlElement> StateSanitiser::readBlob (const void* data, int sizeInBytes,
                                                            juce::String& refusal)
{
    // JUCE's reader would dereference a null pointer that comes with a size.
    if (data == nullptr || sizeInBytes <= 8)
    {
        refusal = "it is " + juce::String (data == nullptr ? 0 : juce::jmax (0, sizeInBytes)) +
                  " bytes long, too short for a state";
        return nullptr;
    }

    // The signature JUCE's copyXmlToBinary writes: the bytes "VC2!".
    if (juce::ByteOrder::littleEndianInt (data) != 0x21324356)
    {
        refusal = "it is no state of this plug-in: it does not start with the bytes \"VC2!\"";
        return nullptr;
    }

    // The same span of text the reader takes: the length field, limited to the bytes given.
    const auto announced = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto textLength = (int) announced;
    const auto available = sizeInBytes - 8;
    const auto cutShort = (juce::int64) announced > (juce::int64) available;
    const auto cutShortReason = "it is cut short: its header announces " + juce::String (announced) +
                                " bytes of XML, " + juce::String (available) + " follow";
    const auto* text = static_cast<const char*> (data) + 8;

    if (textLength <= 0)
    {
        refusal = announced == 0 ? juce::String ("it announces no XML") : cutShortReason;
        return nullptr;
    }

    if (!isSafeToParse (text, (size_t) juce::jmin (available, textLength)))
    {
        refusal = cutShort ? cutShortReason
                           : "its XML ends inside a tag or nests deeper than " +
                                 juce::String (maxElementDepth) + " levels";
        return nullptr;
    }

    auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr)
        refusal = cutShort ? cutShortReason : juce::String ("its XML does not parse");

    return xml;
}

void StateSanitiser::sanitiseParameterValues (juce::ValueTree& tree,
                                              const juce::AudioProcessorValueTreeState& state)
{
    const juce::Identifier paramType{ ProductStrings::paramTag };

    for (auto child : tree)
    {
        if (!child.hasType (paramType) || !child.hasProperty (valueProperty))
            continue;

        auto* parameter = state.getParameter (child.getProperty (idProperty).toString());

        if (parameter == nullptr)
            continue;

        const auto& range = parameter->getNormalisableRange();
        const auto number = numberIn (child.getProperty (valueProperty));

        // JUCE reads the property as a float, so a double beyond float range is an infinity too.
        if (!number.has_value() || std::isnan (*number))
            child.setProperty (valueProperty, (double) range.convertFrom0to1 (parameter->getDefaultValue()),
                               nullptr);
        else if (!std::isfinite ((float) *number))
            child.setProperty (valueProperty, (double) (*number > 0 ? range.end : range.start), nullptr);
    }
}

void StateSanitiser::addMissingParameters (juce::ValueTree& tree,
                                           const juce::AudioProcessorValueTreeState& state)
{
    const juce::Identifier paramType{ ProductStrings::paramTag };

    for (auto* parameter : state.processor.getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);

        if (withId == nullptr || state.getParameter (withId->paramID) == nullptr)
            continue;

        bool present = false;

        for (const auto& child : tree)
            present = present || (child.hasType (paramType) &&
                                  child.getProperty (idProperty).toString() == withId->paramID);

        if (present)
            continue;

        juce::ValueTree child (paramType);
        child.setProperty (idProperty, withId->paramID, nullptr);
        child.setProperty (valueProperty, (double) state.getRawParameterValue (withId->paramID)->load(),
                           nullptr);
        tree.appendChild (child, nullptr);
    }
}

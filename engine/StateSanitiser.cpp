#include "engine/StateSanitiser.h"

#include "engine/ParameterText.h"
#include "shared/Identifiers.h"
#include "shared/UntrustedXml.h"

#include <cmath>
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
std::optional<double> numberIn (const juce::var& value)
{
    if (value.isString())
        return ParameterText::leadingNumber (value.toString());

    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return (double) value;

    return std::nullopt;
}
} // namespace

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

    const auto span = (size_t) juce::jmin (available, textLength);
    const auto verdict = UntrustedXml::check (text, span);

    if (verdict != UntrustedXml::Verdict::safe)
    {
        refusal = cutShort ? cutShortReason : UntrustedXml::describe (verdict);
        return nullptr;
    }

    // The text up to its zero byte is all the reader takes; JUCE's getXmlFromBinary would copy
    // the whole span first, and JUCE's VST3 wrapper can be made to pass a size far beyond the
    // bytes it has (its private data's length field is subtracted unchecked).
    auto xml = UntrustedXml::parse (text, span);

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

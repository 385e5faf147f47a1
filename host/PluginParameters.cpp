#include "PluginParameters.h"

#include "HostError.h"

#include <cmath>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

PluginParameters::PluginParameters (juce::AudioProcessor& p, OwnIds ownIds, const juce::String& lv2Uri)
    : processor (p)
    , own (std::move (ownIds))
    , lv2Prefix (lv2Uri.isNotEmpty() ? lv2Uri + ":" : juce::String())
{
}

juce::String PluginParameters::hostIdOf (const juce::AudioProcessorParameter& parameter)
{
    if (auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter))
        return withId->getParameterID();
    if (auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();
    return juce::String (parameter.getParameterIndex());
}

juce::String PluginParameters::idOf (const juce::AudioProcessorParameter& parameter) const
{
    const auto hostId = hostIdOf (parameter);

    if (lv2Prefix.isNotEmpty())
    {
        // JUCE's LV2 wrapper names a parameter by the plug-in URI, ":" and the escaped ID.
        const auto uri = hostId.startsWith ("des:") ? hostId.substring (4) : hostId;
        if (uri.startsWith (lv2Prefix))
            return juce::URL::removeEscapeChars (uri.substring (lv2Prefix.length()));
    }

    if (hostId.isNotEmpty() && hostId.containsOnly ("0123456789"))
    {
        // JUCE's VST3 wrapper: the ID's 32-bit string hash, by default with the top bit cleared.
        const auto number = static_cast<juce::uint32> (hostId.getLargeIntValue());
        for (const auto& id : own.ids)
        {
            const auto hash = static_cast<juce::uint32> (id.hashCode());
            if (number == hash || number == (hash & 0x7fffffffu))
                return id;
        }
    }

    return hostId;
}

juce::Array<PluginParameters::Info> PluginParameters::list() const
{
    juce::Array<Info> result;
    for (auto* parameter : processor.getParameters())
    {
        Info info;
        info.id = idOf (*parameter);
        info.hostId = hostIdOf (*parameter);
        info.name = parameter->getName (128);
        info.value = parameter->getValue();
        info.text = parameter->getText (info.value, 128);
        info.defaultValue = parameter->getDefaultValue();
        info.defaultText = parameter->getText (info.defaultValue, 128);
        result.add (info);
    }
    return result;
}

juce::AudioProcessorParameter* PluginParameters::find (const juce::String& idOrName) const
{
    const auto& parameters = processor.getParameters();

    for (auto* p : parameters)
        if (idOf (*p) == idOrName || hostIdOf (*p) == idOrName)
            return p;
    for (auto* p : parameters)
        if (idOf (*p).equalsIgnoreCase (idOrName))
            return p;

    // A wrapper may add a parameter of its own under a plug-in parameter's name (JUCE's LV2
    // host shows the "enabled" port as a second "Bypass"): the plug-in's own one wins.
    juce::AudioProcessorParameter* byName = nullptr;
    for (auto* p : parameters)
    {
        if (!p->getName (128).equalsIgnoreCase (idOrName))
            continue;
        if (own.ids.contains (idOf (*p)))
            return p;
        if (byName == nullptr)
            byName = p;
    }
    return byName;
}

namespace
{
/** The number a text starts with and the text after it; nothing when it starts with no digit. */
std::optional<std::pair<double, juce::String>> splitNumber (const juce::String& text)
{
    const auto start = text.getCharPointer().findEndOfWhitespace();
    auto end = start;
    const auto number = juce::CharacterFunctions::readDoubleValue (end);
    const auto read = juce::String (start, end);
    if (!read.containsAnyOf ("0123456789"))
        return std::nullopt;
    return std::make_pair (number, juce::String (end).trim());
}
} // namespace

juce::StringArray PluginParameters::wordsOf (const juce::AudioProcessorParameter& parameter)
{
    // Switches and short choices show words; a stepped range of numbers is read as numbers.
    const auto steps = parameter.getNumSteps();
    if (!(parameter.isDiscrete() || parameter.isBoolean()) || steps < 2 || steps > 32)
        return {};

    juce::StringArray words;
    for (int step = 0; step < steps; ++step)
    {
        const auto text = parameter.getText (static_cast<float> (step) / static_cast<float> (steps - 1), 128);
        if (text.trim().isEmpty() || splitNumber (text).has_value())
            return {};
        words.add (text.trim());
    }
    return words;
}

juce::String PluginParameters::unitOf (const juce::AudioProcessorParameter& parameter) const
{
    const auto index = own.ids.indexOf (idOf (parameter));
    if (index >= 0 && own.units[index].isNotEmpty())
        return own.units[index];
    if (parameter.getLabel().isNotEmpty())
        return parameter.getLabel().trim();
    const auto split = splitNumber (parameter.getText (parameter.getDefaultValue(), 128));
    return split.has_value() ? split->second : juce::String();
}

std::optional<float> PluginParameters::valueFor (const juce::AudioProcessorParameter& parameter,
                                                 const juce::String& text) const
{
    const auto split = splitNumber (text);
    const auto words = wordsOf (parameter);

    if (!words.isEmpty())
    {
        for (int step = 0; step < words.size(); ++step)
        {
            if (!words[step].equalsIgnoreCase (text.trim()))
                continue;

            // The parameter's own conversion where it reads its word back (JUCE's LV2 host
            // knows its labels in one letter case only, and falls back to the default).
            const auto converted = parameter.getValueForText (text.trim());
            if (parameter.getText (converted, 128).trim().equalsIgnoreCase (words[step]))
                return converted;
            return static_cast<float> (step) / static_cast<float> (words.size() - 1);
        }

        if (words.size() == 2 && split.has_value() && split->second.isEmpty() &&
            (split->first == 0.0 || split->first == 1.0))
            return static_cast<float> (split->first);
        return std::nullopt;
    }

    if (!split.has_value() || !std::isfinite (split->first))
        return std::nullopt;
    if (split->second.isNotEmpty() && !split->second.equalsIgnoreCase (unitOf (parameter)))
        return std::nullopt;
    return juce::jlimit (0.0f, 1.0f, parameter.getValueForText (text.trim()));
}

juce::String PluginParameters::acceptedValues (const juce::AudioProcessorParameter& parameter)
{
    const auto words = wordsOf (parameter);
    if (words.size() == 2)
        return words.joinIntoString (" or ") + " (or 0 or 1)";
    if (!words.isEmpty())
        return "one of " + words.joinIntoString (", ");
    return "a number from " + parameter.getText (0.0f, 128) + " to " + parameter.getText (1.0f, 128);
}

float PluginParameters::normalisedValueFor (const juce::String& idOrName, const juce::String& valueText) const
{
    auto* parameter = find (idOrName);
    if (parameter == nullptr)
        throw HostError ("unknown parameter: " + idOrName, 2);

    const auto value = valueFor (*parameter, valueText);
    if (!value.has_value())
        throw HostError ("--set " + idOrName + "=" + valueText + ": " + parameter->getName (128) + " takes " +
                             acceptedValues (*parameter),
                         2);
    return *value;
}

void PluginParameters::set (const juce::String& idOrName, const juce::String& valueText)
{
    const auto normalised = normalisedValueFor (idOrName, valueText);
    auto* parameter = find (idOrName);

    auto apply = [normalised] (juce::AudioProcessorParameter& target)
    {
        target.beginChangeGesture();
        target.setValueNotifyingHost (normalised);
        target.endChangeGesture();
    };
    apply (*parameter);

    // JUCE's LV2 wrapper sets the plug-in's bypass from the format's own bypass control (the
    // "enabled" port) on every block, so the plug-in's Bypass only holds when that control
    // says the same.
    auto* formatBypass = processor.getBypassParameter();
    if (own.bypassId.isNotEmpty() && idOf (*parameter) == own.bypassId && formatBypass != nullptr &&
        formatBypass != parameter)
        apply (*formatBypass);
}

PluginParameters::OwnIds PluginParameters::idsOfLinkedProcessor()
{
    std::unique_ptr<juce::AudioProcessor> linked (createPluginFilter());
    OwnIds result;
    for (auto* p : linked->getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            result.ids.add (withId->getParameterID());
    for (const auto& id : result.ids)
    {
        // The unit is what the parameter's own text puts after its number.
        const auto* parameter = linked->getParameters()[result.ids.indexOf (id)];
        const auto split = splitNumber (parameter->getText (parameter->getDefaultValue(), 128));
        result.units.add (split.has_value() ? split->second : juce::String());
    }
    if (auto* bypass = dynamic_cast<juce::AudioProcessorParameterWithID*> (linked->getBypassParameter()))
        result.bypassId = bypass->getParameterID();
    return result;
}

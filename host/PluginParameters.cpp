#include "PluginParameters.h"

#include "HostError.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

PluginParameters::PluginParameters (juce::AudioProcessor& p, const juce::StringArray& ids,
                                    const juce::String& lv2Uri)
    : processor (p)
    , knownIds (ids)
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

    if (lv2Prefix.isNotEmpty() && hostId.startsWith (lv2Prefix))
        return juce::URL::removeEscapeChars (hostId.substring (lv2Prefix.length()));

    if (hostId.containsOnly ("0123456789") && hostId.isNotEmpty())
    {
        // JUCE's VST3 wrapper: the 32-bit string hash of the ID, top bit cleared by default.
        const auto number = static_cast<juce::uint32> (hostId.getLargeIntValue());
        for (const auto& id : knownIds)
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
    for (auto* p : parameters)
        if (p->getName (128).equalsIgnoreCase (idOrName))
            return p;
    return nullptr;
}

void PluginParameters::set (const juce::String& idOrName, const juce::String& valueText)
{
    auto* parameter = find (idOrName);
    if (parameter == nullptr)
        throw HostError ("unknown parameter: " + idOrName);

    const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->getValueForText (valueText));
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

juce::StringArray PluginParameters::idsOfLinkedProcessor()
{
    std::unique_ptr<juce::AudioProcessor> linked (createPluginFilter());
    juce::StringArray ids;
    for (auto* p : linked->getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            ids.add (withId->getParameterID());
    return ids;
}

#include "PluginParameters.h"

#include "HostError.h"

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

void PluginParameters::set (const juce::String& idOrName, const juce::String& valueText)
{
    auto* parameter = find (idOrName);
    if (parameter == nullptr)
        throw HostError ("unknown parameter: " + idOrName);

    const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->getValueForText (valueText));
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
    if (auto* bypass = dynamic_cast<juce::AudioProcessorParameterWithID*> (linked->getBypassParameter()))
        result.bypassId = bypass->getParameterID();
    return result;
}

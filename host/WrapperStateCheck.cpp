#include "WrapperStateCheck.h"

#include "engine/StateSanitiser.h"
#include "shared/Identifiers.h"
#include "shared/UntrustedXml.h"

namespace
{
bool startsWithSignature (const juce::MemoryBlock& blob)
{
    return blob.getSize() >= 4 && std::memcmp (blob.getData(), "VC2!", 4) == 0;
}

bool isPluginsOwnState (const juce::MemoryBlock& blob)
{
    juce::String refusal;
    const auto xml = StateSanitiser::readBlob (blob.getData(), (int) blob.getSize(), refusal);
    return xml != nullptr && xml->hasTagName (ProductStrings::stateType);
}

/** The deepest nesting of '[', '(' and '{' in Turtle or TriG text, outside IRIs, string
    literals and comments. */
int turtleDepth (const char* text, size_t size)
{
    int depth = 0, deepest = 0;

    for (size_t i = 0; i < size; ++i)
    {
        const char c = text[i];

        if (c == '#')
        {
            while (i < size && text[i] != '\n' && text[i] != '\r')
                ++i;
        }
        else if (c == '<')
        {
            while (i + 1 < size && text[i + 1] != '>')
                ++i;

            ++i;
        }
        else if (c == '"' || c == '\'')
        {
            const bool isLong = i + 2 < size && text[i + 1] == c && text[i + 2] == c;
            i += isLong ? 3 : 1;

            for (;; ++i)
            {
                if (i >= size)
                    return deepest;

                if (text[i] == '\\')
                    ++i;
                else if (text[i] == c && (!isLong || (i + 2 < size && text[i + 1] == c && text[i + 2] == c)))
                    break;
            }

            if (isLong)
                i += 2;
        }
        else if (c == '[' || c == '(' || c == '{')
        {
            deepest = juce::jmax (deepest, ++depth);
        }
        else if (c == ']' || c == ')' || c == '}')
        {
            --depth;
        }
    }

    return deepest;
}
} // namespace

juce::String WrapperStateCheck::refusalFor (const juce::String& formatName, const juce::MemoryBlock& blob)
{
    if (isPluginsOwnState (blob))
        return "it is the plug-in's own state (a preset, or one saved without --plugin), and through " +
               formatName + " the host takes only the state " + formatName +
               " saves (--save-state with --plugin): load it without --plugin";

    const auto* data = static_cast<const char*> (blob.getData());

    if (formatName == "VST3")
    {
        juce::String refusal;
        return StateSanitiser::readBlob (data, (int) blob.getSize(), refusal) != nullptr ? juce::String()
                                                                                         : refusal;
    }

    if (formatName == "LV2")
    {
        if (startsWithSignature (blob))
            return "it is no LV2 state: it starts with the bytes \"VC2!\" of a VST3 or the plug-in's own "
                   "state";

        const auto length = UntrustedXml::textLength (data, blob.getSize());

        if (!UntrustedXml::isValidUtf8 (data, length))
            return UntrustedXml::describe (UntrustedXml::Verdict::notUtf8);

        if (turtleDepth (data, length) > maxTurtleDepth)
            return "its Turtle nests deeper than " + juce::String (maxTurtleDepth) + " levels";
    }

    return {};
}

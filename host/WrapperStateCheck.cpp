/*
 * Decides whether a saved state may go on to a wrapper's host, answering with a reason or an empty
 * string. The blob is first read as XML, which finds the plug-in's own state whatever the format.
 * VST3 then depends on that read, while LV2 text passes through signature, encoding and nesting
 * checks. Other format names are accepted after the first step.
 */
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

/** The deepest nesting of '[', '(' and '{' in Turtle or TriG text, outside IRIs, string
    literals and comments. */
int turtleDepth (const char* text, size_t size)
{
    // For "[ ( ) ] [ ]" depth goes 1, 2, 1, 0, 1, 0 and deepest stays 2.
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

            // Lands on the closing '>', which the outer loop then steps past.
            ++i;
        }
        else if (c == '"' || c == '\'')
        {
            // An empty "" is not long: i moves to the second quote, which closes it at once.
            const bool isLong = i + 2 < size && text[i + 1] == c && text[i + 2] == c;
            i += isLong ? 3 : 1;

            for (;; ++i)
            {
                // An unterminated literal runs to the end of the text, so no bracket can follow
                // it.
                if (i >= size)
                    return deepest;

                // Skips the escaped character, so that \" does not end the literal.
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
    const auto* data = static_cast<const char*> (blob.getData());
    juce::String blobRefusal;
    // A failed read is not yet a refusal: blobRefusal is returned for VST3 alone.
    const auto xml = StateSanitiser::readBlob (data, (int) blob.getSize(), blobRefusal);

    if (xml != nullptr && xml->hasTagName (ProductStrings::stateType))
        return "it is the plug-in's own state (a preset, or one saved without --plugin), and through " +
               formatName + " the host takes only the state " + formatName +
               " saves (--save-state with --plugin): load it without --plugin";

    if (formatName == "VST3")
        return xml != nullptr ? juce::String() : blobRefusal;

    if (formatName == "LV2")
    {
        if (startsWithSignature (blob))
            return "it is no LV2 state: it starts with the bytes \"VC2!\" of a VST3 or the plug-in's own "
                   "state";

        const auto length = UntrustedXml::textLength (data, blob.getSize());

        if (!UntrustedXml::isValidUtf8 (data, length))
            return UntrustedXml::describe (UntrustedXml::Verdict::notUtf8);

        // Exactly 32 levels still pass; 33 are refused.
        if (turtleDepth (data, length) > maxTurtleDepth)
            return "its Turtle nests deeper than " + juce::String (maxTurtleDepth) + " levels";
    }

    return {};
}

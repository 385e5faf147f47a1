#include "editor/EditorTexts.h"

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

const juce::String emDash = utf8 ("\xe2\x80\x94");
} // namespace

namespace EditorTexts
{
namespace Knobs
{
    const juce::String decibelSuffix = " dB";

    const juce::String gainCaption = "GAIN";
    const juce::String composureCaption = "COMPOSURE";
    const juce::String gripCaption = "GRIP";
    const juce::String energyCaption = "ENERGY";
    const juce::String foresightCaption = "FORESIGHT";
    const juce::String ceilingCaption = "CEILING";

    const juce::String gainHover = "Allowed gain for the engine to use while keeping the audio stabilized.";
    const juce::String composureHover =
        "How steady the limiter holds its reference " + emDash + " Dynamic to Composed";
    const juce::String gripHover = "How tightly the limiter holds onto peaks " + emDash + " Loose to Tight";
    const juce::String energyHover = "How alive the output sounds " + emDash + " Calm to Energetic";
    const juce::String foresightHover = "Look-ahead " + emDash + " lower value, faster response";
    const juce::String ceilingHover =
        "Final true-peak output limit " + emDash + " output should land at this value";
} // namespace Knobs

namespace SkyTau
{
    const juce::String caption = utf8 ("SKY \xcf\x84");
    const juce::String scaleTop = "3.0";
    const juce::String scaleBottom = "0.3";
    const juce::String secondsSuffix = "s";
    const juce::String hover = "Sky reference smoothing time (prototyping parameter)";
} // namespace SkyTau

namespace UtilityRow
{
    const juce::String slotA = "A";
    const juce::String slotB = "B";
    const juce::String copyAToB = utf8 ("A\xe2\x86\x92"
                                        "B");
    const juce::String copyBToA = utf8 ("B\xe2\x86\x92"
                                        "A");
    const juce::String match = utf8 ("\xe2\x89\x88 MATCH");
    const juce::String bypass = "BYPASS";

    const juce::String compareHover = "Compare two settings without losing either";
    const juce::String matchHover =
        "Equal-loudness BYPASS " + emDash + " flashes ~2 s while learning, then holds compensation";
    const juce::String bypassHover = "Toggle plugin processing on/off";
} // namespace UtilityRow

namespace TooltipStrip
{
    const juce::String defaultText = "T48 Oskev " + emDash + " master-bus stabilization limiter";
} // namespace TooltipStrip
} // namespace EditorTexts

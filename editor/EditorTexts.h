#pragma once

#include <juce_core/juce_core.h>

// The texts the editor shows, in one place. Anything beyond ASCII is built from UTF-8 in
// EditorTexts.cpp.

namespace EditorTexts
{
namespace InputMeter
{
    extern const juce::String title;
    extern const juce::String leftLabel;
    extern const juce::String rightLabel;
    extern const juce::String hover;
    /** What the readout shows for the level floor. */
    extern const juce::String floorReadout;
} // namespace InputMeter

namespace GRStrip
{
    extern const juce::String title;
    extern const juce::String threeSecondsAgo;
    extern const juce::String now;
    extern const juce::String widerRangeButton;
    extern const juce::String narrowerRangeButton;
    extern const juce::String markerUnit;
    extern const juce::String hover;
} // namespace GRStrip

namespace LoudnessPanel
{
    /** Row labels by row index (0..17); the reset button's row holds its button text. */
    const juce::String& rowLabel (int row);
    /** Hover help by row index; empty for an index that is no row. */
    const juce::String& rowHover (int row);

    extern const juce::String referenceLive;
    extern const juce::String reference51;
} // namespace LoudnessPanel

namespace About
{
    extern const juce::String logoModel;
    extern const juce::String logoName;
    extern const juce::String versionPrefix;
    extern const juce::String buildDatePrefix;
    extern const juce::String pluginFor;
    extern const juce::String makerWebsite;
} // namespace About

/** The minus sign U+2212 that the input meter and MATCH readouts use. */
extern const juce::String minusSign;

namespace HeaderBar
{
    extern const juce::String makerName;
    extern const juce::String wordmark;
    extern const juce::String greenTheme;
    extern const juce::String amberTheme;

    extern const juce::String menuHover;
    extern const juce::String themeHover;
    extern const juce::String brightnessHover;
    extern const juce::String layoutHover;

    extern const juce::String menuAbout;
    extern const juce::String menuManuals;
    extern const juce::String menuQuickGuides;
    extern const juce::String menuEnglish;
    extern const juce::String menuGerman;
    extern const juce::String menuJapanese;
    extern const juce::String menuDark;
    extern const juce::String menuPrint;
    extern const juce::String menuOpenPresetFolder;
    extern const juce::String menuSetDefaultSize;

    /** The maker's quick-guide web page opened by "Quick Guides"; while it is empty the item
        does nothing. */
    extern const juce::String quickGuideAddress;
} // namespace HeaderBar

namespace UserGuides
{
    extern const juce::String missingTitle;
    extern const juce::String missingText;
} // namespace UserGuides

namespace Knobs
{
    /** The unit of the GAIN and CEILING readouts (the percentage knobs have none). */
    extern const juce::String decibelSuffix;

    extern const juce::String gainCaption;
    extern const juce::String composureCaption;
    extern const juce::String gripCaption;
    extern const juce::String energyCaption;
    extern const juce::String foresightCaption;
    extern const juce::String ceilingCaption;

    extern const juce::String gainHover;
    extern const juce::String composureHover;
    extern const juce::String gripHover;
    extern const juce::String energyHover;
    extern const juce::String foresightHover;
    extern const juce::String ceilingHover;
} // namespace Knobs

namespace SkyTau
{
    extern const juce::String caption;
    extern const juce::String scaleTop;
    extern const juce::String scaleBottom;
    /** Follows the value in the readout ("1.0s"). */
    extern const juce::String secondsSuffix;
    extern const juce::String hover;
} // namespace SkyTau

namespace UtilityRow
{
    extern const juce::String slotA;
    extern const juce::String slotB;
    extern const juce::String copyAToB;
    extern const juce::String copyBToA;
    extern const juce::String match;
    extern const juce::String bypass;

    extern const juce::String compareHover;
    extern const juce::String matchHover;
    extern const juce::String bypassHover;
} // namespace UtilityRow

namespace TooltipStrip
{
    /** What the strip shows while no control speaks. */
    extern const juce::String defaultText;
} // namespace TooltipStrip
} // namespace EditorTexts

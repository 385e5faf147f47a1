/*
 * Defines the shared string constants once for the whole program. The include is needed for
 * linking: a const at namespace scope is private to its source file unless, as in the header, it
 * was first declared extern. The strings are objects built at start-up, so static objects in other
 * source files must not read them while being constructed.
 */
#include "shared/Identifiers.h"

namespace ParamIDs
{
    const juce::String gain { "vh_t48_gain_s" };
    const juce::String composure { "vh_t48_composure_s" };
    const juce::String grip { "vh_t48_grip_s" };
    const juce::String energy { "vh_t48_energy_s" };
    const juce::String foresight { "vh_t48_foresight_s" };
    const juce::String ceiling { "vh_t48_ceiling_s" };
    const juce::String trim { "vh_t48_trim_s" };
    const juce::String bypass { "vh_t48_bypass_btn" };
    const juce::String match { "vh_t48_match_btn" };
} // namespace ParamIDs

namespace ExtraKeys
{
    const juce::String windowHeight { "vh_t48_wheight" };
    const juce::String windowWidth { "vh_t48_wwidth" };
    const juce::String presetName { "vh_t48_presetname" };
    const juce::String redDotState { "vh_t48_reddotstate" };
    const juce::String grStripMaxRange { "vh_t48_grstrip_maxrange" };
    const juce::String meterReference51 { "vh_t48_meterref_5_1" };
} // namespace ExtraKeys

namespace ProductStrings
{
    // Kept apart from the folder name, though equal now, so the displayed name can change without
    // moving folders.
    const juce::String productName { "T48 Oskev" };
    const juce::String productFolderName { "T48 Oskev" };
    const juce::String makerFolderName { "Vornholt" };
    const juce::String presetExtension { ".T48Preset" };
    const juce::String stateType { "T48Oskev" };
    const juce::String paramTag { "PARAM" };
    const juce::String extraTag { "EXTRA" };
} // namespace ProductStrings

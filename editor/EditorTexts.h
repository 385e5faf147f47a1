#pragma once

#include <juce_core/juce_core.h>

// The texts the editor window, its header bar and the user-guide notice show, in one place.
// Anything beyond ASCII is built from UTF-8 in EditorTexts.cpp.

namespace EditorTexts
{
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
} // namespace EditorTexts

#include "editor/EditorTexts.h"

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

const juce::String emDash = utf8 ("\xe2\x80\x94");
// The product's name as texts spell it; the constant in Identifiers may not be built yet
// when these are, so it is spelled here once.
const juce::String product = "T48 Oskev";
} // namespace

namespace EditorTexts
{
namespace HeaderBar
{
    const juce::String makerName = "VORNHOLT";
    const juce::String wordmark = "T48 OSKEV";
    const juce::String greenTheme = "GREEN";
    const juce::String amberTheme = "AMBER";

    const juce::String menuHover = "Open the menu " + emDash + " About, Manuals";
    const juce::String themeHover = "Switch between P1 green and P3 amber phosphor themes";
    const juce::String brightnessHover = "Display brightness " + emDash + " adjust phosphor temperature";
    const juce::String layoutHover = "Channel layout Oskev is currently processing";

    const juce::String menuAbout = "About";
    const juce::String menuManuals = "Manuals";
    const juce::String menuQuickGuides = "Quick Guides";
    const juce::String menuEnglish = "EN";
    const juce::String menuGerman = "DE";
    const juce::String menuJapanese = "JA";
    const juce::String menuDark = "Dark";
    const juce::String menuPrint = "Print";
    const juce::String menuOpenPresetFolder = "Open Preset Folder";
    const juce::String menuSetDefaultSize = "Set Default Size";

    const juce::String quickGuideAddress{};
} // namespace HeaderBar

namespace UserGuides
{
    const juce::String missingTitle = product + " " + emDash + " User Guide";
    const juce::String missingText = "User Guide PDF not found on this machine.\n\n"
                                     "Run the installer to stage the PDFs, or place the files at:\n"
                                     "Documents/Vornholt/" +
                                     product + "/User Guides/";
} // namespace UserGuides
} // namespace EditorTexts

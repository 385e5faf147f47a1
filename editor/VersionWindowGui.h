#pragma once

#include "editor/PlatformHyperlinkButton.h"
#include "theme/PhosphorTheme.h"

class PluginProcessor;

/** The about window: a rounded panel with the hexagon logo, the product name and version,
    the build date, the plug-in format and operating system, and a link to the maker's web
    site. A hidden child of the editor; a click anywhere but on the link hides it again. */
class VersionWindowGui : public juce::Component, public PhosphorTheme::Listener
{
public:
    VersionWindowGui (PluginProcessor* processor, PhosphorTheme* theme);
    ~VersionWindowGui() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged() override;

    void drawLogo (juce::Graphics& g, juce::Rectangle<float> area);

    /** The three paragraphs of the text: name and version, build date, format and system. */
    juce::String getInfoText() const;
    /** Where the logo and the text go, by the shape of the parent (or, with no parent, of
        the window itself). */
    juce::Rectangle<float> getLogoArea() const;
    juce::Rectangle<int> getTextArea() const;
    float getTextFontSize() const { return (float) getHeight() * 12.0f / (float) designHeight; }

    PlatformHyperlinkButton link;
    /** The product version, the processor's too. */
    juce::String versionText;
    /** The compiler's date: "Mmm dd yyyy", the day padded with a space. */
    juce::String buildDate = __DATE__;
    /** Set by the editor when it shows the window, cleared by the window as it hides. */
    bool isOpen = false;
    int designHeight = 250;
    PluginProcessor* processor;
    PhosphorTheme* theme;

private:
    bool isLandscape() const;

    JUCE_DECLARE_NON_COPYABLE (VersionWindowGui)
};

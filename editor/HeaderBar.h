#pragma once

#include "theme/PhosphorTheme.h"

#include <functional>
#include <memory>

/** The top row of the editor: the maker's name, the wordmark, the channel layout, the
    brightness slider with its sun icon, the GREEN / AMBER theme toggle and the menu button.
    It paints everything itself; its one child is the slider. It reports to the editor
    through the function objects below and never changes the theme itself. */
class HeaderBar : public juce::Component, public PhosphorTheme::Listener
{
public:
    HeaderBar (PhosphorTheme& theme, std::function<void (PhosphorThemeType)> themeCallback,
               std::function<void (float)> brightnessCallback);
    ~HeaderBar() override;

    /** Menu item ids; 0 is a dismissed menu. */
    enum MenuItem
    {
        aboutItem = 1,
        quickGuidesItem = 4,
        englishDarkItem = 8,
        englishPrintItem = 9,
        germanDarkItem = 10,
        germanPrintItem = 11,
        japaneseDarkItem = 12,
        japanesePrintItem = 13,
        openPresetFolderItem = 14,
        setDefaultSizeItem = 15
    };

    /** Stores the text and repaints only when it differs (case-sensitive). */
    void setLayoutText (juce::String text);
    const juce::String& getLayoutText() const noexcept { return layoutText; }

    /** Shows a brightness offset on the slider without reporting it. */
    void setBrightness (float value);
    juce::Slider& getBrightnessSlider() noexcept { return brightnessSlider; }

    /** Builds the menu and shows it asynchronously under the menu button. */
    void showMenu();
    /** Carries out a chosen menu item. */
    void handleMenuResult (int itemId);

    juce::Rectangle<int> getThemeToggleBounds() const;
    juce::Rectangle<int> getMenuButtonBounds() const;
    /** Where the layout label is drawn and gives its hover help; empty while there is no
        layout text. */
    juce::Rectangle<int> getLayoutLabelBounds() const;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged() override;

    std::function<void (const juce::String&)> onHoverText;
    std::function<void()> onShowAbout;
    std::function<void (int)> onOpenManual;
    std::function<void()> onOpenPresetFolder;
    std::function<void()> onSetDefaultSize;

private:
    juce::PopupMenu createGuideSubMenu (int darkId, int printId);
    void drawSunIcon (juce::Graphics& g) const;
    void drawThemeSegment (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
                           bool lit) const;

    static void drawTrackedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                 float tracking, juce::Justification justification);
    static float measureTextWidth (const juce::Font& font, const juce::String& text);

    bool inMenuButton (juce::Point<int> p) const;
    bool inThemeToggle (juce::Point<int> p) const;

    PhosphorTheme* theme;
    juce::Slider brightnessSlider;
    std::function<void (PhosphorThemeType)> onThemeChanged;
    std::function<void (float)> onBrightnessChanged;
    juce::String layoutText;
    /** The framework's own look for the menus, not themed. Shared with an open menu, which
        may outlive the bar (the editor closed with the menu open) and still draws with it. */
    std::shared_ptr<juce::LookAndFeel_V4> menuLookAndFeel = std::make_shared<juce::LookAndFeel_V4>();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderBar)
};

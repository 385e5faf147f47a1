#pragma once

#include "editor/SkyTauSlider.h"
#include "engine/ABSlotStore.h"
#include "theme/PhosphorTheme.h"

#include <functional>
#include <memory>

/** The thin band under the knobs: A and B select the live compare slot, the copy button
    copies the live settings into the other slot, MATCH and BYPASS switch their parameters.
    A dot beside the copy button shows that the two slots differ. It also owns the SKY tau
    slider, which it never shows.

    The buttons and the dot follow the A/B store whoever changes it: the row's own clicks,
    and a host or a preset restoring a state while the editor is open.
*/
class UtilityRow : public juce::Component, public PhosphorTheme::Listener, private juce::ChangeListener
{
public:
    /** The row's button: a phosphor frame, lit (filled, dark text) while toggled on and
        inverted while the mouse holds it down. */
    class PhosphorButton : public juce::TextButton
    {
    public:
        PhosphorButton (PhosphorTheme& theme, const juce::String& buttonText);

        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;

        PhosphorTheme* theme;
    };

    UtilityRow (PhosphorTheme& theme, juce::AudioProcessorValueTreeState& state, ABSlotStore& abSlots);
    ~UtilityRow() override;

    /** Lights A or B after the live slot and names the copy's direction. */
    void updateABButtons();
    /** Shows a stored SKY tau without reporting it back. */
    void setSkyTauValue (float seconds);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged() override;

    std::function<void (const juce::String&)> onHoverText;
    std::function<void (float)> onSkyTauChanged;

private:
    PhosphorTheme* theme;
    ABSlotStore* abSlots;

public:
    SkyTauSlider skyTauSlider;
    PhosphorButton buttonA;
    PhosphorButton buttonB;
    PhosphorButton copyButton;
    PhosphorButton matchButton;
    PhosphorButton bypassButton;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> matchAttachment;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UtilityRow)
};

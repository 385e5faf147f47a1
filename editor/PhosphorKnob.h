#pragma once

#include "editor/EditableValueLabel.h"
#include "editor/FineTuneSlider.h"
#include "theme/PhosphorTheme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** The editor's rotary control: a dial bound to one parameter, a letter-spaced caption
    (with an optional icon) and a value readout the user can click and type into.

    The binding is the framework's slider attachment, so host automation, undo and
    double-click-to-default come with it. The dial is drawn by the look-and-feel the knob
    inherits from its parent. Hovering anywhere on the knob sends its help text through
    onHoverText, and an empty text on leaving.
*/
class PhosphorKnob : public juce::Component, public PhosphorTheme::Listener
{
public:
    using IconPainter = std::function<void (juce::Graphics&, juce::Rectangle<float>, PhosphorTheme&)>;

    /** suffix is the readout's unit: " dB" reads with a sign and one decimal, anything
        else as a whole number without a unit. */
    PhosphorKnob (PhosphorTheme& theme, juce::AudioProcessorValueTreeState& state,
                  const juce::String& parameterID, const juce::String& name, const juce::String& suffix,
                  const juce::String& tooltip, IconPainter iconPainter = {});
    ~PhosphorKnob() override;

    /** The readout of the dial's value: "+3.5 dB", "0.0 dB", "-1.0 dB", or "50". */
    juce::String getValueText() const;
    /** The readout of a value for a unit: with " dB" a sign and one decimal (never "-0.0"),
        otherwise the nearest whole number. */
    static juce::String formatValue (double value, const juce::String& suffix);
    /** The theme level of the readout's text. */
    virtual float getValueTextLevel() const;

    /** The dial's 300-degree sweep, in radians clockwise from twelve o'clock: from about
        seven o'clock to about five o'clock. */
    static constexpr float rotaryStartAngle = juce::MathConstants<float>::pi * 7.0f / 6.0f;
    static constexpr float rotaryEndAngle = juce::MathConstants<float>::pi * 17.0f / 6.0f;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged() override;

    std::function<void (const juce::String&)> onHoverText;

protected:
    PhosphorTheme* theme;

public:
    FineTuneSlider slider;
    EditableValueLabel valueLabel;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::String name;
    juce::String suffix;
    juce::String tooltip;
    IconPainter iconPainter;

    juce::String getEditText() const;
    void applyTypedText();
    void refreshReadout();
    void applyThemeToLabel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhosphorKnob)
};

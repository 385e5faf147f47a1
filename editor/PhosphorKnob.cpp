/*
 * Keeps a dial, a parameter and an editable readout in step. A parameter change reaches the slider
 * through the attachment, and the slider's onValueChange rewrites the readout. Typed text goes the
 * other way: applyTypedText parses it and sets the slider, from which the attachment updates the
 * parameter. The slider is the one source for the readout, so the label's text is never kept as a
 * value of its own. Painting covers just the caption and optional icon, since the dial and readout
 * are child components.
 */
#include "editor/PhosphorKnob.h"

#include "editor/DesignSpace.h"
#include "editor/EditorTexts.h"
#include "editor/LetterSpacing.h"

#include <cmath>

namespace
{
constexpr float captionGap = 2.0f;
constexpr float iconGap = 4.0f;
} // namespace

PhosphorKnob::PhosphorKnob (PhosphorTheme& t, juce::AudioProcessorValueTreeState& state,
                            const juce::String& parameterID, const juce::String& knobName,
                            const juce::String& unitSuffix, const juce::String& hoverText,
                            IconPainter painter)
    : theme (&t)
    , name (knobName)
    , suffix (unitSuffix)
    , tooltip (hoverText)
    , iconPainter (std::move (painter))
{
    theme->addListener (this);

    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The last argument makes a drag stop at either end of the sweep instead of wrapping round.
    slider.setRotaryParameters (rotaryStartAngle, rotaryEndAngle, true);
    slider.setMouseClickGrabsKeyboardFocus (false);
    addAndMakeVisible (slider);

    valueLabel.setJustificationType (juce::Justification::centred);
    // One click opens the editor, and losing focus commits the typed text rather than discarding
    // it.
    valueLabel.setEditable (true, false, false);
    valueLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    valueLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    // The base level: a subclass's own level is not there yet while this runs.
    applyThemeToLabel();
    addAndMakeVisible (valueLabel);
    // The children take the mouse events over their own areas, so the knob listens to the readout
    // here and to the dial below for its hover text to work there too.
    valueLabel.addMouseListener (this, false);

    valueLabel.onTextChange = [this] { applyTypedText(); };
    valueLabel.getEditText = [this] { return getEditText(); };
    slider.onValueChange = [this] { refreshReadout(); };

    // Made after the callbacks are set, because it moves the slider to the parameter's value and
    // may already trigger onValueChange.
    attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterID, slider);

    // Needed even after the attachment: if the parameter's value equals the slider's current one,
    // no onValueChange has filled the readout.
    valueLabel.setText (getValueText(), juce::dontSendNotification);
    slider.addMouseListener (this, false);
}

// The attachment is declared after the slider, so it is destroyed first, while the slider it
// refers to still exists.
PhosphorKnob::~PhosphorKnob()
{
    slider.removeMouseListener (this);
    valueLabel.removeMouseListener (this);
    theme->removeListener (this);
}

juce::String PhosphorKnob::getValueText() const
{
    return formatValue (slider.getValue(), suffix);
}

juce::String PhosphorKnob::formatValue (double value, const juce::String& unitSuffix)
{
    // With the decibel suffix 3.46 rounds to 3.5 and gets a plus, while -0.04 rounds to zero and
    // gets no sign. Other units drop the suffix, so 49.6 gives "50".
    if (unitSuffix == EditorTexts::Knobs::decibelSuffix)
    {
        // Rounded to what is shown before the sign is chosen, and + 0.0 turns a negative
        // zero positive, so that nothing reads "-0.0" or "+0.0".
        const auto shown = std::round (value * 10.0) / 10.0 + 0.0;
        return (shown > 0.0 ? "+" : "") + juce::String (shown, 1) + unitSuffix;
    }

    return juce::String (juce::roundToInt (value));
}

float PhosphorKnob::getValueTextLevel() const
{
    return 0.7f;
}

juce::String PhosphorKnob::getEditText() const
{
    // The editor opens on the number alone: "+3.5 dB" becomes "+3.5", while a whole-number readout
    // has no suffix to cut and passes unchanged.
    auto text = getValueText();

    if (suffix.isNotEmpty() && text.contains (suffix))
        text = text.upToFirstOccurrenceOf (suffix, false, false);

    return text.trim();
}

void PhosphorKnob::applyTypedText()
{
    // Text with no number, or one that reads as NaN, leaves the parameter alone; any
    // number, infinities included, is clamped and snapped by the slider's range.
    if (const auto typed = EditableValueLabel::parseTypedValue (valueLabel.getText()))
        slider.setValue (*typed, juce::sendNotificationSync);

    // The typed text goes either way, also when the value stays as it was.
    refreshReadout();
}

void PhosphorKnob::refreshReadout()
{
    // Sent without notification, as onTextChange would lead back through applyTypedText to this
    // method.
    valueLabel.setText (getValueText(), juce::dontSendNotification);
    // The level is asked for again at each refresh, so an override may let it depend on the value.
    valueLabel.setColour (juce::Label::textColourId, theme->colourAt (getValueTextLevel()));
    repaint();
}

void PhosphorKnob::applyThemeToLabel()
{
    valueLabel.applyTheme (*theme, 12.0f, getValueTextLevel());
}

void PhosphorKnob::mouseEnter (const juce::MouseEvent&)
{
    if (onHoverText)
        onHoverText (tooltip);
}

void PhosphorKnob::mouseExit (const juce::MouseEvent&)
{
    if (onHoverText)
        onHoverText ({});
}

void PhosphorKnob::themeChanged()
{
    applyThemeToLabel();
    repaint();
}

void PhosphorKnob::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto caption = juce::roundToInt (h * 0.35);
    const auto dial = juce::jmin (h - caption, h);
    const auto side = juce::jmin (dial, w);
    // The dial is a centred square above the caption area. For 100 x 84 the caption takes 29 and
    // the dial is 55 wide at (22, 0); at a width of 40 it shrinks to 40 and moves down to y = 7.
    slider.setBounds ((w - side) / 2, (dial - side) / 2, side, side);

    // The readout keeps one size in the design space, which the window's transform scales
    // along with everything else.
    const auto labelWidth = juce::roundToInt (DesignSpace::width * 0.09);
    const auto labelHeight = juce::roundToInt (DesignSpace::width * 0.028);
    valueLabel.setBounds (w / 2 - labelWidth / 2, h - caption / 4 - labelHeight / 2, labelWidth, labelHeight);
}

void PhosphorKnob::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto c = juce::roundToInt (h * 0.3);
    const auto s = juce::jmin (h, c);
    // The caption band lies between dial and readout: at h = 84 it starts at y = 59 and is 12
    // high, while the readout is centred on y = 77.
    const juce::Rectangle<int> box (0, h - s, w, juce::jmin (s, c / 2));

    g.setColour (theme->colourAt (0.3f));
    g.setFont (theme->fontOfSize (10.0f));

    if (!iconPainter)
    {
        drawLetterSpaced (g, name, box, captionGap);
        return;
    }

    // Icon, gap and caption centred together.
    const auto textWidth = getLetterSpacedWidth (name, g.getCurrentFont(), captionGap);
    const auto iconSize = (float) box.getHeight();
    // With a 12-pixel icon and 40 of text in a width of 100, the group is 56 wide, so the icon
    // starts at 22 and the caption at 38.
    const auto x0 = ((float) w - (iconSize + iconGap + textWidth)) * 0.5f;
    iconPainter (g, { x0, (float) box.getY(), iconSize, iconSize }, *theme);

    // Set again because the icon painter draws with the same graphics context and may have changed
    // the colour.
    g.setColour (theme->colourAt (0.3f));
    drawLetterSpaced (g, name,
                      { juce::roundToInt (x0 + iconSize + iconGap), box.getY(), (int) std::ceil (textWidth),
                        box.getHeight() },
                      captionGap);
}

/*
 * Runs the panel's interactive side: it places the rows, finds the row under the mouse, passes
 * clicks on as requests and repaints what has changed. Row positions follow from the layout flags
 * through rowTop, on which hit testing, child placement and painting all rest. On a timer tick the
 * data source writes fresh figures and flags first, then the rows' looks are compared with those
 * last shown. Clicks store flash end times that the looks check against the same clock, so a flash
 * ends by itself at a later tick.
 */
#include "editor/LoudnessPanel.h"

#include "editor/EditorTexts.h"
#include "editor/ReadoutFormat.h"

namespace
{
// Tops of rows 0..14 in a stereo layout; the gaps above rows 2, 5, 8 and 14 hold rules.
constexpr float baseTops[] = { 0, 22, 46, 68, 90, 116, 138, 160, 184, 206, 228, 250, 272, 294, 320 };
} // namespace

// The theme must be non-null and outlive the panel: the knob's look-and-feel is built from *theme
// during member initialisation, and the destructor still calls the theme. Registration and the
// timer come last, so themeChanged and timerCallback find the TRIM controls already built.
LoudnessPanel::LoudnessPanel (PhosphorTheme* themeToUse)
    : theme (themeToUse)
{
    // It paints its own background in its cached layer: the region behind need not paint there.
    setOpaque (true);
    buildTrimControl();
    theme->addListener (this);
    startTimer (timerIntervalMs);
}

LoudnessPanel::~LoudnessPanel()
{
    // Ends the ticks before the members that timerCallback reads are torn down.
    stopTimer();
    // The slider goes after the look-and-feel it uses.
    trimSlider.setLookAndFeel (nullptr);
    // Pairs with addListener in the constructor, so that the theme does not call a panel that is
    // gone.
    theme->removeListener (this);
}

//==================================================================================================
// TRIM control

void LoudnessPanel::buildTrimControl()
{
    trimSlider.setLookAndFeel (&trimLookAndFeel);
    trimSlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    trimSlider.setRange (-6.0, 6.0, 0.1);
    trimSlider.setDoubleClickReturnValue (true, 0.0);
    trimSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // A 270-degree arc centred on the top.
    trimSlider.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f,
                                    juce::MathConstants<float>::pi * 2.75f, true);
    trimSlider.setVelocityBasedMode (false);
    addAndMakeVisible (trimSlider);

    trimLabel.setJustificationType (juce::Justification::centredRight);
    // A single click opens the text editor; losing the focus keeps what was typed instead of
    // discarding it.
    trimLabel.setEditable (true, false, false);
    trimLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    trimLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    applyTrimLabelTheme();
    showTrimValue();
    addAndMakeVisible (trimLabel);

    trimLabel.onTextChange = [this]
    {
        // A number outside -6..+6 is clamped and snapped by the slider; text with no
        // number, or one that reads as NaN, leaves the value as it was.
        if (const auto typed = EditableValueLabel::parseTypedValue (trimLabel.getText()))
            trimSlider.setValue (*typed, juce::sendNotificationSync);

        // Needed even after an accepted number: typing 9 while the knob stands at 6.0 leaves the
        // slider's value as it was, so onValueChange does not fire and the label would go on
        // showing 9.
        showTrimValue();
    };
    trimLabel.getEditText = [this] { return ReadoutFormat::fixed ((float) trimSlider.getValue(), 1); };
    trimSlider.onValueChange = [this] { showTrimValue(); };
}

void LoudnessPanel::applyTrimLabelTheme()
{
    trimLabel.applyTheme (*theme, 14.0f, 0.7f);
}

void LoudnessPanel::showTrimValue()
{
    // Silent, because a notification would run onTextChange and treat the panel's own text as
    // typed input.
    trimLabel.setText (ReadoutFormat::fixed ((float) trimSlider.getValue(), 1), juce::dontSendNotification);
}

//==================================================================================================
// Readouts and layout

void LoudnessPanel::setCorrelation (float value)
{
    // The number follows at once; only the state below, which picks brightness and pulse, lags
    // behind.
    correlationReadout = value;

    // Hysteresis: one step per update, so a value hovering at a boundary does not flicker.
    switch (correlationState)
    {
        // From normal a drop may skip the low state: 0.05 leads to 1, but -0.4 leads straight to
        // 2.
        case 0:
            if (value < 0.1f)
                correlationState = value < -0.1f ? 2 : 1;
            break;
        // Normal returns only at 0.15, although it was left below 0.1, so a value wavering between
        // 0.09 and 0.12 stays low.
        case 1:
            if (value >= 0.15f)
                correlationState = 0;
            else if (value < -0.1f)
                correlationState = 2;
            break;
        // Negative goes up one state at a time: a jump from -0.5 to 0.8 gives 1 on this update and
        // 0 on the next.
        default:
            if (value >= -0.05f)
                correlationState = 1;
            break;
    }
}

void LoudnessPanel::setLayout (juce::String name, bool stereo, bool lfe)
{
    // The data source reports the layout on timer ticks, so an unchanged one must not trigger a
    // full repaint.
    if (name == layoutName && stereo == isStereo && lfe == hasLfe)
        return;

    layoutName = std::move (name);
    isStereo = stereo;
    hasLfe = lfe;
    updateLayout();
    repaint();
}

void LoudnessPanel::setReferenceState (bool beyond51, bool reference51Requested)
{
    if (beyond51 == showReferenceRow && reference51Requested == reference51)
        return;

    showReferenceRow = beyond51;
    // Held at false without the REF row; otherwise rowTop would make room for a fold-down row that
    // this layout does not have.
    reference51 = beyond51 && reference51Requested;
    updateLayout();
    repaint();
}

float LoudnessPanel::rowTop (int row) const
{
    if (row == peakOutRow)
        return 0.0f;

    if (row == correlationRow)
        return isStereo ? 22.0f : -1.0f;

    if (row >= grSlowRow && row <= resetRow)
    {
        // The base tops assume a correlation row and no LFE row. TRIM is at 116 in plain stereo,
        // at 138 with an LFE row added, and at 94 with neither of the two.
        auto top = baseTops[row] + (hasLfe ? 22.0f : 0.0f) - (isStereo ? 0.0f : 22.0f);

        // Rows from Match down make room for those inserted under the integrated loudness: Match
        // is at 206 in plain stereo and at 250 when both TP OUT and REF are present.
        if (row >= matchRow)
            top += (reference51 ? 22.0f : 0.0f) + (showReferenceRow ? 22.0f : 0.0f);

        return top;
    }

    if (row == lfePeakRow)
        return hasLfe ? 22.0f : -1.0f;

    // The recursion is one level deep, since integratedRow is answered by the range check above.
    const auto integratedTop = rowTop (integratedRow);

    if (row == tpOutRow)
        return reference51 && integratedTop >= 0.0f ? integratedTop + 22.0f : -1.0f;

    // REF comes below TP OUT when that row is present, hence two rows down instead of one.
    if (row == referenceRow)
        return showReferenceRow && integratedTop >= 0.0f ? integratedTop + (reference51 ? 44.0f : 22.0f)
                                                         : -1.0f;

    return -1.0f;
}

// LFE peak, TP OUT and REF have indices outside their visual order, so they are tested before the
// loop. The loop knows only rows 1 to 14 and would count the space of TP OUT and REF as part of
// the integrated row.
int LoudnessPanel::rowAt (float y) const
{
    if (y < 0.0f)
        return -1;

    if (y < 22.0f)
        return peakOutRow;

    if (hasLfe && y < 44.0f)
        return lfePeakRow;

    const auto inRow = [y] (float top, float end) { return top >= 0.0f && y >= top && y < end; };

    if (reference51)
    {
        const auto t = rowTop (integratedRow);
        if (t >= 0.0f && inRow (t + 22.0f, t + 44.0f))
            return tpOutRow;
    }

    if (showReferenceRow)
    {
        const auto t = rowTop (referenceRow);
        if (inRow (t, t + 22.0f))
            return referenceRow;
    }

    // A row's span runs down to the next present row, so the gaps above rules belong to
    // the row over them.
    for (int row = correlationRow; row <= resetRow; ++row)
    {
        const auto top = rowTop (row);

        if (top < 0.0f)
            continue;

        // This end stays in force only for the reset row, which has no row after it: 320 to 342 in
        // plain stereo.
        auto end = top + (float) rowHeight;

        for (int next = row + 1; next <= resetRow; ++next)
        {
            if (const auto nextTop = rowTop (next); nextTop >= 0.0f)
            {
                end = nextTop;
                break;
            }
        }

        if (inRow (top, end))
            return row;
    }

    return -1;
}

juce::String LoudnessPanel::hoverTextForRow (int row)
{
    return EditorTexts::LoudnessPanel::rowHover (row);
}

bool LoudnessPanel::isClickableRow (int row)
{
    switch (row)
    {
        case grMaxRow:
        case trimPeakRow:
        case tpMaxRow:
        case integratedRow:
        case lraRow:
        case resetRow:
        case lfePeakRow:
        case tpOutRow:
        case referenceRow:
            return true;
        default:
            return false;
    }
}

juce::Rectangle<float> LoudnessPanel::referenceSwitchBounds() const
{
    const auto top = rowTop (referenceRow);

    if (!showReferenceRow || top < 0.0f)
        return {};

    // Leaves 4 pixels free at the right edge, and 2 above and below within the 22-pixel row.
    return { (float) getWidth() - 68.0f, top + 2.0f, 64.0f, 18.0f };
}

void LoudnessPanel::updateLayout()
{
    const auto w = (float) getWidth();
    const auto t = rowTop (trimRow);

    // The knob reaches down into the TRIM PEAK row; the value takes the right fifth.
    trimSlider.setBounds (4, (int) (t + 2.0f), 40, 40);
    trimLabel.setBounds (juce::roundToInt (w - 0.2f * w), juce::roundToInt (t), juce::roundToInt (0.2f * w),
                         rowHeight);
    // The knob is 40 pixels wide, so a drag of 80 pixels covers the full 12 dB, or 0.15 dB per
    // pixel.
    trimSlider.setMouseDragSensitivity (trimSlider.getWidth() * 2);
}

void LoudnessPanel::resized()
{
    updateLayout();
}

void LoudnessPanel::themeChanged()
{
    applyTrimLabelTheme();
    repaint();
}

void LoudnessPanel::timerCallback()
{
    // The source runs before the comparison; the other way round, new figures would appear one
    // tick late.
    if (source)
        source (*this);

    repaintChangedRows();
}

void LoudnessPanel::repaintChangedRows()
{
    // One time for all rows keeps pulses, blinks and flashes in step within a tick.
    const auto now = clock();

    for (int row = 0; row < numRows; ++row)
    {
        auto look = lookOfRow (row, now);

        if (look == shownRows[row])
            continue;

        // An absent row has an empty area, so nothing is repainted for it, yet its look is stored.
        // When such a row appears, the layout setters repaint the whole panel anyway.
        repaint (rowArea (row));
        shownRows[row] = std::move (look);
    }
}

//==================================================================================================
// Mouse

void LoudnessPanel::mouseMove (const juce::MouseEvent& e)
{
    const auto row = rowAt ((float) e.getPosition().y);

    if (onHoverText)
        onHoverText (hoverTextForRow (row));

    if (row != hoveredRow)
    {
        hoveredRow = row;
        setMouseCursor (isClickableRow (row) ? juce::MouseCursor::PointingHandCursor
                                             : juce::MouseCursor::NormalCursor);
    }

    const auto overReset = row == resetRow;

    // Repaints only when the pointer crosses the button's boundary, not on every move.
    if (overReset != resetHovered)
    {
        resetHovered = overReset;
        repaint();
    }
}

void LoudnessPanel::mouseEnter (const juce::MouseEvent& e)
{
    if (onHoverText)
        onHoverText (hoverTextForRow (rowAt ((float) e.getPosition().y)));
}

void LoudnessPanel::mouseExit (const juce::MouseEvent&)
{
    if (onHoverText)
        onHoverText ({});

    if (resetHovered || hoveredRow != -1)
    {
        resetHovered = false;
        hoveredRow = -1;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        repaint();
    }
}

void LoudnessPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto row = rowAt ((float) e.getPosition().y);

    if (row == resetRow)
    {
        // The pressed state lasts until mouseUp, while the flash runs out by the clock; a short
        // click therefore still shows for 150 ms.
        resetPressed = true;
        resetFlashUntil = clock() + resetFlashMs;
        repaint();

        if (onResetReadout)
            onResetReadout (ResetTarget::all);

        return;
    }

    if (onResetReadout)
        handleRowClick (row, e.getPosition());
}

// Calls onResetReadout without testing it, so the caller must have checked that it is set, as
// mouseDown does. The reset button is handled there and does not get here.
void LoudnessPanel::handleRowClick (int row, juce::Point<int> position)
{
    const auto flashUntil = clock() + flashMs;

    switch (row)
    {
        case grMaxRow:
            onResetReadout (ResetTarget::grMax);
            grMaxFlashUntil = flashUntil;
            break;
        case trimPeakRow:
            onResetReadout (ResetTarget::trimPeak);
            trimPeakFlashUntil = flashUntil;
            break;
        case tpMaxRow:
            onResetReadout (ResetTarget::truePeak);
            tpMaxFlashUntil = flashUntil;
            // Stops the blinking at once, without waiting for the data source to report the new
            // state.
            noOver = true;
            break;
        case integratedRow:
            onResetReadout (ResetTarget::integrated);
            integratedFlashUntil = flashUntil;
            break;
        case lraRow:
            onResetReadout (ResetTarget::loudnessRange);
            lraFlashUntil = flashUntil;
            break;
        case lfePeakRow:
            onResetReadout (ResetTarget::lfePeak);
            break;
        case tpOutRow:
            onResetReadout (ResetTarget::foldDownTruePeak);
            break;
        case referenceRow:
        {
            const auto bounds = referenceSwitchBounds();

            if (!bounds.contains (position.toFloat()) || !onMeterReferenceChanged)
                return;

            // Shown at once; the data source brings the processor's real state next tick.
            const auto wanted = (float) position.x >= bounds.getX() + bounds.getWidth() / 2.0f;

            // A click on the half already selected sends no request.
            if (wanted != reference51)
            {
                // This moves the rows from Match down by 22 pixels. The TRIM controls sit above
                // them, so the repaint below is enough and updateLayout is not needed.
                reference51 = wanted;
                onMeterReferenceChanged (wanted);
            }
            break;
        }
        default:
            return;
    }

    repaint();
}

void LoudnessPanel::mouseUp (const juce::MouseEvent&)
{
    // JUCE sends mouseUp to the component that took the mouseDown even when the pointer has left
    // it, so the button does not stay pressed after a release outside.
    if (resetPressed)
    {
        resetPressed = false;
        repaint();
    }
}

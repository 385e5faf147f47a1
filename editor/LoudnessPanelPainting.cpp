// The drawing of LoudnessPanel: every row, the correlation meter, the gain-reduction bars,
// the over dot, the reference switch and the reset button, from the panel's members. What
// depends only on the size, the theme and the layout (the background, labels, rules, icons,
// bar frames, the correlation scale and the reference switch) is the cached layer; the
// values and what moves with them are drawn over it from each row's look.

#include "editor/CaptionIcons.h"
#include "editor/EditorTexts.h"
#include "editor/LoudnessPanel.h"
#include "editor/ReadoutFormat.h"
#include "theme/SymbolGlyphs.h"

#include <cmath>

namespace
{
const juce::String& labelOf (int row)
{
    return EditorTexts::LoudnessPanel::rowLabel (row);
}
} // namespace

// Reads the members directly instead of a RowLook, so the text shows the figures as they stand
// when the row is painted. TRIM, REF and reset fall to the default and give an empty text.
juce::String LoudnessPanel::valueTextForRow (int row) const
{
    switch (row)
    {
        case peakOutRow:
            return ReadoutFormat::fixed (peakOutReadout, 1);
        case correlationRow:
            return ReadoutFormat::withPlusSign (correlationReadout, 2);
        case grSlowRow:
            return ReadoutFormat::fixed (grSlowReadout, 1);
        case grFastRow:
            return ReadoutFormat::fixed (grFastReadout, 1);
        case grMaxRow:
            return ReadoutFormat::fixed (grMaxReadout, 1);
        case trimPeakRow:
            return ReadoutFormat::fixed (trimPeakReadout, 1);
        case tpMaxRow:
            return ReadoutFormat::fixed (tpMaxReadout, 1);
        case integratedRow:
            return ReadoutFormat::fixed (integratedReadout, 1);
        case matchRow:
            // NaN and infinity both give an empty text, which leaves the value side of the Match
            // row blank.
            return std::isfinite (matchDeltaReadout)
                       ? ReadoutFormat::withMinusSign (matchDeltaReadout, 1, true)
                       : juce::String();
        case shortTermRow:
            return ReadoutFormat::fixed (shortTermReadout, 1);
        case momentaryRow:
            return ReadoutFormat::fixed (momentaryReadout, 1);
        case lraRow:
            return ReadoutFormat::fixed (lraReadout, 1);
        case plrRow:
            return ReadoutFormat::fixed (plrReadout, 1);
        case lfePeakRow:
            return ReadoutFormat::fixed (lfePeakReadout, 1);
        case tpOutRow:
            return ReadoutFormat::fixed (tpOutReadout, 1);
        default:
            return {};
    }
}

// NaN is not equal to itself, so without the extra clause an unavailable Match difference would
// count as changed and be repainted on every tick. The numbers are compared exactly, so a row is
// also repainted when its value moves by less than the printed digits show.
bool LoudnessPanel::RowLook::operator== (const RowLook& other) const
{
    // A value that is not available reads the same as another that is not.
    const auto sameValue = value == other.value || (std::isnan (value) && std::isnan (other.value));
    return sameValue && level == other.level && detail == other.detail && position == other.position;
}

// Must name the same member for a row as valueTextForRow does. If the two differ, the text can
// change without the tick noticing, and the old figure stays on screen.
float LoudnessPanel::valueOfRow (int row) const
{
    switch (row)
    {
        case peakOutRow:
            return peakOutReadout;
        case correlationRow:
            return correlationReadout;
        case grSlowRow:
            return grSlowReadout;
        case grFastRow:
            return grFastReadout;
        case grMaxRow:
            return grMaxReadout;
        case trimPeakRow:
            return trimPeakReadout;
        case tpMaxRow:
            return tpMaxReadout;
        case integratedRow:
            return integratedReadout;
        case matchRow:
            return matchDeltaReadout;
        case shortTermRow:
            return shortTermReadout;
        case momentaryRow:
            return momentaryReadout;
        case lraRow:
            return lraReadout;
        case plrRow:
            return plrReadout;
        case lfePeakRow:
            return lfePeakReadout;
        case tpOutRow:
            return tpOutReadout;
        default:
            return 0.0f;
    }
}

// The tick compares these looks and paint draws from them, so whatever moves in a row has to
// appear in one of the four numbers. It changes no member, and time enters only through now, so
// the same members and time give the same look.
LoudnessPanel::RowLook LoudnessPanel::lookOfRow (int row, double now) const
{
    // A flash lasts while its end time lies in the future. The end times start at 0, so nothing
    // flashes before the first click; at 50 ms per tick, a 100 ms flash spans about two ticks.
    const auto flashed = [now] (double until, float level) { return until > now ? 0.85f : level; };
    RowLook look;
    look.value = valueOfRow (row);
    look.level = 0.7f;

    switch (row)
    {
        case lfePeakRow:
            // Brightens from -3.0 upwards, that value included: -3.1 gives 0.7 and -2.9 gives
            // 0.95.
            look.level = lfePeakReadout >= -3.0f ? 0.95f : 0.7f;
            break;
        case correlationRow:
        {
            // Low correlation pulses once a second, negative twice a second and brighter.
            const auto seconds = now / 1000.0;
            // Full strength without a pulse, which state 0 keeps. In the other states this number
            // changes with time, so the row is repainted as the ticks go by.
            look.detail = 1.0f;

            if (correlationState == 1)
            {
                // Swings between 0.6 and 1.0.
                look.detail = 0.8f + 0.2f * (float) std::sin (juce::MathConstants<double>::twoPi * seconds);
            }
            else if (correlationState == 2)
            {
                look.level = 0.85f;
                // Swings deeper than the low state does, between 0.4 and 1.0.
                look.detail =
                    0.7f + 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::twoPi * seconds);
            }

            // Clamped so that the marker stays on the scale, which reaches 35 pixels to either
            // side; the printed value is not clamped.
            look.position = juce::jlimit (-1.0f, 1.0f, correlationReadout);
            break;
        }
        // The detail is the length of the bar in pixels. Reduction is counted as a negative
        // number, so a readout of -3 gives 3 / 6 * 60 = 30, -9 is held at the full 60, and a
        // positive readout gives 0.
        case grSlowRow:
        case grFastRow:
            // Full at 6 dB of reduction or more.
            look.detail =
                juce::jlimit (0.0f, 6.0f, -(row == grSlowRow ? grSlowReadout : grFastReadout)) / 6.0f * 60.0f;
            break;
        case grMaxRow:
            look.level = flashed (grMaxFlashUntil, 0.7f);
            break;
        case trimPeakRow:
        {
            // Exactly 0 does not count as above zero, and an infinite or NaN peak keeps the normal
            // level.
            const auto fileAboveZero = std::isfinite (trimPeakReadout) && trimPeakReadout > 0.0f;
            look.level = flashed (trimPeakFlashUntil, fileAboveZero ? 0.95f : 0.7f);
            break;
        }
        case tpMaxRow:
            // The flash affects the number only; the dot takes its brightness from the detail, so
            // it can blink while the number stays steady. A cycle lasts about 667 ms: at 200 ms
            // the fraction is 0.3 and the dot is lit, at 400 ms it is 0.6 and the dot is dim.
            look.level = flashed (tpMaxFlashUntil, 0.7f);
            // Steady while there was no over; otherwise 1.5 blinks a second, lit for the first half.
            look.detail = !noOver && std::fmod (now / 1000.0 * 1.5, 1.0) < 0.5 ? 0.85f : 0.3f;
            break;
        case integratedRow:
            look.level = 0.85f;
            break;
        case lraRow:
            look.level = flashed (lraFlashUntil, 0.7f);
            break;
        case resetRow:
            // Codes for drawResetButton: 1 pressed, 2 flashing, 3 hovered, 0 idle. The order of
            // the tests sets the priority, so a held button looks pressed even during its flash,
            // and the hover outline returns once the flash is over.
            look.detail = resetPressed ? 1.0f : (resetFlashUntil > now ? 2.0f : (resetHovered ? 3.0f : 0.0f));
            break;
        case referenceRow:
            // The switch itself is painted in the static layer; this number only lets the tick see
            // that the choice has changed.
            look.detail = reference51 ? 1.0f : 0.0f;
            break;
        default:
            break;
    }

    return look;
}

// Covers the row's 22 pixels and not the gap above a rule. Nothing that moves may be drawn outside
// this area, or a tick would leave old pixels behind.
juce::Rectangle<int> LoudnessPanel::rowArea (int row) const
{
    const auto top = rowTop (row);

    if (top < 0.0f)
        return {};

    return juce::Rectangle<float> (0.0f, top, (float) getWidth(), (float) rowHeight)
        .getSmallestIntegerContainer();
}

// Does not check that the row exists: an absent one would give an area starting at y = -1, so
// callers test the layout flags first. At a width of 200 and x = 27 the area runs from 27 to 196.
juce::Rectangle<float> LoudnessPanel::labelArea (int row, float x) const
{
    return { x, rowTop (row), (float) getWidth() - x - 4.0f, (float) rowHeight };
}

void LoudnessPanel::drawLabel (juce::Graphics& g, int row, float labelX)
{
    g.setColour (theme->colourAt (0.3f));
    g.setFont (theme->fontOfSize (11.0f));
    g.drawText (labelOf (row), labelArea (row, labelX).toNearestInt(), juce::Justification::centredLeft);
}

// Uses the same area as drawLabel but aligns to its right edge, so label and value share the row.
// Callers pass the label's x so that both work from equal bounds.
void LoudnessPanel::drawValue (juce::Graphics& g, int row, const RowLook& look, float valueSize, float labelX)
{
    g.setColour (theme->colourAt (look.level));
    g.setFont (theme->fontOfSize (valueSize));
    g.drawText (valueTextForRow (row), labelArea (row, labelX).toNearestInt(),
                juce::Justification::centredRight);
}

void LoudnessPanel::drawRule (juce::Graphics& g, float y)
{
    g.setColour (theme->colourAt (0.18f).withMultipliedAlpha (0.45f));
    g.fillRect (juce::Rectangle<float> (4.0f, y, (float) getWidth() - 8.0f, 1.0f));
}

void LoudnessPanel::drawDashedRule (juce::Graphics& g, float y)
{
    static constexpr float dashes[] = { 4.0f, 3.0f };
    // Through the middle of pixel row y, so the dashes stay one crisp pixel high.
    juce::Path line, dashed;
    line.startNewSubPath (4.0f, y + 0.5f);
    line.lineTo ((float) getWidth() - 4.0f, y + 0.5f);
    // The two lengths are dash and gap, and JUCE needs an even count of them. The result is an
    // outline of the dashes, which is why it is filled and not stroked.
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, line, dashes, 2);
    g.setColour (theme->colourAt (0.3f));
    g.fillPath (dashed);
}

// The frame is 60 pixels wide, matching the largest detail from lookOfRow, and ends 62 pixels
// before the right edge to leave room for the number. With 7 pixels above and below, the 8-pixel
// bar is centred in the row.
void LoudnessPanel::drawGainReductionFrame (juce::Graphics& g, int row)
{
    g.setColour (theme->colourAt (0.3f));
    g.drawRect (juce::Rectangle<float> ((float) getWidth() - 122.0f, rowTop (row) + 7.0f, 60.0f, 8.0f), 1.0f);
}

// Starts at the same corner as the frame. The two live in different layers, so a change to the
// position or size of one must be made in the other as well.
void LoudnessPanel::drawGainReductionFill (juce::Graphics& g, int row, const RowLook& look)
{
    g.setColour (theme->colourAt (0.7f));
    g.fillRect (juce::Rectangle<float> ((float) getWidth() - 122.0f, rowTop (row) + 7.0f, look.detail, 8.0f));
}

// The heights are fixed numbers because the correlation row, when present, has its top at 22. The
// scale spans 35 pixels to either side of the centre: at a width of 200 the centre is 100, with -1
// at 65 and +1 at 135.
void LoudnessPanel::drawCorrelationScale (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    drawLabel (g, correlationRow);

    const auto xc = (w - 8.0f) * 0.5f + 4.0f;
    g.setColour (theme->colourAt (0.3f).withMultipliedAlpha (0.5f));
    g.fillRect (juce::Rectangle<float> (xc - 35.0f, 32.5f, 70.0f, 1.0f));
    g.setColour (theme->colourAt (0.3f));
    g.fillRect (juce::Rectangle<float> (xc - 35.5f, 31.0f, 1.0f, 4.0f));
    g.fillRect (juce::Rectangle<float> (xc - 0.5f, 30.0f, 1.0f, 6.0f));
    g.fillRect (juce::Rectangle<float> (xc + 34.5f, 31.0f, 1.0f, 4.0f));
}

void LoudnessPanel::drawCorrelation (juce::Graphics& g, const RowLook& look)
{
    const auto w = (float) getWidth();
    const auto area = juce::Rectangle<float> (4.0f, 22.0f, w - 8.0f, 22.0f);
    const auto colour = theme->colourAt (look.level);
    const auto pulse = look.detail;
    // Must match the centre used in drawCorrelationScale, or the marker would not line up with the
    // cached scale.
    const auto xc = (w - 8.0f) * 0.5f + 4.0f;
    // At a width of 200, a position of -0.5 gives 100 - 17.5 = 82.5; the bar then runs from there
    // to the centre at 100.
    const auto xv = xc + 35.0f * look.position;

    // Close to zero the bar would be a sliver of half a pixel or less, so only the marker is
    // drawn.
    if (std::abs (xv - xc) > 0.5f)
    {
        g.setColour (colour.withMultipliedAlpha (pulse));
        g.fillRect (juce::Rectangle<float> (std::min (xv, xc), 29.0f, std::abs (xv - xc), 8.0f));
    }

    // The marker is a little stronger than the bar, so it stands out while pulsing: a pulse of 0.7
    // gives 0.84. The cap keeps the factor from exceeding 1.
    g.setColour (colour.withMultipliedAlpha (std::min (1.0f, 1.2f * pulse)));
    g.fillRect (juce::Rectangle<float> (xv - 1.0f, 27.4f, 2.0f, 11.2f));

    g.setColour (colour.withMultipliedAlpha (pulse));
    g.setFont (theme->fontOfSize (14.0f));
    g.drawText (valueTextForRow (correlationRow), area, juce::Justification::centredRight);
}

// Measures the label in the 11-point size drawLabel uses, so the dot moves with the font and the
// text. The label starts at x = 4, so adding 22 to its width puts the dot 18 pixels after its end.
float LoudnessPanel::overDotX() const
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (theme->fontOfSize (11.0f), labelOf (tpMaxRow), 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth() + 22.0f;
}

void LoudnessPanel::drawOverDot (juce::Graphics& g, const RowLook& look)
{
    g.setColour (theme->colourAt (look.detail));
    g.fillEllipse (overDotX(), rowTop (tpMaxRow) + 7.0f, 8.0f, 8.0f);
}

// Belongs to the static layer, so it may depend only on what the layer's key holds; reference51 is
// one of its flags.
void LoudnessPanel::drawReferenceRow (juce::Graphics& g)
{
    const auto r = referenceSwitchBounds();

    drawLabel (g, referenceRow);

    // The same halfway line that handleRowClick tests, so the half that looks selected is the half
    // that a click selects.
    const auto middle = r.getX() + r.getWidth() / 2.0f;
    const juce::Rectangle<float> left (r.getX(), r.getY(), std::max (0.0f, r.getWidth() / 2.0f),
                                       r.getHeight());
    const juce::Rectangle<float> right (middle, r.getY(), std::max (0.0f, r.getRight() - middle),
                                        r.getHeight());

    g.setColour (theme->colourAt (0.18f));
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, std::max (0.0f, r.getWidth() - 1.0f),
                            std::max (0.0f, r.getHeight() - 1.0f), 3.0f, 1.0f);

    const auto drawSegment =
        [this, &g] (juce::Rectangle<float> segment, const juce::String& text, bool selected)
    {
        // The selected half is a filled block with its text in the background colour; it is inset
        // by one pixel to stay clear of the outline.
        if (selected)
        {
            g.setColour (theme->colourAt (0.85f));
            g.fillRoundedRectangle (segment.getX() + 1.0f, segment.getY() + 1.0f,
                                    std::max (0.0f, segment.getWidth() - 2.0f),
                                    std::max (0.0f, segment.getHeight() - 2.0f), 3.0f);
            g.setColour (theme->getBackgroundColour());
        }
        else
        {
            g.setColour (theme->colourAt (0.3f));
        }

        g.setFont (theme->fontOfSize (10.0f));
        g.drawText (text, segment.toNearestInt(), juce::Justification::centred);
    };

    drawSegment (left, EditorTexts::LoudnessPanel::referenceLive, !reference51);
    drawSegment (right, EditorTexts::LoudnessPanel::reference51, reference51);
}

// Reads its state from the look instead of the members, so what is drawn matches what the tick
// compared.
void LoudnessPanel::drawResetButton (juce::Graphics& g, const RowLook& look)
{
    const auto w = (float) getWidth();
    const auto t = rowTop (resetRow);
    // Margins of 3.3 above and below the 15.4 height fill the 22-pixel row, and the corner radius
    // of 7.7 is half the height, which makes the ends round.
    const juce::Rectangle<float> pill (w - 60.0f, t + 3.3f, 56.0f, 15.4f);
    // Exact comparison works here, since lookOfRow stores small whole numbers that a float holds
    // without rounding.
    const auto pressed = look.detail == 1.0f;
    const auto flashing = look.detail == 2.0f;
    const auto hovered = look.detail == 3.0f;

    if (pressed)
    {
        g.setColour (theme->colourAt (0.7f));
        g.fillRoundedRectangle (pill, 7.7f);
        g.setColour (theme->getBackgroundColour());
    }
    else
    {
        // Hovering brightens the outline alone, while a flash brightens both outline and text.
        g.setColour (theme->colourAt (flashing ? 0.85f : (hovered ? 0.7f : 0.3f)));
        g.drawRoundedRectangle (pill, 7.7f, 1.0f);
        g.setColour (theme->colourAt (flashing ? 0.85f : 0.3f));
    }

    g.setFont (theme->fontOfSize (11.0f));
    g.drawText (labelOf (resetRow),
                juce::Rectangle<int> (juce::roundToInt (w - 60.0f), juce::roundToInt (t + 3.3f), 56, 15),
                juce::Justification::centred);
}

// Has to paint the whole area, since the panel is opaque and nothing behind shows through. It may
// read only the size, the theme and the four flags that paint puts into the key; a readout used
// here would stay at its old value until the layer is next rebuilt.
void LoudnessPanel::paintStaticLayer (juce::Graphics& g)
{
    const auto w = (float) getWidth();

    // The metering region's background, which the panel stands on.
    g.fillAll (theme->getBackgroundColour());

    drawLabel (g, peakOutRow);

    if (hasLfe)
    {
        g.setColour (theme->colourAt (0.3f).withMultipliedAlpha (0.08f));
        g.fillRect (juce::Rectangle<float> (4.0f, 22.0f, w - 8.0f, 22.0f));
        drawLabel (g, lfePeakRow);
    }

    if (isStereo)
        drawCorrelationScale (g);

    // Falls in the 2-pixel gap above the row, at y = 45 in plain stereo, outside the rows' own
    // areas.
    drawRule (g, rowTop (grSlowRow) - 1.0f);

    paintComposureIcon (g, { 4.0f, rowTop (grSlowRow) + 5.5f, 16.0f, 11.0f }, *theme);
    // The icon occupies x from 4 to 20, so the labels of this group start at 27. GR MAX has no
    // icon but keeps the indent so that the three line up.
    drawLabel (g, grSlowRow, 27.0f);
    drawGainReductionFrame (g, grSlowRow);
    paintGripIcon (g, { 4.0f, rowTop (grFastRow) + 5.5f, 16.0f, 11.0f }, *theme);
    drawLabel (g, grFastRow, 27.0f);
    drawGainReductionFrame (g, grFastRow);
    drawLabel (g, grMaxRow, 27.0f);

    drawDashedRule (g, rowTop (trimRow) - 2.0f);
    // Starts at 52 to clear the knob, which covers x from 4 to 44 and reaches down into the row
    // below.
    drawLabel (g, trimRow, 52.0f);
    drawLabel (g, trimPeakRow, 52.0f);
    drawLabel (g, tpMaxRow);

    drawRule (g, rowTop (integratedRow) - 1.0f);
    drawLabel (g, integratedRow);

    if (reference51)
        drawLabel (g, tpOutRow);

    if (showReferenceRow && rowTop (referenceRow) >= 0.0f)
        drawReferenceRow (g);

    g.setColour (theme->colourAt (0.3f));
    g.setFont (theme->fontOfSize (11.0f));
    SymbolGlyphs::drawText (g, labelOf (matchRow), labelArea (matchRow).toNearestInt().toFloat(),
                            juce::Justification::centredLeft);

    for (const auto row : { shortTermRow, momentaryRow, lraRow, plrRow })
        drawLabel (g, row);

    drawDashedRule (g, rowTop (resetRow) - 2.0f);
}

void LoudnessPanel::paint (juce::Graphics& g)
{
    // One bit for each flag that alters the static layer: stereo alone gives 1, and an LFE row
    // with REF and the 5.1 choice gives 2 + 4 + 8 = 14. A new flag read by paintStaticLayer needs
    // its own bit, or the layer would not be rebuilt when it changes.
    const auto layout =
        (isStereo ? 1u : 0u) | (hasLfe ? 2u : 0u) | (showReferenceRow ? 4u : 0u) | (reference51 ? 8u : 0u);
    // Comes first because it fills the background; the values are then drawn over it, which also
    // wipes their previous digits.
    staticLayer.draw (g, *this, CachedLayer::keyOf (*theme, layout),
                      [this] (juce::Graphics& layer) { paintStaticLayer (layer); });

    // Read once, so that the rows painted together share the same moment of their pulses and
    // flashes.
    const auto now = clock();

    // Only the rows the repaint reaches are drawn: a tick repaints a few of them.
    const auto drawn = [this, &g] (int row) { return g.clipRegionIntersects (rowArea (row)); };

    if (drawn (peakOutRow))
        drawValue (g, peakOutRow, lookOfRow (peakOutRow, now));

    if (hasLfe && drawn (lfePeakRow))
        drawValue (g, lfePeakRow, lookOfRow (lfePeakRow, now));

    if (isStereo && drawn (correlationRow))
        drawCorrelation (g, lookOfRow (correlationRow, now));

    for (const auto row : { grSlowRow, grFastRow })
    {
        if (!drawn (row))
            continue;

        // One look serves both the number's colour and the bar's length.
        const auto look = lookOfRow (row, now);
        drawValue (g, row, look, 14.0f, 27.0f);
        drawGainReductionFill (g, row, look);
    }

    if (drawn (grMaxRow))
        drawValue (g, grMaxRow, lookOfRow (grMaxRow, now), 14.0f, 27.0f);

    // The TRIM row above is not drawn here, because its value is a child label and JUCE paints
    // children after their parent.
    if (drawn (trimPeakRow))
        drawValue (g, trimPeakRow, lookOfRow (trimPeakRow, now), 14.0f, 52.0f);

    if (drawn (tpMaxRow))
    {
        const auto look = lookOfRow (tpMaxRow, now);
        // The dot goes before the number, so the number stays on top if a narrow panel makes them
        // overlap.
        drawOverDot (g, look);
        drawValue (g, tpMaxRow, look);
    }

    // Drawn larger than the other values, at 18 instead of 14, within the same 22-pixel row.
    if (drawn (integratedRow))
        drawValue (g, integratedRow, lookOfRow (integratedRow, now), 18.0f);

    if (reference51 && drawn (tpOutRow))
        drawValue (g, tpOutRow, lookOfRow (tpOutRow, now));

    if (drawn (matchRow))
    {
        const auto look = lookOfRow (matchRow, now);
        g.setColour (theme->colourAt (look.level));
        g.setFont (theme->fontOfSize (14.0f));
        g.drawText (valueTextForRow (matchRow), labelArea (matchRow).toNearestInt().toFloat(),
                    juce::Justification::centredRight);
    }

    for (const auto row : { shortTermRow, momentaryRow, lraRow, plrRow })
        if (drawn (row))
            drawValue (g, row, lookOfRow (row, now));

    // The whole button is drawn here and not in the static layer, since its outline and text both
    // change with the mouse.
    if (drawn (resetRow))
        drawResetButton (g, lookOfRow (resetRow, now));
}

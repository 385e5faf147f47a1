// The drawing of LoudnessPanel: every row, the correlation meter, the gain-reduction bars,
// the over dot, the reference switch and the reset button, from the panel's members. The
// panel draws no background: the metering region behind it has filled it.

#include "editor/CaptionIcons.h"
#include "editor/EditorTexts.h"
#include "editor/LoudnessPanel.h"
#include "editor/ReadoutFormat.h"
#include "editor/SymbolGlyphs.h"

#include <cmath>

namespace
{
const juce::String& labelOf (int row)
{
    return EditorTexts::LoudnessPanel::rowLabel (row);
}
} // namespace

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

juce::Rectangle<float> LoudnessPanel::labelArea (int row, float x) const
{
    return { x, rowTop (row), (float) getWidth() - x - 4.0f, (float) rowHeight };
}

void LoudnessPanel::drawRow (juce::Graphics& g, int row, double now, float valueLevel, float valueSize,
                             double flashUntil, float labelX)
{
    const auto x = labelX >= 0.0f ? labelX : 4.0f;
    const auto area = labelArea (row, x).toNearestInt();

    g.setColour (theme->colourAt (0.3f));
    g.setFont (theme->fontOfSize (11.0f));
    g.drawText (labelOf (row), area, juce::Justification::centredLeft);

    g.setColour (theme->colourAt (flashUntil > now ? 0.85f : valueLevel));
    g.setFont (theme->fontOfSize (valueSize));
    g.drawText (valueTextForRow (row), area, juce::Justification::centredRight);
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
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, line, dashes, 2);
    g.setColour (theme->colourAt (0.3f));
    g.fillPath (dashed);
}

void LoudnessPanel::drawGainReductionBar (juce::Graphics& g, int row, float valueDb)
{
    const auto t = rowTop (row);
    const auto x = (float) getWidth() - 122.0f;

    g.setColour (theme->colourAt (0.3f));
    g.drawRect (juce::Rectangle<float> (x, t + 7.0f, 60.0f, 8.0f), 1.0f);

    // Full at 6 dB of reduction or more.
    const auto length = juce::jlimit (0.0f, 6.0f, -valueDb) / 6.0f * 60.0f;
    g.setColour (theme->colourAt (0.7f));
    g.fillRect (juce::Rectangle<float> (x, t + 7.0f, length, 8.0f));
}

void LoudnessPanel::drawCorrelationRow (juce::Graphics& g, double now)
{
    const auto w = (float) getWidth();
    const auto area = juce::Rectangle<float> (4.0f, 22.0f, w - 8.0f, 22.0f);

    g.setColour (theme->colourAt (0.3f));
    g.setFont (theme->fontOfSize (11.0f));
    g.drawText (labelOf (correlationRow), area, juce::Justification::centredLeft);

    // Low correlation pulses once a second, negative twice a second and brighter.
    const auto seconds = now / 1000.0;
    auto colour = theme->colourAt (0.7f);
    auto pulse = 1.0f;

    if (correlationState == 1)
    {
        pulse = 0.8f + 0.2f * (float) std::sin (juce::MathConstants<double>::twoPi * seconds);
    }
    else if (correlationState == 2)
    {
        colour = theme->colourAt (0.85f);
        pulse = 0.7f + 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::twoPi * seconds);
    }

    const auto xc = (w - 8.0f) * 0.5f + 4.0f;
    g.setColour (theme->colourAt (0.3f).withMultipliedAlpha (0.5f));
    g.fillRect (juce::Rectangle<float> (xc - 35.0f, 32.5f, 70.0f, 1.0f));
    g.setColour (theme->colourAt (0.3f));
    g.fillRect (juce::Rectangle<float> (xc - 35.5f, 31.0f, 1.0f, 4.0f));
    g.fillRect (juce::Rectangle<float> (xc - 0.5f, 30.0f, 1.0f, 6.0f));
    g.fillRect (juce::Rectangle<float> (xc + 34.5f, 31.0f, 1.0f, 4.0f));

    const auto xv = xc + 35.0f * juce::jlimit (-1.0f, 1.0f, correlationReadout);

    if (std::abs (xv - xc) > 0.5f)
    {
        g.setColour (colour.withMultipliedAlpha (pulse));
        g.fillRect (juce::Rectangle<float> (std::min (xv, xc), 29.0f, std::abs (xv - xc), 8.0f));
    }

    g.setColour (colour.withMultipliedAlpha (std::min (1.0f, 1.2f * pulse)));
    g.fillRect (juce::Rectangle<float> (xv - 1.0f, 27.4f, 2.0f, 11.2f));

    g.setColour (colour.withMultipliedAlpha (pulse));
    g.setFont (theme->fontOfSize (14.0f));
    g.drawText (valueTextForRow (correlationRow), area, juce::Justification::centredRight);
}

void LoudnessPanel::drawTruePeakRow (juce::Graphics& g, double now)
{
    const auto area = labelArea (tpMaxRow).toNearestInt();
    const auto labelFont = theme->fontOfSize (11.0f);
    const auto& label = labelOf (tpMaxRow);

    g.setColour (theme->colourAt (0.3f));
    g.setFont (labelFont);
    g.drawText (label, area, juce::Justification::centredLeft);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (labelFont, label, 0.0f, 0.0f);
    const auto labelWidth = glyphs.getBoundingBox (0, -1, true).getWidth();

    // Steady while there was no over; otherwise 1.5 blinks a second, lit for the first half.
    const auto lit = !noOver && std::fmod (now / 1000.0 * 1.5, 1.0) < 0.5;
    g.setColour (theme->colourAt (lit ? 0.85f : 0.3f));
    g.fillEllipse (labelWidth + 22.0f, rowTop (tpMaxRow) + 7.0f, 8.0f, 8.0f);

    g.setColour (theme->colourAt (tpMaxFlashUntil > now ? 0.85f : 0.7f));
    g.setFont (theme->fontOfSize (14.0f));
    g.drawText (valueTextForRow (tpMaxRow), area, juce::Justification::centredRight);
}

void LoudnessPanel::drawReferenceRow (juce::Graphics& g)
{
    const auto r = referenceSwitchBounds();

    g.setColour (theme->colourAt (0.3f));
    g.setFont (theme->fontOfSize (11.0f));
    g.drawText (labelOf (referenceRow), labelArea (referenceRow), juce::Justification::centredLeft);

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

void LoudnessPanel::drawMatchRow (juce::Graphics& g)
{
    const auto area = labelArea (matchRow).toNearestInt().toFloat();

    g.setColour (theme->colourAt (0.3f));
    g.setFont (theme->fontOfSize (11.0f));
    SymbolGlyphs::drawText (g, labelOf (matchRow), area, juce::Justification::centredLeft);

    g.setColour (theme->colourAt (0.7f));
    g.setFont (theme->fontOfSize (14.0f));
    g.drawText (valueTextForRow (matchRow), area, juce::Justification::centredRight);
}

void LoudnessPanel::drawResetButton (juce::Graphics& g, double now)
{
    const auto w = (float) getWidth();
    const auto t = rowTop (resetRow);
    const juce::Rectangle<float> pill (w - 60.0f, t + 3.3f, 56.0f, 15.4f);
    const auto flashing = resetFlashUntil > now;

    if (resetPressed)
    {
        g.setColour (theme->colourAt (0.7f));
        g.fillRoundedRectangle (pill, 7.7f);
        g.setColour (theme->getBackgroundColour());
    }
    else
    {
        g.setColour (theme->colourAt (flashing ? 0.85f : (resetHovered ? 0.7f : 0.3f)));
        g.drawRoundedRectangle (pill, 7.7f, 1.0f);
        g.setColour (theme->colourAt (flashing ? 0.85f : 0.3f));
    }

    g.setFont (theme->fontOfSize (11.0f));
    g.drawText (labelOf (resetRow),
                juce::Rectangle<int> (juce::roundToInt (w - 60.0f), juce::roundToInt (t + 3.3f), 56, 15),
                juce::Justification::centred);
}

void LoudnessPanel::paint (juce::Graphics& g)
{
    const auto now = clock();
    const auto w = (float) getWidth();

    drawRow (g, peakOutRow, now);

    if (hasLfe)
    {
        g.setColour (theme->colourAt (0.3f).withMultipliedAlpha (0.08f));
        g.fillRect (juce::Rectangle<float> (4.0f, 22.0f, w - 8.0f, 22.0f));
        drawRow (g, lfePeakRow, now, lfePeakReadout >= -3.0f ? 0.95f : 0.7f);
    }

    if (isStereo)
        drawCorrelationRow (g, now);

    drawRule (g, rowTop (grSlowRow) - 1.0f);

    paintComposureIcon (g, { 4.0f, rowTop (grSlowRow) + 5.5f, 16.0f, 11.0f }, *theme);
    drawRow (g, grSlowRow, now, 0.7f, 14.0f, 0.0, 27.0f);
    drawGainReductionBar (g, grSlowRow, grSlowReadout);
    paintGripIcon (g, { 4.0f, rowTop (grFastRow) + 5.5f, 16.0f, 11.0f }, *theme);
    drawRow (g, grFastRow, now, 0.7f, 14.0f, 0.0, 27.0f);
    drawGainReductionBar (g, grFastRow, grFastReadout);
    drawRow (g, grMaxRow, now, 0.7f, 14.0f, grMaxFlashUntil, 27.0f);

    drawDashedRule (g, rowTop (trimRow) - 2.0f);

    g.setColour (theme->colourAt (0.3f));
    g.setFont (theme->fontOfSize (11.0f));
    g.drawText (labelOf (trimRow), labelArea (trimRow, 52.0f).toNearestInt(),
                juce::Justification::centredLeft);

    const auto trimPeakArea = labelArea (trimPeakRow, 52.0f).toNearestInt();
    g.drawText (labelOf (trimPeakRow), trimPeakArea, juce::Justification::centredLeft);
    const auto fileAboveZero = std::isfinite (trimPeakReadout) && trimPeakReadout > 0.0f;
    g.setColour (theme->colourAt (trimPeakFlashUntil > now ? 0.85f : (fileAboveZero ? 0.95f : 0.7f)));
    g.setFont (theme->fontOfSize (14.0f));
    g.drawText (valueTextForRow (trimPeakRow), trimPeakArea, juce::Justification::centredRight);

    drawTruePeakRow (g, now);

    drawRule (g, rowTop (integratedRow) - 1.0f);
    drawRow (g, integratedRow, now, 0.85f, 18.0f, integratedFlashUntil);

    if (reference51)
        drawRow (g, tpOutRow, now);

    if (showReferenceRow && rowTop (referenceRow) >= 0.0f)
        drawReferenceRow (g);

    drawMatchRow (g);

    drawRow (g, shortTermRow, now);
    drawRow (g, momentaryRow, now);
    drawRow (g, lraRow, now, 0.7f, 14.0f, lraFlashUntil);
    drawRow (g, plrRow, now);

    drawDashedRule (g, rowTop (resetRow) - 2.0f);
    drawResetButton (g, now);
}

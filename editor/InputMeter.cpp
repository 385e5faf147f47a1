/*
 * Draws two level bars with peak-hold lines and readouts. On each timer tick the source fills the
 * level fields, lookOf() turns them into positions and flags, and repaintChanges() compares these
 * with the look kept from the previous tick. paint() works the looks out afresh from the same
 * fields, so a repaint from any cause shows the current values. The theme must outlive the meter,
 * whose destructor still calls it.
 */
#include "editor/InputMeter.h"

#include "editor/EditorTexts.h"
#include "editor/ReadoutFormat.h"

namespace
{
// Position of a level on the bar, 0 at -60 dB and 1 at 0 dB.
float barFraction (float db)
{
    // -15 dB gives 45 / 60 = 0.75. Levels outside the scale stay at its ends: -80 gives 0 and +6
    // gives 1.
    return juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f);
}
} // namespace

InputMeter::InputMeter (PhosphorTheme* themeToUse)
    : theme (themeToUse)
{
    // Its paint fills its whole bounds: the region behind it need not paint there too.
    setOpaque (true);
    theme->addListener (this);
    startTimer (timerIntervalMs);
}

InputMeter::~InputMeter()
{
    stopTimer();
    theme->removeListener (this);
}

void InputMeter::setLevels (float leftDb, float rightDb)
{
    levelDbLeft = leftDb;
    levelDbRight = rightDb;
}

void InputMeter::setPeakHolds (float leftDb, float rightDb)
{
    peakHoldDbLeft = leftDb;
    peakHoldDbRight = rightDb;
}

juce::String InputMeter::peakReadoutText (float peakHoldDb)
{
    // At one decimal everything from here down would round to -140.0 or lower, so it is shown as
    // the floor text.
    if (peakHoldDb <= -139.95f)
        return EditorTexts::InputMeter::floorReadout;

    return ReadoutFormat::withMinusSign (peakHoldDb, 1, false);
}

int InputMeter::channelAt (juce::Point<float> position) const
{
    if (position.y < 0.0f || position.y >= (float) getHeight())
        return -1;

    // The left column covers x 16 up to but not including 28, the right one 55 up to 67; the gap
    // between them belongs to neither.
    const auto inColumn = [&position] (int columnX)
    { return position.x >= (float) columnX && position.x < (float) (columnX + columnWidth); };

    if (inColumn (leftColumnX))
        return 0;

    return inColumn (rightColumnX) ? 1 : -1;
}

void InputMeter::mouseMove (const juce::MouseEvent& e)
{
    const auto channel = channelAt (e.position);

    if (channel == hoveredChannel)
        return;

    hoveredChannel = channel;
    setMouseCursor (channel >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void InputMeter::mouseEnter (const juce::MouseEvent&)
{
    if (onHoverText)
        onHoverText (EditorTexts::InputMeter::hover);
}

void InputMeter::mouseExit (const juce::MouseEvent&)
{
    if (onHoverText)
        onHoverText ({});

    if (hoveredChannel != -1)
    {
        hoveredChannel = -1;
        setMouseCursor (juce::MouseCursor::NormalCursor);
    }
}

void InputMeter::mouseDown (const juce::MouseEvent& e)
{
    const auto channel = channelAt (e.position);

    if (channel < 0)
        return;

    // The fields keep their values: the reset shows when the next tick brings them.
    resetFlashUntil[channel] = clock() + resetFlashMs;

    if (onResetInputPeak)
        onResetInputPeak (channel == 1);

    // paint() asks the clock itself, so the highlight need not wait for the next tick.
    repaint();
}

void InputMeter::timerCallback()
{
    if (source)
        source (*this);

    const auto now = clock();

    for (int channel = 0; channel < 2; ++channel)
    {
        // A flash ends here too: the first tick after its 100 ms finds the highlight changed and
        // repaints the readout.
        const auto look = lookOf (channel, now);
        repaintChanges (channel, shownLooks[channel], look);
        shownLooks[channel] = look;
    }
}

bool InputMeter::ChannelLook::operator== (const ChannelLook& other) const
{
    return fillTop == other.fillTop && holdTop == other.holdTop && readoutDb == other.readoutDb &&
           highlighted == other.highlighted;
}

InputMeter::ChannelLook InputMeter::lookOf (int channel, double now) const
{
    const auto levelDb = channel == 0 ? levelDbLeft : levelDbRight;
    const auto peakDb = channel == 0 ? peakHoldDbLeft : peakHoldDbRight;
    // The 30 pixels are 16 above the bar for the readout and 14 below for the label. A height of
    // 230 gives a bar from 16 to 216, where -15 dB starts the fill at 216 - 150 = 66.
    const auto barHeight = (float) (getHeight() - 30);
    const auto bottom = (float) barTop + barHeight;

    ChannelLook look;
    look.fillTop = bottom - barHeight * barFraction (levelDb);
    // The 2-pixel line is centred on its level: in a meter 230 high -6 dB lies at 36 and the line
    // starts at 35. Peaks at or below -60 dB get the negative value, which means no line.
    look.holdTop = peakDb > -60.0f ? bottom - barHeight * barFraction (peakDb) - 1.0f : -1.0f;
    look.readoutDb = peakDb;
    look.highlighted = resetFlashUntil[channel] > now;
    return look;
}

juce::Rectangle<int> InputMeter::readoutArea (int channel) const
{
    const auto x = channel == 0 ? leftColumnX : rightColumnX;
    return { x + 6 - 28, 0, 56, 16 };
}

void InputMeter::repaintChanges (int channel, const ChannelLook& shown, const ChannelLook& now)
{
    const auto x = (float) (channel == 0 ? leftColumnX : rightColumnX) + 1.0f;

    // A pixel of margin above and below holds the edges' anti-aliasing.
    const auto repaintStretch = [this, x] (float top, float bottom)
    {
        repaint (juce::Rectangle<float>::leftTopRightBottom (x, top - 1.0f, x + 10.0f, bottom + 1.0f)
                     .getSmallestIntegerContainer());
    };

    // Only the stretch between the old and the new top changes: a fill going from 66 to 56
    // repaints y 55 to 67, margin included.
    if (shown.fillTop != now.fillTop)
        repaintStretch (std::min (shown.fillTop, now.fillTop), std::max (shown.fillTop, now.fillTop));

    // The old place is repainted to remove the line there, the new one to draw it. A negative top
    // has no line to handle.
    if (shown.holdTop != now.holdTop)
        for (const auto top : { shown.holdTop, now.holdTop })
            if (top >= 0.0f)
                repaintStretch (top, top + 2.0f);

    if (shown.readoutDb != now.readoutDb || shown.highlighted != now.highlighted)
        repaint (readoutArea (channel));
}

void InputMeter::themeChanged()
{
    repaint();
}

void InputMeter::paint (juce::Graphics& g)
{
    // Has to come first: it fills the background, as setOpaque (true) promises, and the bars go on
    // top.
    staticLayer.draw (g, *this, CachedLayer::keyOf (*theme),
                      [this] (juce::Graphics& layer) { paintStaticLayer (layer); });

    const auto now = clock();
    paintChannel (g, 0, lookOf (0, now));
    paintChannel (g, 1, lookOf (1, now));
}

void InputMeter::paintStaticLayer (juce::Graphics& g)
{
    const auto h = getHeight();
    g.fillAll (theme->getBackgroundColour());

    {
        juce::Graphics::ScopedSaveState saved (g);
        // The quarter turn makes the caption read upwards: its height becomes x 0 to 14, and its
        // length runs from y h - 14 up to 16, beside the bars.
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi)
                            .translated (0.0f, (float) (h - 14)));
        g.setColour (theme->colourAt (0.3f));
        g.setFont (theme->fontOfSize (11.0f));
        g.drawText (EditorTexts::InputMeter::title, juce::Rectangle<int> (0, 0, h - 30, 14),
                    juce::Justification::centred);
    }

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto x = channel == 0 ? leftColumnX : rightColumnX;

        g.setColour (theme->colourAt (0.18f));
        g.drawRect (juce::Rectangle<float> ((float) x, (float) barTop, (float) columnWidth, (float) (h - 30)),
                    1.0f);

        g.setColour (theme->colourAt (0.3f));
        g.setFont (theme->fontOfSize (10.0f));
        g.drawText (channel == 0 ? EditorTexts::InputMeter::leftLabel : EditorTexts::InputMeter::rightLabel,
                    juce::Rectangle<int> (x, h - 14 + 1, 12, 14), juce::Justification::centred);
    }
}

void InputMeter::paintChannel (juce::Graphics& g, int channel, const ChannelLook& look)
{
    const auto x = (float) (channel == 0 ? leftColumnX : rightColumnX);
    const auto bottom = (float) (barTop + getHeight() - 30);

    g.setColour (theme->colourAt (0.55f));
    // One pixel inside the frame on each side, the same 10 columns that repaintChanges() covers; a
    // change to one needs the other.
    g.fillRect (juce::Rectangle<float> (x + 1.0f, look.fillTop, 10.0f, bottom - look.fillTop));

    if (look.holdTop >= 0.0f)
    {
        g.setColour (theme->colourAt (0.85f));
        g.fillRect (juce::Rectangle<float> (x + 1.0f, look.holdTop, 10.0f, 2.0f));
    }

    g.setColour (theme->colourAt (look.highlighted ? 0.95f : 0.85f));
    g.setFont (theme->fontOfSize (10.0f));
    g.drawText (peakReadoutText (look.readoutDb), readoutArea (channel), juce::Justification::centred);
}

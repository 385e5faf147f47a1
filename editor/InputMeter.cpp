#include "editor/InputMeter.h"

#include "editor/EditorTexts.h"
#include "editor/ReadoutFormat.h"

namespace
{
// Position of a level on the bar, 0 at -60 dB and 1 at 0 dB.
float barFraction (float db)
{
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
    if (peakHoldDb <= -139.95f)
        return EditorTexts::InputMeter::floorReadout;

    return ReadoutFormat::withMinusSign (peakHoldDb, 1, false);
}

int InputMeter::channelAt (juce::Point<float> position) const
{
    if (position.y < 0.0f || position.y >= (float) getHeight())
        return -1;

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

    repaint();
}

void InputMeter::timerCallback()
{
    if (source)
        source (*this);

    repaint();
}

void InputMeter::themeChanged()
{
    repaint();
}

void InputMeter::paint (juce::Graphics& g)
{
    const auto h = getHeight();
    g.fillAll (theme->getBackgroundColour());

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi)
                            .translated (0.0f, (float) (h - 14)));
        g.setColour (theme->colourAt (0.3f));
        g.setFont (theme->fontOfSize (11.0f));
        g.drawText (EditorTexts::InputMeter::title, juce::Rectangle<int> (0, 0, h - 30, 14),
                    juce::Justification::centred);
    }

    const auto now = clock();
    paintChannel (g, 0, levelDbLeft, peakHoldDbLeft, now);
    paintChannel (g, 1, levelDbRight, peakHoldDbRight, now);
}

void InputMeter::paintChannel (juce::Graphics& g, int channel, float levelDb, float peakDb, double now)
{
    const auto h = getHeight();
    const auto x = channel == 0 ? leftColumnX : rightColumnX;
    const auto barHeight = (float) (h - 30);
    const auto top = (float) barTop;

    g.setColour (theme->colourAt (0.18f));
    g.drawRect (juce::Rectangle<float> ((float) x, top, (float) columnWidth, barHeight), 1.0f);

    const auto fill = barHeight * barFraction (levelDb);
    g.setColour (theme->colourAt (0.55f));
    g.fillRect (juce::Rectangle<float> ((float) x + 1.0f, top + barHeight - fill, 10.0f, fill));

    if (peakDb > -60.0f)
    {
        const auto peak = barHeight * barFraction (peakDb);
        g.setColour (theme->colourAt (0.85f));
        g.fillRect (juce::Rectangle<float> ((float) x + 1.0f, top + barHeight - peak - 1.0f, 10.0f, 2.0f));
    }

    g.setColour (theme->colourAt (resetFlashUntil[channel] > now ? 0.95f : 0.85f));
    g.setFont (theme->fontOfSize (10.0f));
    g.drawText (peakReadoutText (peakDb), juce::Rectangle<int> (x + 6 - 28, 0, 56, 16),
                juce::Justification::centred);

    g.setColour (theme->colourAt (0.3f));
    g.drawText (channel == 0 ? EditorTexts::InputMeter::leftLabel : EditorTexts::InputMeter::rightLabel,
                juce::Rectangle<int> (x, h - 14 + 1, 12, 14), juce::Justification::centred);
}

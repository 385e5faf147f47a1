#pragma once

#include "editor/CachedLayer.h"
#include "theme/PhosphorTheme.h"

#include <functional>

/** The input peak bars: left and right input level on a -60..0 dB scale, each with a
    peak-hold line and a numeric peak-hold readout above it. A click on a channel asks for
    that channel's peak hold to be reset.

    Nothing is pushed to the meter: every 33 ms its timer runs the data source, which fills
    the four level fields, then repaints what moved: a bar's changed stretch, its hold line,
    a readout whose text or colour changed; nothing when the values stand still. The
    background, caption, frames and labels are kept as a cached layer. Message thread only.
*/
class InputMeter : public juce::Component, public juce::Timer, public PhosphorTheme::Listener
{
public:
    explicit InputMeter (PhosphorTheme* theme);
    ~InputMeter() override;

    void setLevels (float leftDb, float rightDb);
    void setPeakHolds (float leftDb, float rightDb);

    /** The readout text of a peak hold: the floor as "−140.0", other negative values with
        the minus sign U+2212, no plus sign. */
    static juce::String peakReadoutText (float peakHoldDb);
    /** The channel zone at a position: -1 none, 0 left, 1 right. The zones take the full
        height, readout and label included. */
    int channelAt (juce::Point<float> position) const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void themeChanged() override;
    void timerCallback() override;

    /** What a channel shows, in the meter's pixels: where its fill starts, its hold line (or
        none), the peak hold its readout reads and whether the readout is highlighted. Plain
        numbers, so that a tick compares looks without allocating. */
    struct ChannelLook
    {
        float fillTop = 0.0f;
        /** Negative when there is no hold line. */
        float holdTop = -1.0f;
        float readoutDb = 0.0f;
        bool highlighted = false;

        bool operator== (const ChannelLook& other) const;
    };

    ChannelLook lookOf (int channel, double now) const;

    /** false = left, true = right. */
    std::function<void (bool)> onResetInputPeak;
    std::function<void (const juce::String&)> onHoverText;
    PhosphorTheme* theme;
    float levelDbLeft = -140.0f;
    float levelDbRight = -140.0f;
    float peakHoldDbLeft = -140.0f;
    float peakHoldDbRight = -140.0f;
    int hoveredChannel = -1;
    std::function<void (InputMeter&)> source;

    /** Until these times (ms) a clicked channel's readout is drawn in the highlight colour,
        acknowledging the click until the reset value arrives. */
    double resetFlashUntil[2] = { 0.0, 0.0 };
    /** Milliseconds; tests may install a clock of their own. */
    double (*clock)() = &juce::Time::getMillisecondCounterHiRes;

    static constexpr int timerIntervalMs = 33;
    static constexpr int barTop = 16;
    static constexpr int leftColumnX = 16;
    static constexpr int rightColumnX = 55;
    static constexpr int columnWidth = 12;
    static constexpr double resetFlashMs = 100.0;

private:
    void paintStaticLayer (juce::Graphics& g);
    void paintChannel (juce::Graphics& g, int channel, const ChannelLook& look);
    juce::Rectangle<int> readoutArea (int channel) const;
    /** Repaints whatever differs between what a channel showed and what it shows now. */
    void repaintChanges (int channel, const ChannelLook& shown, const ChannelLook& now);

    CachedLayer staticLayer;
    /** What each channel showed after the last repaint it was asked for. */
    ChannelLook shownLooks[2];

    JUCE_DECLARE_NON_COPYABLE (InputMeter)
};

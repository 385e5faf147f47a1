#pragma once

#include "editor/CachedLayer.h"
#include "editor/EditableValueLabel.h"
#include "editor/FineTuneSlider.h"
#include "editor/TrimKnobLookAndFeel.h"
#include "theme/PhosphorTheme.h"

#include <functional>
#include <limits>

/** The right-hand column of the metering region: one 22-pixel row per readout (output
    peak, LFE peak, correlation, the gain-reduction figures, TRIM with its peak, true peak
    with the over dot, integrated loudness, the 5.1 fold-down true peak and the reference
    switch beyond 5.1, the Match difference, short-term and momentary loudness, loudness
    range, peak-to-loudness ratio) and a "reset" button. Which rows exist depends on the
    layout.

    The panel measures nothing. Every 50 ms its timer runs the data source, which copies the
    figures into the readout members and tells it the layout, then the panel repaints the
    rows whose look changed (text, colour, bar, pulse, blink), and nothing else. Labels,
    rules, icons, frames and scales are kept as a cached layer.
    Clicks on resettable rows ask for a reset through onResetReadout; the reference switch
    asks through onMeterReferenceChanged. Message thread only.
*/
class LoudnessPanel : public juce::Component, public juce::Timer, public PhosphorTheme::Listener
{
public:
    /** What a click resets; passed to onResetReadout. */
    enum class ResetTarget : int
    {
        truePeak = 0,
        samplePeak = 1,
        lfePeak = 2,
        trimPeak = 3,
        grMax = 4,
        integrated = 5,
        loudnessRange = 6,
        foldDownTruePeak = 7,
        all = 8
    };

    /** Row indices, for placement, hit testing and hover help. */
    enum Row : int
    {
        peakOutRow = 0,
        correlationRow = 1,
        grSlowRow = 2,
        grFastRow = 3,
        grMaxRow = 4,
        trimRow = 5,
        trimPeakRow = 6,
        tpMaxRow = 7,
        integratedRow = 8,
        matchRow = 9,
        shortTermRow = 10,
        momentaryRow = 11,
        lraRow = 12,
        plrRow = 13,
        resetRow = 14,
        lfePeakRow = 15,
        tpOutRow = 16,
        referenceRow = 17
    };

    static constexpr int rowHeight = 22;
    static constexpr int numRows = 18;
    static constexpr int timerIntervalMs = 50;
    static constexpr double flashMs = 100.0;
    static constexpr double resetFlashMs = 150.0;

    explicit LoudnessPanel (PhosphorTheme* theme);
    ~LoudnessPanel() override;

    // Each setter stores one readout; the timer repaints.
    void setIntegrated (float value) { integratedReadout = value; }
    void setShortTerm (float value) { shortTermReadout = value; }
    void setMomentary (float value) { momentaryReadout = value; }
    void setLra (float value) { lraReadout = value; }
    void setMatchDelta (float value) { matchDeltaReadout = value; }
    void setPeakOut (float value) { peakOutReadout = value; }
    void setTpMax (float value) { tpMaxReadout = value; }
    void setPlr (float value) { plrReadout = value; }
    void setLfePeak (float value) { lfePeakReadout = value; }
    void setTrimPeak (float value) { trimPeakReadout = value; }
    void setGrSlow (float value) { grSlowReadout = value; }
    void setGrFast (float value) { grFastReadout = value; }
    void setGrMax (float value) { grMaxReadout = value; }
    void setNoOver (bool value) { noOver = value; }

    /** Stores the correlation and moves correlationState one hysteresis step. */
    void setCorrelation (float value);
    /** Relayouts and repaints only when something differs. */
    void setLayout (juce::String name, bool stereo, bool lfe);
    /** beyond51: the layout has channels beyond 5.1 (the REF row); the TP OUT row shows
        only when both are set. Relayouts and repaints only when something differs. */
    void setReferenceState (bool beyond51, bool reference51Requested);

    /** Top of a row in pixels, or -1 when the row is absent. */
    float rowTop (int row) const;
    /** The row under a vertical position, or -1. */
    int rowAt (float y) const;
    static juce::String hoverTextForRow (int row);
    /** The value text a row shows; empty for rows without one (TRIM shows its label child)
        and for a Match difference that is not available. */
    juce::String valueTextForRow (int row) const;
    static bool isClickableRow (int row);

    /** What a row shows beyond its cached label: the value it reads, the level of its colour
        and what else moves in it (a bar's length, the correlation's pulse and position, the
        over dot, the reset button's state). Plain numbers, so that a tick compares looks
        without allocating; the value text is made from the value when the row is drawn. */
    struct RowLook
    {
        float value = 0.0f;
        float level = 0.0f;
        float detail = 0.0f;
        float position = 0.0f;

        bool operator== (const RowLook& other) const;
        bool operator!= (const RowLook& other) const { return !(*this == other); }
    };

    RowLook lookOfRow (int row, double now) const;
    /** The readout a row shows, 0 for rows without one. */
    float valueOfRow (int row) const;
    /** The area a row draws in, or empty when it is absent. */
    juce::Rectangle<int> rowArea (int row) const;
    /** Empty unless the REF row is shown; its left half means LIVE, its right half 5.1. */
    juce::Rectangle<float> referenceSwitchBounds() const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged() override;
    void timerCallback() override;

    /** true = measure on the 5.1 fold-down, false = on the layout itself. */
    std::function<void (bool)> onMeterReferenceChanged;
    std::function<void (const juce::String&)> onHoverText;
    std::function<void (ResetTarget)> onResetReadout;
    PhosphorTheme* theme;
    float integratedReadout = -140.0f;
    float shortTermReadout = -140.0f;
    float momentaryReadout = -140.0f;
    float lraReadout = 0.0f;
    /** NaN when not available: no value is drawn. */
    float matchDeltaReadout = std::numeric_limits<float>::quiet_NaN();
    float peakOutReadout = -140.0f;
    float tpMaxReadout = -140.0f;
    float plrReadout = 0.0f;
    float correlationReadout = 1.0f;
    juce::String layoutName = "STEREO";
    bool isStereo = true;
    bool hasLfe = false;
    float lfePeakReadout = -140.0f;
    float tpOutReadout = -140.0f;
    bool showReferenceRow = false;
    bool reference51 = false;
    /** 0 normal, 1 low, 2 negative. */
    int correlationState = 0;
    TrimKnobLookAndFeel trimLookAndFeel{ *theme };
    /** The output TRIM knob, -6..+6 dB; the editor attaches it to the Trim parameter. */
    FineTuneSlider trimSlider;
    /** The TRIM value, editable on a click; the editor adds it to its Tab chain. */
    EditableValueLabel trimLabel;
    float trimPeakReadout = -140.0f;
    float grSlowReadout = 0.0f;
    float grFastReadout = 0.0f;
    float grMaxReadout = 0.0f;
    /** false while the true peak after Trim has gone above 0 dBFS since its reset: the
        TP MAX dot blinks. */
    bool noOver = true;
    std::function<void (LoudnessPanel&)> source;
    double tpMaxFlashUntil = 0.0;
    double trimPeakFlashUntil = 0.0;
    double grMaxFlashUntil = 0.0;
    double integratedFlashUntil = 0.0;
    double lraFlashUntil = 0.0;
    bool resetHovered = false;
    bool resetPressed = false;
    double resetFlashUntil = 0.0;
    int hoveredRow = -1;

    /** Milliseconds; tests may install a clock of their own. */
    double (*clock)() = &juce::Time::getMillisecondCounterHiRes;

private:
    void buildTrimControl();
    void applyTrimLabelTheme();
    void showTrimValue();
    void updateLayout();
    void handleRowClick (int row, juce::Point<int> position);

    // Drawing.
    void paintStaticLayer (juce::Graphics& g);
    void drawLabel (juce::Graphics& g, int row, float labelX = 4.0f);
    void drawValue (juce::Graphics& g, int row, const RowLook& look, float valueSize = 14.0f,
                    float labelX = 4.0f);
    void drawRule (juce::Graphics& g, float y);
    void drawDashedRule (juce::Graphics& g, float y);
    void drawGainReductionFrame (juce::Graphics& g, int row);
    void drawGainReductionFill (juce::Graphics& g, int row, const RowLook& look);
    void drawCorrelationScale (juce::Graphics& g);
    void drawCorrelation (juce::Graphics& g, const RowLook& look);
    float overDotX() const;
    void drawOverDot (juce::Graphics& g, const RowLook& look);
    void drawReferenceRow (juce::Graphics& g);
    void drawResetButton (juce::Graphics& g, const RowLook& look);
    juce::Rectangle<float> labelArea (int row, float x = 4.0f) const;
    /** Repaints the rows whose look differs from what they showed after the last tick. */
    void repaintChangedRows();

    CachedLayer staticLayer;
    RowLook shownRows[numRows];

    JUCE_DECLARE_NON_COPYABLE (LoudnessPanel)
};

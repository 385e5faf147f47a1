#pragma once

#include "editor/CachedLayer.h"
#include "shared/GainReductionSample.h"
#include "theme/PhosphorTheme.h"

#include <array>
#include <functional>
#include <vector>

/** The last six seconds of gain reduction as a scrolling history: the slow reduction as a
    filled trace hanging from the 0 dB line, with a tick wherever the fast stage reached
    deeper. The "−" and "+" buttons pick the range (4, 6, 8 or 12 dB); a click into the
    history pins a labelled marker of the deepest reduction at that moment, which scrolls
    with the history.

    Every 33 ms the timer pulls one sample from the data source and repaints the part of the
    plot whose picture the new sample moved: nothing while the history reads the same, as in
    silence. The background, captions, buttons and grid are kept as a cached layer. Message
    thread only.
*/
class GRStrip : public juce::Component, public juce::Timer, public PhosphorTheme::Listener
{
public:
    /** {current slow reduction, current minus the deepest fast reduction since the previous
        pull}, both dB and 0 or negative; the processor's own sample type. */
    using GRSample = GainReductionSample;

    struct Marker
    {
        /** History column clicked, from the oldest at the time of the click. */
        int column = 0;
        /** Timer ticks since the click. */
        int age = 0;
        float valueDb = 0.0f;
        int clickY = 0;
    };

    static constexpr int historySize = 180;
    static constexpr int maxMarkers = 16;
    static constexpr int timerIntervalMs = 33;
    /** Changed history columns are repainted in runs of this many. */
    static constexpr int columnsPerRun = 6;
    static constexpr std::array<int, 4> rangesDb{ -4, -6, -8, -12 };

    explicit GRStrip (PhosphorTheme* theme);
    ~GRStrip() override;

    /** Selects the range nearest to db; ties go to the smaller range. Does not report it. */
    void setRangeDb (int db);
    int getRangeDb() const { return rangesDb[(size_t) rangeIndex]; }
    /** The table index nearest to db, ties to the smaller range. */
    static int rangeIndexNearest (int db);

    // Plot geometry in the strip's own coordinates.
    float plotRight() const { return (float) getWidth() - 10.0f; }
    float plotBottom() const { return (float) getHeight() - 5.0f; }
    float columnX (int column) const;
    float valueY (float db) const;
    /** The history column under an integer x, or -1 outside the plot. */
    int columnAt (int x) const;
    juce::Rectangle<float> widerButtonBounds() const;
    juce::Rectangle<float> narrowerButtonBounds() const;
    /** 0 none, 1 the "−" button, 2 the "+" button. */
    int buttonAt (juce::Point<float> position) const;
    /** The sample in a history column, 0 = oldest. */
    const GRSample& sampleInColumn (int column) const;

    /** A shown marker's line and label box, placed below the labels before it that it
        would overlap. */
    struct MarkerLabel
    {
        float x = 0.0f;
        juce::String text;
        juce::Rectangle<float> box;
    };

    struct MarkerLabels
    {
        std::array<MarkerLabel, maxMarkers> items;
        size_t size = 0;
    };

    /** The labels of the markers inside the history, oldest first, in the font paint uses. */
    MarkerLabels layoutMarkerLabels() const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged() override;
    void timerCallback() override;

    /** Calls repaintArea with the areas of the plot whose picture differs between two
        histories, column by column (both oldest first): where the trace's edge or a tick
        moved, in a few rectangles along the plot; nothing when both draw the same. Inside the
        trace and below it the picture stays as it was. Markers take the whole plot. */
    void forEachChangedArea (const GRSample* before, const GRSample* after, bool withMarkers,
                             const std::function<void (juce::Rectangle<int>)>& repaintArea) const;

    std::function<void (const juce::String&)> onHoverText;
    /** The range (-4, -6, -8 or -12) after a button click. */
    std::function<void (int)> onGRRangeChanged;
    PhosphorTheme* theme;
    GRSample sampleHistory[historySize] = {};
    /** Written next; also the oldest sample. */
    int nextSampleIndex = 0;
    std::function<GRSample()> source;
    /** Oldest first. */
    std::vector<Marker> markers;
    int rangeIndex = 0;
    int hoveredButton = 0;

private:
    void paintStaticLayer (juce::Graphics& g);
    /** Where the static layer holds more than background: the captions and buttons above
        the plot, the grid labels left of it and the rows of each grid line. */
    juce::RectangleList<int> staticContentAreas() const;
    void paintGrid (juce::Graphics& g, float right);
    void paintHistory (juce::Graphics& g, float right);
    void paintMarkers (juce::Graphics& g, float bottom);
    void paintButton (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, int id,
                      bool enabled);
    void stepRange (int step);

    CachedLayer staticLayer;
    /** The dashed "now" line at the plot's right edge, made when the size changes. */
    juce::Path nowLine;

    JUCE_DECLARE_NON_COPYABLE (GRStrip)
};

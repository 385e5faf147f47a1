/*
 * Pulls one gain reduction sample per timer tick into a ring buffer and draws the buffer as a
 * scrolling trace with ticks and pinned markers. Each tick compares the columns before and after
 * the new sample and repaints the areas that differ, while range, hover and theme changes repaint
 * the whole strip. Painting lays the history, the dashed line at the right edge and the markers
 * over a cached layer of captions, buttons and grid. The same column and dB conversions serve
 * painting, hit testing and the search for changes, so a change to one of them reaches all three.
 */
#include "editor/GRStrip.h"

#include "editor/EditorTexts.h"
#include "editor/ReadoutFormat.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float plotLeft = 30.0f;
constexpr float plotTop = 25.0f;
// The 180 columns have 179 gaps between them; dividing by this index puts column 0 on the plot's
// left edge and the newest column on its right edge.
constexpr int lastColumn = GRStrip::historySize - 1;

// A vertical 1-pixel line as the rectangle it covers: the same picture as drawLine, without
// building a path and its edge table for every one of up to 196 lines a frame.
void fillVerticalLine (juce::Graphics& g, float x, float top, float bottom)
{
    // Centred on x as a stroked line would be; min and abs accept the two ends in either order.
    g.fillRect (juce::Rectangle<float> (x - 0.5f, std::min (top, bottom), 1.0f, std::abs (bottom - top)));
}

juce::Path dashedLine (juce::Line<float> line)
{
    static constexpr float dashes[] = { 3.0f, 5.0f };
    juce::Path path, dashed;
    path.startNewSubPath (line.getStart());
    path.lineTo (line.getEnd());
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, path, dashes, 2);
    return dashed;
}
} // namespace

GRStrip::GRStrip (PhosphorTheme* themeToUse)
    : theme (themeToUse)
{
    // Its paint fills its whole bounds: the region behind it need not paint there too.
    setOpaque (true);
    // Room for the full cap at once: mouseDown drops the oldest marker before adding one to a full
    // list, so the vector never has to grow.
    markers.reserve (maxMarkers);
    // The theme is not owned and must outlive the strip, since the destructor unregisters from it.
    theme->addListener (this);
    startTimer (timerIntervalMs);
}

GRStrip::~GRStrip()
{
    // The timer and the theme can both call back into this object, so both ties are cut before its
    // members go.
    stopTimer();
    theme->removeListener (this);
}

//==================================================================================================

int GRStrip::rangeIndexNearest (int db)
{
    auto best = 0;

    // The strict comparison keeps the earlier entry on a tie: -5 is one away from both -4 and -6
    // and picks -4.
    for (int i = 1; i < (int) rangesDb.size(); ++i)
        if (std::abs (db - rangesDb[(size_t) i]) < std::abs (db - rangesDb[(size_t) best]))
            best = i;

    return best;
}

void GRStrip::setRangeDb (int db)
{
    const auto index = rangeIndexNearest (db);

    // Compared after rounding to the table: with -6 selected, a request for -7 lands on -6 again
    // and costs no repaint.
    if (index == rangeIndex)
        return;

    rangeIndex = index;
    repaint();
}

float GRStrip::columnX (int column) const
{
    // In a strip 398 pixels wide the plot spans 30 to 388, so columns lie 358 / 179 = 2 pixels
    // apart and column 10 sits at x = 50.
    return (float) column * (plotRight() - plotLeft) / (float) lastColumn + plotLeft;
}

float GRStrip::valueY (float db) const
{
    const auto range = (float) std::abs (getRangeDb());
    // Reduction is negative, hence the sign flip. Values above 0 dB stay on the top line and those
    // deeper than the range on the bottom one. In a strip 105 pixels high with range -4, the plot
    // runs from 25 to 100 and -2 dB lands on 62.5.
    return juce::jlimit (0.0f, 1.0f, -db / range) * (plotBottom() - plotTop) + plotTop;
}

int GRStrip::columnAt (int x) const
{
    const auto right = plotRight();
    const auto plotWidth = right - plotLeft;

    // A strip too narrow for a plot has no columns to pick.
    if ((float) x < plotLeft || (float) x > right || plotWidth <= 0.0f)
        return -1;

    // The inverse of columnX, rounded to the nearest column: with columns 4 pixels apart, x = 51
    // is 5.25 columns in and picks column 5.
    const auto column = std::roundf (((float) x - plotLeft) / plotWidth * (float) lastColumn);
    return juce::jlimit (0, lastColumn, (int) column);
}

juce::Rectangle<float> GRStrip::widerButtonBounds() const
{
    // Both buttons are placed from the right edge, so the 36 pixels between them, where the range
    // number is drawn, stay the same at any width.
    return { (float) getWidth() - 124.0f, 5.5f, 14.0f, 14.0f };
}

juce::Rectangle<float> GRStrip::narrowerButtonBounds() const
{
    return { (float) getWidth() - 74.0f, 5.5f, 14.0f, 14.0f };
}

int GRStrip::buttonAt (juce::Point<float> position) const
{
    if (widerButtonBounds().contains (position))
        return 1;

    return narrowerButtonBounds().contains (position) ? 2 : 0;
}

const GRStrip::GRSample& GRStrip::sampleInColumn (int column) const
{
    // The slot written next holds the oldest sample, so counting starts there and wraps: with
    // nextSampleIndex at 178, column 0 reads slot 178 and column 3 reads slot 1.
    return sampleHistory[(nextSampleIndex + column) % historySize];
}

//==================================================================================================

void GRStrip::timerCallback()
{
    // Copied in column order, because one new sample shifts every older one a column to the left
    // and the comparison needs the picture as it was.
    std::array<GRSample, historySize> before;

    for (int i = 0; i < historySize; ++i)
        before[(size_t) i] = sampleInColumn (i);

    // Read before markers expire: the tick that removes the last marker must still repaint the
    // plot to erase it.
    const auto hadMarkers = !markers.empty();

    // Without a source a default sample goes in, the same value the history starts with, so the
    // strip keeps scrolling.
    sampleHistory[nextSampleIndex] = source ? source() : GRSample{};
    nextSampleIndex = (nextSampleIndex + 1) % historySize;

    // The clicked column stays fixed while age grows, so column - age follows the sample to the
    // left. A marker set on column 179 reaches column 0 after 179 ticks and is removed on the
    // next.
    for (auto& marker : markers)
        ++marker.age;

    markers.erase (std::remove_if (markers.begin(), markers.end(),
                                   [] (const Marker& m) { return m.column - m.age < 0; }),
                   markers.end());

    std::array<GRSample, historySize> after;

    for (int i = 0; i < historySize; ++i)
        after[(size_t) i] = sampleInColumn (i);

    forEachChangedArea (before.data(), after.data(), hadMarkers || !markers.empty(),
                        [this] (juce::Rectangle<int> area) { repaint (area); });
}

void GRStrip::forEachChangedArea (const GRSample* before, const GRSample* after, bool withMarkers,
                                  const std::function<void (juce::Rectangle<int>)>& repaintArea) const
{
    const auto right = plotRight();
    const auto bottom = plotBottom();
    // A margin of two pixels holds the edges' anti-aliasing.
    const auto repaintFloat = [&repaintArea] (juce::Rectangle<float> area)
    { repaintArea (area.expanded (2.0f).getSmallestIntegerContainer()); };

    // Marker lines cross the full height of the plot and their labels move along with them, so the
    // column search would gain nothing here.
    if (withMarkers)
    {
        repaintFloat (juce::Rectangle<float>::leftTopRightBottom (plotLeft, plotTop, right, bottom));
        return;
    }

    // This has to stay the same test as in paintHistory, or ticks would be drawn that are not
    // repainted when they move.
    const auto hasTick = [] (const GRSample& s) { return s.currentDb > s.deepestDb; };
    // The trace runs from the 0 dB line at the plot's left through every column's point
    // back to the 0 dB line at its right.
    const auto pointY = [this] (const GRSample* history, int column)
    { return column < 0 || column > lastColumn ? plotTop : valueY (history[column].currentDb); };
    // Columns -1 and 180 stand for the trace's end points on the 0 dB line, which spares the loop
    // special cases at both ends.
    const auto pointX = [this, right] (int column)
    { return column < 0 ? plotLeft : (column > lastColumn ? right : columnX (column)); };

    // Changed columns are gathered into runs of a few, each repainted as one rectangle: a
    // clip of a few rectangles paints faster than one of many small ones.
    juce::Rectangle<float> run, pending;

    for (int i = 0; i < historySize; ++i)
    {
        const auto& was = before[i];
        const auto& is = after[i];
        // Compared as heights rather than dB, so a change hidden by the clamp counts as none: at
        // range -4, going from -5 to -6 looks the same.
        const auto pointMoved = pointY (before, i) != pointY (after, i);
        // A tick starts at the trace's point, so it also changes when that point moves and its own
        // deep end does not.
        const auto tickMoved = hasTick (was) != hasTick (is) ||
                               (hasTick (is) && valueY (was.deepestDb) != valueY (is.deepestDb)) ||
                               (hasTick (is) && pointMoved);

        if (pointMoved)
        {
            // The two edges that meet at the point.
            auto top = plotTop, low = plotTop;

            // Both histories count: the old edges have to be cleared and the new ones drawn.
            for (const auto* history : { before, after })
                for (int k = i - 1; k <= i + 1; ++k)
                {
                    top = std::min (top, pointY (history, k));
                    low = std::max (low, pointY (history, k));
                }

            const auto edges =
                juce::Rectangle<float>::leftTopRightBottom (pointX (i - 1), top, pointX (i + 1), low);
            run = run.isEmpty() ? edges : run.getUnion (edges);
        }

        if (tickMoved)
        {
            // The limits start swapped so that the first tick found sets both; a tick present in
            // just one of the histories still counts.
            auto top = bottom, low = plotTop;

            for (const auto* s : { &was, &is })
                if (hasTick (*s))
                {
                    top = std::min (top, valueY (s->currentDb));
                    low = std::max (low, valueY (s->deepestDb));
                }

            const auto x = columnX (i);
            const auto tick = juce::Rectangle<float>::leftTopRightBottom (x - 0.5f, top, x + 0.5f, low);
            run = run.isEmpty() ? tick : run.getUnion (tick);
        }

        // Runs close after columns 5, 11 and so on. The test for the last column keeps the
        // remainder if columnsPerRun does not divide the history evenly.
        if ((i % columnsPerRun == columnsPerRun - 1 || i == lastColumn) && !run.isEmpty())
        {
            // Neighbouring runs of about the same height become one rectangle.
            const auto area = [] (juce::Rectangle<float> r) { return r.getWidth() * r.getHeight(); };

            // Two adjoining runs of 12 by 20 pixels merge, as their union covers no more than they
            // do. Runs of 12 by 20 and 12 by 100 stay apart: the union's 2400 exceeds 1.5 * 1440 =
            // 2160.
            if (pending.isEmpty())
                pending = run;
            else if (area (pending.getUnion (run)) <= 1.5f * (area (pending) + area (run)))
                pending = pending.getUnion (run);
            else
            {
                repaintFloat (pending);
                pending = run;
            }

            run = {};
        }
    }

    // The loop hands over a rectangle only when the next one does not fit it, so the last is still
    // waiting here.
    if (!pending.isEmpty())
        repaintFloat (pending);
}

void GRStrip::resized()
{
    // Only the shape is stored; paint picks the colour, so a theme change needs no rebuild.
    nowLine = dashedLine ({ plotRight(), plotTop, plotRight(), plotBottom() });
}

void GRStrip::themeChanged()
{
    repaint();
}

void GRStrip::stepRange (int step)
{
    // The caller must have checked that the step stays inside rangesDb, because getRangeDb indexes
    // the table directly. The index changes before the callback, so a listener that passes the
    // reported value back to setRangeDb finds nothing to do.
    rangeIndex += step;

    if (onGRRangeChanged)
        onGRRangeChanged (getRangeDb());

    repaint();
}

void GRStrip::mouseDown (const juce::MouseEvent& e)
{
    const auto button = buttonAt (e.position);

    if (button == 1)
    {
        if (rangeIndex < (int) rangesDb.size() - 1)
            stepRange (1);
        // Returns even when the range is at its end, so that a click on a dimmed button does not
        // pin a marker.
        return;
    }

    if (button == 2)
    {
        if (rangeIndex > 0)
            stepRange (-1);
        return;
    }

    const auto column = columnAt (e.getPosition().x);

    if (column < 0)
        return;

    // Markers are kept in click order, so the front is the oldest; a seventeenth pushes out the
    // first.
    if ((int) markers.size() >= maxMarkers)
        markers.erase (markers.begin());

    markers.push_back ({ column, 0, sampleInColumn (column).deepestDb, e.getPosition().y });
    repaint();
}

void GRStrip::mouseMove (const juce::MouseEvent& e)
{
    const auto button = buttonAt (e.position);

    // Repaints on a change of button alone, not on every mouse movement.
    if (button != hoveredButton)
    {
        hoveredButton = button;
        repaint();
    }
}

void GRStrip::mouseEnter (const juce::MouseEvent&)
{
    if (onHoverText)
        onHoverText (EditorTexts::GRStrip::hover);
}

void GRStrip::mouseExit (const juce::MouseEvent&)
{
    if (onHoverText)
        onHoverText ({});

    // The pointer can leave straight from a button, with no further move inside the strip to clear
    // the highlight.
    if (hoveredButton != 0)
    {
        hoveredButton = 0;
        repaint();
    }
}

//==================================================================================================

void GRStrip::paint (juce::Graphics& g)
{
    g.fillAll (theme->getBackgroundColour());
    const auto content = staticContentAreas();
    // The key carries the theme, range and hovered button, which paintStaticLayer reads besides
    // the size. Any other state that layer comes to depend on must join the key, or an outdated
    // picture could stay on screen.
    staticLayer.draw (
        g, *this, CachedLayer::keyOf (*theme, (juce::uint32) rangeIndex, (juce::uint32) hoveredButton),
        [this] (juce::Graphics& layer) { paintStaticLayer (layer); }, &content);

    // The trace's fill is translucent, so the grid drawn before it shows through; markers come
    // last and lie on top.
    paintHistory (g, plotRight());

    g.setColour (theme->colourAt (0.3f));
    g.fillPath (nowLine);

    paintMarkers (g, plotBottom());
}

juce::RectangleList<int> GRStrip::staticContentAreas() const
{
    juce::RectangleList<int> areas;
    areas.add ({ 0, 0, getWidth(), (int) plotTop });
    areas.add ({ 0, 0, (int) plotLeft, getHeight() });

    // Step and line count must match paintGrid, or a grid line would fall outside the areas listed
    // here.
    const auto n = std::abs (getRangeDb());
    const auto step = std::max (1, (n + 3) / 4);

    // A dashed line one pixel thick covers the rows around its y; a pixel more each side.
    for (int k = 0; k <= n / step; ++k)
        areas.add (juce::Rectangle<float>::leftTopRightBottom (plotLeft, valueY ((float) (-k * step)) - 2.0f,
                                                               plotRight() + 1.0f,
                                                               valueY ((float) (-k * step)) + 2.0f)
                       .getSmallestIntegerContainer());

    return areas;
}

void GRStrip::paintStaticLayer (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto right = plotRight();

    g.fillAll (theme->getBackgroundColour());

    g.setColour (theme->colourAt (0.3f));
    g.setFont (theme->fontOfSize (10.0f));
    g.drawText (EditorTexts::GRStrip::title, juce::Rectangle<float> (plotLeft, 0.0f, 200.0f, plotTop),
                juce::Justification::centredLeft);

    g.setFont (theme->fontOfSize (9.0f));
    g.drawText (EditorTexts::GRStrip::threeSecondsAgo,
                juce::Rectangle<float> ((right - plotLeft) * 0.5f + 20.0f, 0.0f, 30.0f, plotTop),
                juce::Justification::bottomRight);
    g.drawText (EditorTexts::GRStrip::now, juce::Rectangle<float> (right - 30.0f, 0.0f, 30.0f, plotTop),
                juce::Justification::bottomRight);

    const auto lastIndex = (int) rangesDb.size() - 1;
    // The ids 1 and 2 are those buttonAt returns, and the enabled tests mirror the limits in
    // mouseDown.
    paintButton (g, widerButtonBounds(), EditorTexts::GRStrip::widerRangeButton, 1, rangeIndex < lastIndex);
    paintButton (g, narrowerButtonBounds(), EditorTexts::GRStrip::narrowerRangeButton, 2, rangeIndex > 0);

    g.setColour (theme->colourAt (0.7f));
    g.setFont (theme->fontOfSize (10.0f));
    g.drawText (juce::String (getRangeDb()), juce::Rectangle<int> (juce::roundToInt (w - 106.0f), 6, 28, 14),
                juce::Justification::centred);

    paintGrid (g, right);
}

void GRStrip::paintButton (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, int id,
                           bool enabled)
{
    // A disabled button keeps this faint level even under the pointer.
    auto outline = 0.18f, lettering = 0.18f;

    if (enabled)
    {
        const auto hovered = hoveredButton == id;
        outline = hovered ? 0.7f : 0.18f;
        lettering = hovered ? 0.7f : 0.3f;
    }

    g.setColour (theme->colourAt (outline));
    g.drawRect (area, 1.0f);
    g.setColour (theme->colourAt (lettering));
    g.setFont (theme->fontOfSize (10.0f));
    g.drawText (text, area.toNearestInt(), juce::Justification::centred);
}

void GRStrip::paintGrid (juce::Graphics& g, float right)
{
    const auto n = std::abs (getRangeDb());
    // A quarter of the range, rounded up to whole dB: range 6 gives step 2 and lines at 0, -2, -4
    // and -6, while range 12 gives step 3 and five lines.
    const auto step = std::max (1, (n + 3) / 4);
    const auto lines = n / step + 1;

    for (int k = 0; k < lines; ++k)
    {
        const auto db = -k * step;
        const auto y = valueY ((float) db);

        g.setColour (theme->colourAt (db == 0 ? 0.3f : 0.18f));
        g.fillPath (dashedLine ({ plotLeft, y, right, y }));

        g.setColour (theme->colourAt (0.4f));
        g.setFont (theme->fontOfSize (9.0f));
        g.drawText (juce::String (db), juce::Rectangle<float> (0.0f, y - 6.0f, 27.0f, 12.0f),
                    juce::Justification::centredRight);
    }
}

void GRStrip::paintHistory (juce::Graphics& g, float right)
{
    struct Tick
    {
        float x, top, end;
    };
    // Ticks are gathered while the trace is built and drawn after its fill, which would otherwise
    // tint them.
    std::array<Tick, historySize> ticks;
    size_t numTicks = 0;

    juce::Path trace;
    // Each path element takes three floats: a start, 180 samples, the return to 0 dB and the close
    // make 183 elements.
    trace.preallocateSpace (3 * (historySize + 3));
    trace.startNewSubPath (plotLeft, plotTop);

    for (int i = 0; i < historySize; ++i)
    {
        const auto& sample = sampleInColumn (i);
        const auto x = columnX (i);
        const auto y = valueY (sample.currentDb);
        trace.lineTo (x, y);

        if (sample.currentDb > sample.deepestDb)
            ticks[numTicks++] = { x, y, valueY (sample.deepestDb) };
    }

    // Returning to the 0 dB line makes the closing edge run along the top, so the fill hangs from
    // it.
    trace.lineTo (right, plotTop);
    trace.closeSubPath();
    g.setColour (theme->colourAt (0.55f).withAlpha ((juce::uint8) 102));
    g.fillPath (trace);

    g.setColour (theme->colourAt (0.85f));

    for (size_t i = 0; i < numTicks; ++i)
        fillVerticalLine (g, ticks[i].x, ticks[i].top, ticks[i].end);
}

GRStrip::MarkerLabels GRStrip::layoutMarkerLabels() const
{
    const auto right = plotRight();
    const auto bottom = plotBottom();
    const auto font = theme->fontOfSize (10.0f);
    MarkerLabels labels;

    for (const auto& marker : markers)
    {
        const auto d = marker.column - marker.age;

        // The size test keeps the fixed array from being overrun, whatever the length of the
        // marker list.
        if (d < 0 || d > lastColumn || labels.size == labels.items.size())
            continue;

        auto& label = labels.items[labels.size];
        label.x = columnX (d);
        label.text = ReadoutFormat::fixed (marker.valueDb, 1) + EditorTexts::GRStrip::markerUnit;

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, label.text, 0.0f, 0.0f);
        // Must be measured in the font paintMarkers draws with; the extra ten pixels leave five on
        // each side of the text.
        const auto width = glyphs.getBoundingBox (0, -1, true).getWidth() + 10.0f;
        const auto height = font.getHeight() + 4.0f;

        auto labelX = label.x - width * 0.5f;
        // Centred on its line, then held inside the plot: a label 40 wide at x = 35 would start at
        // 15 and is moved to 30.
        labelX = labelX < plotLeft ? plotLeft : std::min (labelX, right - width);
        auto labelY = (float) marker.clickY + 6.0f;
        labelY = labelY < plotTop ? plotTop : std::min (labelY, bottom - height);
        juce::Rectangle<float> box (labelX, labelY, width, height);

        // Push the label below every label it overlaps; at the bottom it stays, overlapping.
        const auto maxPasses = labels.size + 4;
        // Clearing one label can push the box onto another already checked, so passes repeat until
        // one moves nothing, the bottom is reached or the pass limit ends the search.
        auto hitBottom = false;

        for (size_t pass = 0; pass < maxPasses && !hitBottom; ++pass)
        {
            auto moved = false;

            for (size_t i = 0; i < labels.size && !hitBottom; ++i)
            {
                const auto& placed = labels.items[i].box;

                if (!placed.intersects (box))
                    continue;

                // A label ending at y = 54 sends this one to 56. The box only moves down here, so
                // it cannot swing between two labels.
                box.setY (placed.getBottom() + 2.0f);
                moved = true;

                if (box.getBottom() > bottom)
                {
                    box.setY (bottom - height);
                    // Ends both loops; another pass would push the box down from the same labels
                    // again.
                    hitBottom = true;
                }
            }

            if (!moved)
                break;
        }

        label.box = box;
        // Counted only once its box is final, so the search above compares a label with earlier
        // ones and never with itself.
        ++labels.size;
    }

    return labels;
}

void GRStrip::paintMarkers (juce::Graphics& g, float bottom)
{
    const auto labels = layoutMarkerLabels();
    g.setFont (theme->fontOfSize (10.0f));

    // Where boxes overlap at the bottom, the newer marker is drawn over the older.
    for (size_t i = 0; i < labels.size; ++i)
    {
        const auto& label = labels.items[i];

        g.setColour (theme->colourAt (0.7f).withAlpha ((juce::uint8) 178));
        fillVerticalLine (g, label.x, plotTop, bottom);

        // Nearly opaque, so the trace and lines behind the box hardly disturb its text.
        g.setColour (theme->getBackgroundColour().withAlpha ((juce::uint8) 235));
        g.fillRoundedRectangle (label.box, 2.0f);
        g.setColour (theme->colourAt (0.7f));
        g.drawRoundedRectangle (label.box, 2.0f, 1.0f);
        g.setColour (theme->colourAt (0.85f));
        g.drawText (label.text, label.box.toNearestInt(), juce::Justification::centred);
    }
}

// What the meters' ticks ask the window to repaint, and whether those repaints keep the
// picture right: the editor records its dirty areas as a window's peer would, and a picture
// repainted only there is compared with one painted whole.

#include "tests/editor/MeterTestSupport.h"
#include "tests/editor/PluginEditorInspector.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/RepaintRecorder.h"

#include <gtest/gtest.h>

namespace
{
using MeterTestSupport::FakeClock;

/** An open editor whose meters tick by hand, with what they ask to repaint recorded. */
struct TickingEditor
{
    // The order matters: the width goes into the processor before the editor exists, the fake
    // clock goes into the meters before their first tick, and the recorder is emptied last. What
    // it holds afterwards was asked for by the test's own changes, not by opening the editor.
    explicit TickingEditor (const juce::AudioChannelSet& layout = juce::AudioChannelSet::stereo(),
                            int width = 780)
        : bench (layout)
    {
        bench.processor.setExtraValue ("vh_t48_wwidth", width);
        editor = bench.openEditor();
        inspector = std::make_unique<PluginEditorInspector> (*editor);
        inspector->inputMeter.clock = &FakeClock::now;
        inspector->loudnessPanel.clock = &FakeClock::now;
        // JUCE drops the repaint requests of an invisible component, so a hidden editor would
        // record nothing and the tests for few repaints would prove nothing.
        editor->setVisible (true);
        editor->setCachedComponentImage (recorder);
        steady();
        tickAll();
        recorder->clear();
    }

    // This body runs before the members are destroyed, so the recorder is deleted while the editor
    // is still whole. The raw recorder pointer must not be used after it.
    ~TickingEditor() { editor->setCachedComponentImage (nullptr); }

    // Meter values that stand still: a steady programme without reduction.
    void steady()
    {
        auto& p = bench.processor.audioReadoutsForDisplayTests();
        auto& m = bench.processor.meters.readoutsForDisplayTests();
        p.inputLevelDbLeft = -12.0f;
        p.inputLevelDbRight = -13.0f;
        m.inputPeakHoldDb[0] = -6.0f;
        m.inputPeakHoldDb[1] = -7.0f;
        p.slowReductionDisplayDb = 0.0f;
        p.fastReductionPeak = 0.0f;
        m.outputMomentary = -14.0f;
        m.outputShortTerm = -14.5f;
        m.outputIntegrated = -15.0f;
        m.samplePeakDb = -3.0f;
        m.correlation = 0.8f;
    }

    // The values a moving programme publishes at a step: levels, reduction with fast peaks,
    // loudness, low correlation (which pulses) and an over (whose dot blinks).
    void move (int step)
    {
        // Takes a step as 33 ms, the amount the tests add to the clock: step 30 is t = 0.99 s. As
        // wave stays between -1 and 1, the left level moves between -20 and -8 dB.
        const auto t = (float) step * 0.033f;
        const auto wave = std::sin (t * 2.0f);
        auto& p = bench.processor.audioReadoutsForDisplayTests();
        auto& m = bench.processor.meters.readoutsForDisplayTests();
        p.inputLevelDbLeft = -14.0f + 6.0f * wave;
        p.inputLevelDbRight = -15.0f + 6.0f * std::sin (t * 2.3f);
        m.inputPeakHoldDb[0] = -3.0f + wave;
        // The display value counts reduction as negative, from -3.5 to -0.5 dB, while grSlowDb
        // below holds the same amount as a positive number.
        p.slowReductionDisplayDb = -2.0f - 1.5f * wave;
        p.fastReductionPeak = step % 4 == 0 ? 2.5f : 0.0f;
        m.outputMomentary = -12.0f + 3.0f * wave;
        m.outputShortTerm = -13.0f + wave;
        m.correlation = 0.05f;
        m.truePeakDb = 0.5f;
        m.grSlowDb = 2.0f + 1.5f * wave;
        m.lfePeakDb = -4.0f + 2.0f * wave;
    }

    void tickAll()
    {
        inspector->inputMeter.timerCallback();
        inspector->grStrip.timerCallback();
        inspector->loudnessPanel.timerCallback();
    }

    template <typename Meter>
    juce::Rectangle<int> boundsOf (Meter& meter) const
    {
        return editor->getLocalArea (&meter, meter.getLocalBounds());
    }

    // Members are destroyed in reverse order: the inspector, which refers to the editor, goes
    // first, then the editor, then the bench with the processor the editor was opened on.
    EditorBench bench;
    std::unique_ptr<PluginEditor> editor;
    std::unique_ptr<PluginEditorInspector> inspector;
    RepaintRecorder* recorder = new RepaintRecorder(); // owned by the editor
};

// Starts from a cleared software image, so no pixel is left from an earlier picture and two
// results can be compared exactly. Painting the component directly goes past the recorder
// installed as its cached image.
juce::Image wholePicture (juce::Component& editor)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    editor.paintEntireComponent (g, true);
    return image;
}

} // namespace

// The clock moves on by 165 ms in all, so a meter that repainted merely because time had passed
// would fail. The steady correlation of 0.8 is far from the low value that pulses.
TEST (MeterRepaints, TicksWithValuesStandingStillRepaintNothing)
{
    TickingEditor open;

    for (int i = 0; i < 5; ++i)
    {
        FakeClock::ms() += 33.0;
        open.tickAll();
    }

    EXPECT_FALSE (open.recorder->everything);
    EXPECT_TRUE (open.recorder->areas.isEmpty()) << open.recorder->areas.getBounds().toString();
}

TEST (MeterRepaints, AChangedValueRepaintsOnlyWhereItIsShown)
{
    struct Case
    {
        const char* what;
        std::function<void (PluginProcessor&)> change;
        std::function<juce::Rectangle<int> (TickingEditor&)> shownIn;
    };

    const auto panelRow = [] (TickingEditor& open, int row)
    {
        auto& panel = open.inspector->loudnessPanel;
        return open.editor->getLocalArea (&panel, panel.rowArea (row)).expanded (1);
    };

    const Case cases[] = {
        { "left input level",
          [] (PluginProcessor& p) { p.audioReadoutsForDisplayTests().inputLevelDbLeft = -30.0f; },
          [] (TickingEditor& open)
          {
              auto& meter = open.inspector->inputMeter;
              return open.editor->getLocalArea (&meter, juce::Rectangle<int> (InputMeter::leftColumnX, 0,
                                                                              InputMeter::columnWidth,
                                                                              meter.getHeight()));
          } },
        { "right peak hold",
          [] (PluginProcessor& p) { p.meters.readoutsForDisplayTests().inputPeakHoldDb[1] = -2.0f; },
          [] (TickingEditor& open)
          {
              auto& meter = open.inspector->inputMeter;
              return open.editor->getLocalArea (
                  &meter, juce::Rectangle<int> (InputMeter::rightColumnX - 22, 0, 56, meter.getHeight()));
          } },
        { "momentary loudness",
          [] (PluginProcessor& p) { p.meters.readoutsForDisplayTests().outputMomentary = -9.0f; },
          [panelRow] (TickingEditor& open) { return panelRow (open, LoudnessPanel::momentaryRow); } },
        { "correlation", [] (PluginProcessor& p) { p.meters.readoutsForDisplayTests().correlation = 0.5f; },
          [panelRow] (TickingEditor& open) { return panelRow (open, LoudnessPanel::correlationRow); } },
        // A short dip of reduction: the new sample's column at the right of the plot, down
        // to its depth, and no lower.
        { "gain reduction",
          [] (PluginProcessor& p) { p.audioReadoutsForDisplayTests().slowReductionDisplayDb = -1.0f; },
          [] (TickingEditor& open)
          {
              auto& strip = open.inspector->grStrip;
              // The lower limit follows the strip's own scale: the y of -1 dB rounded up, plus
              // three pixels. A repaint of the plot's full height would reach below it and fail.
              const auto depth = (int) std::ceil (strip.valueY (-1.0f)) + 3;
              const auto left = (int) strip.columnX (GRStrip::historySize - 2) - 3;
              return open.editor->getLocalArea (
                  &strip, juce::Rectangle<int>::leftTopRightBottom (left, 22, strip.getWidth() - 7, depth));
          } },
    };

    for (const auto& c : cases)
    {
        TickingEditor open;
        c.change (open.bench.processor);
        // The clock is left alone, so only the changed value can cause the repaint.
        open.tickAll();

        // The smallest rectangle around all areas must fit, so two small repaints far apart fail
        // as well as one large one. An empty record fails separately: the new value would never
        // reach the screen.
        const auto repainted = open.recorder->areas.getBounds();
        const auto expected = c.shownIn (open);
        EXPECT_FALSE (open.recorder->everything) << c.what;
        EXPECT_FALSE (repainted.isEmpty()) << c.what;
        EXPECT_TRUE (expected.contains (repainted))
            << c.what << ": " << repainted.toString() << " outside " << expected.toString();
    }
}

// The picture is painted whole once and afterwards only where the recorder says. A change whose
// area was not asked for leaves old pixels behind, and the next comparison with a whole painting
// finds them.
TEST (MeterRepaints, RepaintingOnlyTheDirtyAreasKeepsThePictureRight)
{
    struct Case
    {
        const char* name;
        juce::AudioChannelSet layout;
        int width;
    };

    for (const auto& c : { Case{ "stereo 780", juce::AudioChannelSet::stereo(), 780 },
                           Case{ "5.1 1560", juce::AudioChannelSet::create5point1(), 1560 } })
    {
        TickingEditor open (c.layout, c.width);
        auto picture = wholePicture (*open.editor);
        auto& strip = open.inspector->grStrip;
        auto& panel = open.inspector->loudnessPanel;

        for (int step = 0; step < 90; ++step)
        {
            // The record covers one step only. That loses nothing, because every step paints its
            // areas into the picture before the next clear, whether or not it compares the
            // pictures.
            open.recorder->clear();
            FakeClock::ms() += 33.0;
            open.move (step);

            // Markers come and scroll away; a reset click flashes its readout.
            if (step == 10)
                for (const auto x : { 200.0f, 204.0f, 440.0f })
                    strip.mouseDown (MeterTestSupport::mouseAt (strip, x, 100.0f));

            if (step == 20)
                panel.mouseDown (
                    MeterTestSupport::mouseAt (panel, 100.0f, panel.rowTop (LoudnessPanel::tpMaxRow) + 5.0f));

            open.inspector->inputMeter.timerCallback();
            strip.timerCallback();

            // The panel's pulse and blink follow the clock: between its own ticks the screen
            // keeps what the last tick showed, so the pictures are compared after its ticks.
            const auto panelTicks = step % 3 != 2;

            // Steps 0, 1, 3 and 4 tick the panel and steps 2 and 5 do not, which leaves 60 of the
            // 90 steps to compare.
            if (panelTicks)
                panel.timerCallback();

            // A request for the whole editor would make the picture right by repainting everything
            // and so prove nothing about the areas.
            ASSERT_FALSE (open.recorder->everything) << c.name << " step " << step;
            open.recorder->paintAreas (picture, *open.editor);

            if (panelTicks)
            {
                ASSERT_EQ (ComponentRendering::countPixelsDiffering (picture, wholePicture (*open.editor)), 0)
                    << c.name << " step " << step;
            }
        }

        ComponentRendering::savePng (picture, juce::String ("meters-repainted-by-areas-") +
                                                  juce::String (c.name).replace (" ", "-"));
    }
}

TEST (MeterRepaints, TheCachedPicturesFollowTheThemeAndBrightness)
{
    TickingEditor open;
    auto& theme = open.inspector->theme;
    auto& strip = open.inspector->grStrip;
    // Pixels of the labels of the strip's grid, drawn in the theme's level 0.4.
    const auto gridLabelPixels = [&] (const juce::Image& image)
    {
        // Read at the time of the call, so an older picture is judged by the theme as it is now.
        // The counts of zero further down rely on this: the amber picture is searched for green,
        // the green one for the brighter colour.
        const auto colour = theme.colourAt (0.4f);
        return ComponentRendering::countPixels (
            image, [colour] (juce::Colour c) { return ComponentRendering::coloursClose (c, colour, 2); },
            { 0, 15, 28, strip.getHeight() - 15 });
    };

    const auto amber = ComponentRendering::render (strip);
    EXPECT_GT (gridLabelPixels (amber), 3);

    open.recorder->clear();
    theme.setThemeType (PhosphorThemeType::p1Green);
    EXPECT_TRUE (open.recorder->everything || !open.recorder->areas.isEmpty());

    const auto green = ComponentRendering::render (strip);
    ComponentRendering::savePng (green, "grstrip-cached-layer-after-green");
    EXPECT_EQ (ComponentRendering::pixelAt (green, 2, 2), theme.getBackgroundColour());
    EXPECT_GT (gridLabelPixels (green), 3);
    EXPECT_EQ (gridLabelPixels (amber), 0) << "the amber picture holds no green label";

    theme.setIntensityOffset (0.6f);
    const auto brighter = ComponentRendering::render (strip);
    EXPECT_GT (gridLabelPixels (brighter), 3);
    EXPECT_EQ (gridLabelPixels (green), 0) << "the brighter label has a colour of its own";
}

TEST (MeterRepaints, TheCachedLayersFollowEveryStateTheyDraw)
{
    // Each meter as it is after a change of its own, painted through the layer it kept from
    // before, against a meter built in that state: the same pixels.
    PhosphorTheme theme;
    // A fixed time, shared by the kept panel and the fresh ones, so anything that follows the
    // clock is drawn alike in both. The value stays set for tests that run later in the same
    // process.
    FakeClock::ms() = 2000000.0;
    const auto picture = [&theme] (juce::Component& meter)
    {
        return ComponentRendering::paint (meter.getWidth(), meter.getHeight(), theme.getBackgroundColour(),
                                          [&meter] (juce::Graphics& g)
                                          { meter.paintEntireComponent (g, true); });
    };

    struct StripState
    {
        int rangeDb;
        bool overWiderButton;
    };
    // Moves the mouse for a state without hover too: the kept strip may still be hovered from the
    // state before, and the move to (100, 100) takes it off the button.
    const auto shapeStrip = [] (GRStrip& strip, const StripState& state)
    {
        strip.setRangeDb (state.rangeDb);
        const auto at = state.overWiderButton ? strip.widerButtonBounds().getCentre()
                                              : juce::Point<float> (100.0f, 100.0f);
        strip.mouseMove (MeterTestSupport::mouseAt (strip, at.x, at.y));
    };

    GRStrip strip (&theme);
    strip.setSize (464, 379);
    strip.stopTimer();
    // Fills the kept layer before the first change; otherwise the first comparison would be
    // between two freshly drawn strips.
    picture (strip);

    // Hover alone changes from the first state to the second, the range alone from the second to
    // the third, and both at once in the last.
    for (const auto& state : { StripState{ -8, false }, StripState{ -8, true }, StripState{ -12, true },
                               StripState{ -4, false } })
    {
        shapeStrip (strip, state);
        GRStrip fresh (&theme);
        fresh.setSize (464, 379);
        fresh.stopTimer();
        shapeStrip (fresh, state);
        EXPECT_EQ (ComponentRendering::countPixelsDiffering (picture (strip), picture (fresh)), 0)
            << state.rangeDb << (state.overWiderButton ? " hovered" : "");
    }

    struct PanelState
    {
        bool stereo, lfe, beyond51, reference51;
    };
    const auto shapePanel = [] (LoudnessPanel& panel, const PanelState& state)
    {
        panel.setLayout (state.stereo ? "STEREO" : "5.1", state.stereo, state.lfe);
        panel.setReferenceState (state.beyond51, state.reference51);
    };

    LoudnessPanel panel (&theme);
    panel.setSize (200, 423);
    panel.stopTimer();
    panel.clock = &FakeClock::now;
    picture (panel);

    // From one state to the next, first only beyond51 changes, then only reference51, and the last
    // step changes all four flags and the label.
    for (const auto& state :
         { PanelState{ false, true, false, false }, PanelState{ false, true, true, false },
           PanelState{ false, true, true, true }, PanelState{ true, false, false, false } })
    {
        shapePanel (panel, state);
        LoudnessPanel fresh (&theme);
        fresh.setSize (200, 423);
        fresh.stopTimer();
        fresh.clock = &FakeClock::now;
        shapePanel (fresh, state);
        // On failure the four flags print as digits, 0111 for the third state.
        EXPECT_EQ (ComponentRendering::countPixelsDiffering (picture (panel), picture (fresh)), 0)
            << state.stereo << state.lfe << state.beyond51 << state.reference51;
    }
}

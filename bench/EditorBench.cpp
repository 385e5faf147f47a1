// What an open editor costs the message thread: one full paint of the whole window, and one
// second of meter ticks with moving values (the input meter and the gain-reduction strip 30
// times, the loudness panel 20 times, each pulling its data source and asking to repaint what
// changed), with the areas they asked for painted as the window's peer paints them: cleared,
// then the editor clipped to them, once per display frame. All into software images, as the
// host's window is drawn on Linux.

#include "bench/MovingMeterValues.h"
#include "tests/editor/PluginEditorInspector.h"
#include "tests/support/RepaintRecorder.h"

#include <benchmark/benchmark.h>

namespace
{
struct OpenEditor
{
    explicit OpenEditor (int width)
    {
        processor.setExtraValue ("vh_t48_wwidth", width);
        editor = std::make_unique<PluginEditor> (processor);
        inspector = std::make_unique<PluginEditorInspector> (*editor);
        image = juce::Image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true,
                             juce::SoftwareImageType());
        editor->setVisible (true);
        editor->setCachedComponentImage (recorder);

        for (int i = 0; i < GRStrip::historySize; ++i)
        {
            moveValues();
            inspector->grStrip.timerCallback();
        }

        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        recorder->clear();
    }

    ~OpenEditor() { editor->setCachedComponentImage (nullptr); }

    // What the audio thread would have published since the last tick.
    void moveValues()
    {
        const auto wave = MovingMeterValues::publish (processor, ++step);
        auto& m = processor.meters.readoutsForDisplayTests();
        m.truePeakDb = -1.0f;
        m.trimPeakDb = -1.2f;
        m.correlation = 0.4f + 0.5f * wave;
    }

    // A display frame: the peer paints what the ticks since the last frame asked for.
    void paintFrame()
    {
        for (const auto& area : recorder->areas)
            pixelsPainted += area.getWidth() * area.getHeight();

        recorder->paintAreas (image, *editor);
    }

    juce::TemporaryFile folders;
    PlatformFolders::ScopedRoot documents{ PlatformFolders::Root::documents,
                                           folders.getFile().getChildFile ("Documents") };
    PluginProcessor processor;
    std::unique_ptr<PluginEditor> editor;
    std::unique_ptr<PluginEditorInspector> inspector;
    RepaintRecorder* recorder = new RepaintRecorder(); // owned by the editor
    juce::Image image;
    int step = 0;
    juce::int64 pixelsPainted = 0;
};

void editorFullPaint (benchmark::State& state)
{
    OpenEditor open ((int) state.range (0));

    for (auto _ : state)
    {
        juce::Graphics g (open.image);
        open.editor->paintEntireComponent (g, true);
    }
}

void editorMeterSecond (benchmark::State& state)
{
    OpenEditor open ((int) state.range (0));
    auto& i = *open.inspector;

    for (auto _ : state)
    {
        // 33 ms ticks for the input meter and the strip, 50 ms for the panel, over 1 s, and
        // a display frame every 16 ms.
        for (int ms = 0; ms < 1000; ms += 1)
        {
            if (ms % 33 == 0)
            {
                open.moveValues();
                i.inputMeter.timerCallback();
                i.grStrip.timerCallback();
            }

            if (ms % 50 == 0)
                i.loudnessPanel.timerCallback();

            if (ms % 16 == 0)
                open.paintFrame();
        }
    }

    // How much of the window a second of ticks repaints, in pixels.
    state.counters["pixels"] = benchmark::Counter ((double) open.pixelsPainted / (double) state.iterations());
}
} // namespace

BENCHMARK (editorFullPaint)->Arg (780)->Arg (1560)->Unit (benchmark::kMillisecond);
BENCHMARK (editorMeterSecond)->Arg (780)->Arg (1560)->Unit (benchmark::kMillisecond);

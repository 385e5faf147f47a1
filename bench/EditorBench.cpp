// What an open editor costs the message thread: one full paint of the whole window, and one
// second of meter ticks with moving values (the input meter and the gain-reduction strip 30
// times, the loudness panel 20 times, each pulling its data source and repainting its own
// bounds, painted as the window's peer paints a dirty area: cleared, then the editor clipped
// to it). All into software images, as the host's window is drawn on Linux.

#include "tests/editor/PluginEditorInspector.h"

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

        for (int i = 0; i < GRStrip::historySize; ++i)
            tick (inspector->grStrip);
    }

    // What the audio thread would have published since the last tick.
    void moveValues()
    {
        const auto t = (float) ++step * 0.033f;
        const auto wave = std::sin (t * 2.0f);
        auto& m = processor.meters;
        processor.inputLevelDbLeft = -14.0f + 6.0f * wave;
        processor.inputLevelDbRight = -15.0f + 6.0f * std::sin (t * 2.3f);
        m.inputPeakHoldDb[0] = -3.0f + wave;
        m.inputPeakHoldDb[1] = -3.5f + wave;
        processor.slowReductionDisplayDb = -2.0f - 1.5f * wave;
        processor.fastReductionPeak = step % 4 == 0 ? 2.5f : 0.0f;
        m.outputMomentary = -12.0f + 3.0f * wave;
        m.outputShortTerm = -13.0f + wave;
        m.outputIntegrated = -14.0f;
        m.loudnessRangeLu = 5.5f;
        m.samplePeakDb = -1.2f + 0.1f * wave;
        m.truePeakDb = -1.0f;
        m.trimPeakDb = -1.2f;
        m.correlation = 0.4f + 0.5f * wave;
        m.grSlowDb = 2.0f + 1.5f * wave;
        m.grFastDb = 1.0f;
        m.grMaxDb = 6.0f;
    }

    // A timer tick of one meter and the paint of the area it marked dirty.
    template <typename Meter>
    void tick (Meter& meter)
    {
        meter.timerCallback();
        const auto area = editor->getLocalArea (&meter, meter.getLocalBounds());
        image.clear (area);
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        editor->paintEntireComponent (g, true);
    }

    juce::TemporaryFile folders;
    PlatformFolders::ScopedRoot documents{ PlatformFolders::Root::documents,
                                           folders.getFile().getChildFile ("Documents") };
    PluginProcessor processor;
    std::unique_ptr<PluginEditor> editor;
    std::unique_ptr<PluginEditorInspector> inspector;
    juce::Image image;
    int step = 0;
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
        // 33 ms ticks for the input meter and the strip, 50 ms for the panel, over 1 s.
        for (int ms = 0; ms < 1000; ms += 1)
        {
            if (ms % 33 == 0)
            {
                open.moveValues();
                open.tick (i.inputMeter);
                open.tick (i.grStrip);
            }

            if (ms % 50 == 0)
                open.tick (i.loudnessPanel);
        }
    }
}
} // namespace

BENCHMARK (editorFullPaint)->Arg (780)->Arg (1560)->Unit (benchmark::kMillisecond);
BENCHMARK (editorMeterSecond)->Arg (780)->Arg (1560)->Unit (benchmark::kMillisecond);

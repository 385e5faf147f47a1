// What one frame of each meter costs: the input meter and the gain-reduction strip paint 30
// times a second, the loudness panel 20 times. Painted at the design size into a software
// image, as the host's window would be at scale 1.

#include "editor/MeteringRegion.h"

#include <benchmark/benchmark.h>

namespace
{
template <typename Meter>
void paintFrames (benchmark::State& state, Meter& meter)
{
    juce::Image image (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true,
                       juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        meter.paint (g);
    }
}

struct Region
{
    Region()
    {
        region.setSize (760, 379);
        auto& strip = region.grStrip;
        strip.source = [n = 0]() mutable
        {
            ++n;
            return GRStrip::GRSample{ -2.0f - 0.5f * std::sin ((float) n * 0.05f),
                                      n % 3 == 0 ? -4.0f : -2.0f };
        };

        for (int i = 0; i < GRStrip::historySize; ++i)
            strip.timerCallback();

        // A full set of markers with overlapping labels.
        for (int i = 0; i < GRStrip::maxMarkers; ++i)
        {
            juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(),
                                { 200.0f + 4.0f * (float) i, 120.0f }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                &strip, &strip, juce::Time(), {}, juce::Time(), 1, false);
            strip.mouseDown (e);
        }

        region.inputMeter.setLevels (-14.0f, -16.0f);
        region.inputMeter.setPeakHolds (-2.3f, -3.1f);
        auto& panel = region.loudnessPanel;
        panel.setCorrelation (0.05f);
        panel.setNoOver (false);
        panel.setMatchDelta (-1.2f);
    }

    PhosphorTheme theme;
    MeteringRegion region{ &theme };
};

void inputMeterFrame (benchmark::State& state)
{
    Region r;
    paintFrames (state, r.region.inputMeter);
}

void grStripFrame (benchmark::State& state)
{
    Region r;
    paintFrames (state, r.region.grStrip);
}

void loudnessPanelFrame (benchmark::State& state)
{
    Region r;
    paintFrames (state, r.region.loudnessPanel);
}
} // namespace

BENCHMARK (inputMeterFrame)->Unit (benchmark::kMicrosecond);
BENCHMARK (grStripFrame)->Unit (benchmark::kMicrosecond);
BENCHMARK (loudnessPanelFrame)->Unit (benchmark::kMicrosecond);

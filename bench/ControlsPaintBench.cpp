// What the controls cost to draw: the whole controls row (a theme change, the window
// opening), one knob (a drag or host automation repaints only that knob), the utility row
// and the tooltip strip (every hover change). Painted with the children, into a software
// image at the design size and at twice it, as a 1560-wide window would.

#include "editor/ControlsRow.h"
#include "editor/PhosphorLookAndFeel.h"
#include "editor/TooltipStrip.h"
#include "editor/UtilityRow.h"
#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
struct Controls
{
    Controls()
    {
        parent.setLookAndFeel (&lookAndFeel);
        parent.addAndMakeVisible (controls);
        parent.addAndMakeVisible (utility);
        parent.addAndMakeVisible (strip);
        controls.setBounds (0, 0, 760, 84);
        utility.setBounds (0, 0, 760, 30);
        strip.setBounds (0, 0, 760, 22);
        controls.foresightKnob.setHostTempo (120.0);
    }

    ~Controls() { parent.setLookAndFeel (nullptr); }

    PluginProcessor processor;
    PhosphorTheme theme;
    PhosphorLookAndFeel lookAndFeel{ theme };
    juce::Component parent;
    ControlsRow controls{ theme, processor.valueTreeState };
    UtilityRow utility{ theme, processor.valueTreeState, processor.abSlots };
    TooltipStrip strip{ theme };
};

void paintFrames (benchmark::State& state, juce::Component& component)
{
    const auto scale = (float) state.range (0);
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale), true,
                       juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, false);
    }
}

void BM_ControlsRow (benchmark::State& state)
{
    Controls c;
    paintFrames (state, c.controls);
}

void BM_OneKnob (benchmark::State& state)
{
    Controls c;
    paintFrames (state, c.controls.composureKnob);
}

void BM_UtilityRow (benchmark::State& state)
{
    Controls c;
    c.utility.buttonB.triggerClick();
    paintFrames (state, c.utility);
}

void BM_TooltipStrip (benchmark::State& state)
{
    Controls c;
    paintFrames (state, c.strip);
}
} // namespace

BENCHMARK (BM_ControlsRow)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OneKnob)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_UtilityRow)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TooltipStrip)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

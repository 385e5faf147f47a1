// What the editor's paints pay per call: a theme colour, and one line of text drawn by the
// framework or through SymbolGlyphs (plain text, and text with a symbol drawn as a path).

#include "theme/PhosphorTheme.h"
#include "theme/SymbolGlyphs.h"

#include <benchmark/benchmark.h>

namespace
{
void colourAt (benchmark::State& state)
{
    PhosphorTheme theme;
    theme.setIntensityOffset (0.3f);
    float level = 0.0f;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (theme.colourAt (level));
        level = level > 1.0f ? 0.0f : level + 0.013f;
    }
}

void drawLine (benchmark::State& state)
{
    const auto variant = state.range (0); // 0 framework, 1 SymbolGlyphs plain, 2 SymbolGlyphs with a symbol
    PhosphorTheme theme;
    juce::Image image (juce::Image::ARGB, 200, 30, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (theme.colourAt (0.7f));
    g.setFont (theme.fontOfSize (11.0f));
    const juce::Rectangle<float> area (4.0f, 4.0f, 190.0f, 22.0f);
    const auto plain = juce::String ("LUFS-I -14.0");
    const auto withSymbol = juce::String::fromUTF8 ("MATCH \xe2\x96\xb3");

    for (auto _ : state)
    {
        if (variant == 0)
            g.drawText (plain, area, juce::Justification::centredLeft, false);
        else
            SymbolGlyphs::drawText (g, variant == 1 ? plain : withSymbol, area,
                                    juce::Justification::centredLeft);
    }
}
} // namespace

BENCHMARK (colourAt);
BENCHMARK (drawLine)->Arg (0)->Arg (1)->Arg (2);

/*
 * Draws two small pictures as filled shapes whose corners are given in grid cells, so that they
 * stretch with the area they are given.
 */
#include "editor/CaptionIcons.h"

namespace
{
struct IconGrid
{
    // A cell need not be square: an area of 32 x 11 gives u = 2 and v = 1, so cell corner (8, 10)
    // lies 16 right of and 10 below the origin.
    explicit IconGrid (juce::Rectangle<float> area)
        : origin (area.getPosition())
        , u (area.getWidth() / 16.0f)
        , v (area.getHeight() / 11.0f)
    {
    }

    juce::Point<float> at (float i, float j) const { return { origin.x + i * u, origin.y + j * v }; }

    juce::Rectangle<float> cells (float i0, float j0, float i1, float j1) const
    {
        return { at (i0, j0), at (i1, j1) };
    }

    juce::Point<float> origin;
    float u, v;
};

bool isGreen (const PhosphorTheme& theme)
{
    return theme.type == PhosphorThemeType::p1Green;
}
} // namespace

void paintComposureIcon (juce::Graphics& g, juce::Rectangle<float> area, PhosphorTheme& theme)
{
    const IconGrid grid (area);

    // Each control point lies on the line of the neighbouring curve's tangent, which keeps the
    // joins smooth: (2, 4), (3, 6) and (5, 10) are in one line.
    juce::Path bowl;
    bowl.startNewSubPath (grid.at (0, 0));
    bowl.lineTo (grid.at (0, 4));
    bowl.quadraticTo (grid.at (2, 4), grid.at (3, 6));
    bowl.quadraticTo (grid.at (5, 10), grid.at (8, 10));
    bowl.quadraticTo (grid.at (11, 10), grid.at (13, 6));
    bowl.quadraticTo (grid.at (14, 4), grid.at (16, 4));
    bowl.lineTo (grid.at (16, 0));
    bowl.closeSubPath();

    g.setColour (juce::Colour (isGreen (theme) ? 0xff2a9a2au : 0xffa87618u));
    g.fillPath (bowl);
}

void paintGripIcon (juce::Graphics& g, juce::Rectangle<float> area, PhosphorTheme& theme)
{
    const IconGrid grid (area);

    g.setColour (juce::Colour (isGreen (theme) ? 0xff8fe08fu : 0xffefc88du));
    g.fillRect (grid.cells (2, 0, 4, 8));
    g.fillRect (grid.cells (7, 0, 9, 10));
    g.fillRect (grid.cells (12, 0, 14, 6));
}

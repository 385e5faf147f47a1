#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Renders components to pictures the way a person would see them, for GUI tests.

    Everything goes through JUCE's software renderer into an ARGB image, offscreen: no
    window, no display. Save a picture with savePng and look at it; the files land under
    <build>/test-pngs (outside the repository), named by the caller.

        auto image = ComponentRendering::render (panel);        // children included
        ComponentRendering::savePng (image, "panel-amber");
        EXPECT_EQ (ComponentRendering::pixelAt (image, 10, 4), theme.colourAt (0.7f));
*/
namespace ComponentRendering
{
/** The component and its children at the given scale, on a transparent image unless the
    component paints its own background. */
juce::Image render (juce::Component& component, float scale = 1.0f);

/** An image of the given size after running the paint function on it; the background is
    filled with the colour first. */
juce::Image paint (int width, int height, juce::Colour background,
                   const std::function<void (juce::Graphics&)>& painter);

/** Writes the image as <build>/test-pngs/<name>.png and returns the file. */
juce::File savePng (const juce::Image& image, const juce::String& name);

/** The colour at a pixel, alpha included; transparent black outside the image. */
juce::Colour pixelAt (const juce::Image& image, int x, int y);

/** Pixels in the area (the whole image when empty) for which the test holds. */
int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& test,
                 juce::Rectangle<int> area = {});

/** Pixels in the area that differ from the colour by more than the tolerance in any
    channel. */
int countPixelsDifferentFrom (const juce::Image& image, juce::Colour colour, int tolerance = 0,
                              juce::Rectangle<int> area = {});

/** The pixels in which two pictures differ, within the area (all of them when it is empty);
    when their sizes differ, every pixel of the larger counts (at least one). */
int countPixelsDiffering (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area = {});

/** The smallest rectangle holding every pixel for which the test holds; empty if none. */
juce::Rectangle<int> boundsOfPixels (const juce::Image& image,
                                     const std::function<bool (juce::Colour)>& test);

/** True when every channel of the two colours differs by at most the tolerance. */
bool coloursClose (juce::Colour a, juce::Colour b, int tolerance);
} // namespace ComponentRendering

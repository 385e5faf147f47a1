#pragma once

#include "theme/PhosphorTheme.h"

#include <array>
#include <functional>

/** The part of a component's picture that changes only with its size, the theme or a few
    states of its own (background, frames, grids, dashed rules, scales, captions): painted
    once into an image on the very pixel grid the component lands on, then copied on every
    paint, so a meter tick pays for a copy instead of for paths and text.

    The image is painted at the physical pixel scale and at the fraction of a pixel where the
    component's origin falls, so the copy is a plain pixel blit and the picture stays as sharp
    as painting directly. Message thread only.
*/
class CachedLayer
{
public:
    /** What the picture depends on beyond the size and the pixel grid: the theme's look and
        up to three states of the owner. */
    using Key = std::array<juce::uint32, 8>;

    static Key keyOf (const PhosphorTheme& theme, juce::uint32 stateA = 0, juce::uint32 stateB = 0,
                      juce::uint32 stateC = 0);

    /** Copies the layer over the owner's local bounds, painting it anew through paintLayer
        (in the owner's coordinates) first when the key, the owner's size or the pixel grid
        differs from the last time. A copy costs as much as blending every pixel it covers:
        a layer that is mostly plain background names the areas that hold its content, and
        only those are copied, over a background the owner has filled itself. */
    void draw (juce::Graphics& g, const juce::Component& owner, const Key& key,
               const std::function<void (juce::Graphics&)>& paintLayer,
               const juce::RectangleList<int>* onlyWithin = nullptr);

    /** How many times the layer has been painted anew. */
    int getRepaintCount() const { return repaints; }

    /** Where the owner's origin falls on the device's pixel grid, as a fraction of a pixel in
        each direction: the device is the top-level component's, at the given pixel scale. */
    static juce::Point<float> subPixelOffsetOf (const juce::Component& owner, float pixelScale);

private:
    juce::Image image;
    Key shownKey{};
    juce::Rectangle<int> shownBounds;
    float shownScale = 0.0f;
    juce::Point<float> shownOffset;
    int repaints = 0;
};

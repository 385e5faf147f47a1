/*
 * Paints part of a component into an image and copies that image to the screen until something it
 * depends on changes. draw() compares the caller's key, the owner's bounds, the pixel scale and
 * the offset from subPixelOffsetOf() with those of the last painting, repaints on a difference and
 * then copies the wanted pieces. The image and the shown values describe one painting, so they
 * have to change together.
 */
#include "editor/CachedLayer.h"

#include <cmath>
#include <cstring>

CachedLayer::Key CachedLayer::keyOf (const PhosphorTheme& theme, juce::uint32 stateA, juce::uint32 stateB,
                                     juce::uint32 stateC)
{
    // The float enters the key by its bits, so even a tiny change of brightness counts as a
    // different picture.
    juce::uint32 offsetBits = 0;
    static_assert (sizeof (offsetBits) == sizeof (theme.intensityOffset));
    std::memcpy (&offsetBits, &theme.intensityOffset, sizeof (offsetBits));

    return { (juce::uint32) theme.type,
             offsetBits,
             theme.backgroundColour.getARGB(),
             theme.primaryColour.getARGB(),
             theme.brightColour.getARGB(),
             stateA,
             stateB,
             stateC };
}

juce::Point<float> CachedLayer::subPixelOffsetOf (const juce::Component& owner, float pixelScale)
{
    const auto* top = owner.getTopLevelComponent();
    const auto origin = top->getLocalPoint (&owner, juce::Point<float>());
    // The length of one owner unit in the top-level component is the scale between them. With
    // pixelScale 3 and a length of 1.5, a top-level unit is 2 pixels: an origin at 10.3 lands on
    // 20.6, a fraction of 0.6.
    const auto unit = top->getLocalPoint (&owner, juce::Point<float> (1.0f, 0.0f));
    const auto scaleInTop = origin.getDistanceFrom (unit);
    const auto topPixelScale = scaleInTop > 0.0f ? pixelScale / scaleInTop : 1.0f;
    const auto device = origin * topPixelScale;
    // floor, not truncation, keeps the fraction from 0 up to 1 for negative origins too: -0.25
    // gives 0.75.
    return { device.x - std::floor (device.x), device.y - std::floor (device.y) };
}

void CachedLayer::draw (juce::Graphics& g, const juce::Component& owner, const Key& key,
                        const std::function<void (juce::Graphics&)>& paintLayer,
                        const juce::RectangleList<int>* onlyWithin)
{
    const auto bounds = owner.getLocalBounds();

    if (bounds.isEmpty())
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto offset = subPixelOffsetOf (owner, scale);

    if (image.isNull() || key != shownKey || bounds != shownBounds || scale != shownScale ||
        offset != shownOffset)
    {
        // The offset shifts the picture right and down, so it needs room: 100 units at scale 1.5
        // with offset 0.6 take 151 pixels, not 150.
        const auto width = (int) std::ceil ((float) bounds.getWidth() * scale + offset.x);
        const auto height = (int) std::ceil ((float) bounds.getHeight() * scale + offset.y);

        // A reused image is cleared first, or the old picture would show through wherever the new
        // one is transparent.
        if (image.isNull() || image.getWidth() != width || image.getHeight() != height)
            image = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        else
            image.clear (image.getBounds());

        juce::Graphics layer (image);
        // Scaling comes before the shift because the offset is already in device pixels.
        layer.addTransform (juce::AffineTransform::scale (scale).translated (offset));
        paintLayer (layer);

        shownKey = key;
        shownBounds = bounds;
        shownScale = scale;
        shownOffset = offset;
        ++repaints;
    }

    // Only the pieces that the repaint reaches are copied, each as a piece of the image of
    // its own: under a clip of many small areas the renderer then clips small copies rather
    // than one the size of the owner.
    const auto clip = g.getClipBounds();
    // The image is drawn with the context's current opacity, which a translucent colour set
    // earlier would have lowered.
    g.setOpacity (1.0f);

    const auto copy = [&] (juce::Rectangle<int> area)
    {
        const auto pixels = (area.getIntersection (clip).toFloat() * scale)
                                .translated (offset.x, offset.y)
                                .getSmallestIntegerContainer()
                                .getIntersection (image.getBounds());

        if (pixels.isEmpty())
            return;

        // Back from the image's pixels to the owner's coordinates: on the device this is a
        // whole-pixel translation, which the renderer copies without resampling.
        g.drawImageTransformed (image.getClippedImage (pixels),
                                juce::AffineTransform::translation ((float) pixels.getX() - offset.x,
                                                                    (float) pixels.getY() - offset.y)
                                    .scaled (1.0f / scale));
    };

    if (onlyWithin == nullptr)
        copy (bounds);
    else
        for (const auto& area : *onlyWithin)
            copy (area);
}

/*
 * Draws components or paint callbacks into in-memory ARGB images and answers questions about their
 * pixels, so that a test can check a picture without a window. Images come from render or paint,
 * and the other functions only read them, savePng also writing a file. Nothing is kept between
 * calls. Area arguments pass through one clipping helper, so the loops stay inside the image.
 */
#include "tests/support/ComponentRendering.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ComponentRendering
{
namespace
{
    // Only an area that arrives empty means the whole image. One that lies wholly outside gives an
    // empty intersection, so the counts are 0 rather than a full scan.
    juce::Rectangle<int> clipToImage (const juce::Image& image, juce::Rectangle<int> area)
    {
        return area.isEmpty() ? image.getBounds() : area.getIntersection (image.getBounds());
    }
} // namespace

juce::Image render (juce::Component& component, float scale)
{
    // At least one pixel each way, so a component without a size still gives a valid image. A
    // width of 33 at scale 1.25 is 41.25 and becomes 41.
    const auto width = juce::jmax (1, juce::roundToInt ((float) component.getWidth() * scale));
    const auto height = juce::jmax (1, juce::roundToInt ((float) component.getHeight() * scale));

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // Set before painting, so the component draws in its own unscaled coordinates and fills the
    // larger or smaller image.
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
    return image;
}

juce::Image paint (int width, int height, juce::Colour background,
                   const std::function<void (juce::Graphics&)>& painter)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    painter (g);
    return image;
}

juce::File savePng (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (T48_TEST_PNG_DIR);
    folder.createDirectory();

    auto file = folder.getChildFile (name + ".png");
    // A FileOutputStream on an existing file starts at its end, so a picture left by an earlier
    // run has to go first.
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    // Marks the running test as failed without stopping it; the file is returned even then.
    if (!stream.openedOk() || !png.writeImageToStream (image, stream))
        ADD_FAILURE_AT (__FILE__, __LINE__);

    return file;
}

juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    if (!image.getBounds().contains (x, y))
        return juce::Colour (0x00000000);

    return image.getPixelAt (x, y);
}

int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& test,
                 juce::Rectangle<int> area)
{
    const auto region = clipToImage (image, area);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int count = 0;

    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (test (pixels.getPixelColour (x, y)))
                ++count;

    return count;
}

int countPixelsDifferentFrom (const juce::Image& image, juce::Colour colour, int tolerance,
                              juce::Rectangle<int> area)
{
    return countPixels (
        image, [colour, tolerance] (juce::Colour c) { return !coloursClose (c, colour, tolerance); }, area);
}

int countPixelsDiffering (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    // A 10 by 10 image against a 20 by 5 one gives 100, whatever the area. The 1 keeps the result
    // above zero.
    if (a.getBounds() != b.getBounds())
        return std::max ({ 1, a.getWidth() * a.getHeight(), b.getWidth() * b.getHeight() });

    const auto region = clipToImage (a, area);

    if (region.isEmpty())
        return 0;

    const juce::Image::BitmapData pixelsA (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixelsB (b, juce::Image::BitmapData::readOnly);
    int count = 0;

    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            count += pixelsA.getPixelColour (x, y) != pixelsB.getPixelColour (x, y) ? 1 : 0;

    return count;
}

juce::Rectangle<int> boundsOfPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& test)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    juce::Rectangle<int> bounds;
    bool found = false;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (test (pixels.getPixelColour (x, y)))
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                // Hits at (3, 1) and (5, 4) give x 3, y 1, width 3, height 4.
                bounds = found ? bounds.getUnion (pixel) : pixel;
                found = true;
            }

    return bounds;
}

bool coloursClose (juce::Colour a, juce::Colour b, int tolerance)
{
    // The limit is inclusive and holds per channel, alpha too: 200 against 203 passes with
    // tolerance 3, not with 2.
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance &&
           std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance &&
           std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance &&
           std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance;
}
} // namespace ComponentRendering

/*
 * Checks text drawing in which certain symbols are handled by SymbolGlyphs and the remaining
 * characters by the theme's font. Most tests paint into small images and look at the ink: that
 * each symbol appears where a letter would, that text without symbols matches JUCE's own drawing,
 * and that fitted text stays inside its area. Measured widths are compared with the font's width
 * for the letters plus one advance per symbol. The last test also puts a time limit on a very long
 * text.
 */
#include "theme/SymbolGlyphs.h"
#include "tests/support/ComponentRendering.h"
#include "theme/PhosphorTheme.h"

#include <gtest/gtest.h>

namespace
{
// In order: rightwards arrow, white up-pointing triangle, Greek small tau, black star, white star,
// heavy check mark and heavy ballot X.
const juce::juce_wchar symbols[] = { 0x2192, 0x25b3, 0x03c4, 0x2605, 0x2606, 0x2714, 0x2718 };

juce::String themeName (PhosphorThemeType type)
{
    return type == PhosphorThemeType::p3Amber ? "amber" : "green";
}

// Counts pixels that differ from the background by more than a tolerance of 24, so faint
// antialiased edges are left out. The bounds in the test below use the same 24, so both agree on
// what counts as ink.
int inkPixels (const juce::Image& image, juce::Colour background)
{
    return ComponentRendering::countPixelsDifferentFrom (image, background, 24);
}
} // namespace

TEST (SymbolGlyphs, EverySymbolDrawsInkInBothLooksWhereALetterWouldStand)
{
    for (const auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        PhosphorTheme theme;
        theme.setThemeType (type);
        const auto font = theme.fontOfSize (14.0f);
        const auto background = theme.getBackgroundColour();
        const auto ink = theme.colourAt (0.85f);

        // Collects the symbols for the strip painted after the loop.
        juce::String all;
        for (const auto symbol : symbols)
        {
            const juce::String text = juce::String::charToString (symbol);
            all << text;
            ASSERT_TRUE (SymbolGlyphs::isPathSymbol (symbol));

            const auto image =
                ComponentRendering::paint (40, 30, background,
                                           [&] (juce::Graphics& g)
                                           {
                                               g.setColour (ink);
                                               g.setFont (font);
                                               SymbolGlyphs::drawText (g, text, { 0.0f, 0.0f, 40.0f, 30.0f },
                                                                       juce::Justification::centred);
                                           });

            const auto pixels = inkPixels (image, background);
            // More than 15 pixels rules out an empty picture or a stray dot, but does not check
            // the shape.
            EXPECT_GT (pixels, 15) << themeName (type) << " U+" << juce::String::toHexString ((int) symbol);

            // The symbol stands where a capital letter would: inside the line, centred.
            const auto bounds = ComponentRendering::boundsOfPixels (
                image,
                [&] (juce::Colour c) { return !ComponentRendering::coloursClose (c, background, 24); });
            // The image is 40 by 30, so its centre is at 20, 15. Vertically the limit is wider, 5
            // instead of 3, since centring a line of text does not centre the ink of each symbol
            // in it.
            EXPECT_NEAR (bounds.getCentreX(), 20, 3) << themeName (type);
            EXPECT_NEAR (bounds.getCentreY(), 15, 5) << themeName (type);
        }

        // Nothing is asserted on this picture; it is saved for a person to look at, with a letter
        // at each end to compare sizes and baseline.
        const auto strip = ComponentRendering::paint (
            220, 30, background,
            [&] (juce::Graphics& g)
            {
                g.setColour (ink);
                g.setFont (font);
                SymbolGlyphs::drawText (g, "A" + all + "B", { 4.0f, 0.0f, 216.0f, 30.0f },
                                        juce::Justification::centredLeft);
            });
        ComponentRendering::savePng (strip, "symbols-" + themeName (type));
    }
}

TEST (SymbolGlyphs, TextWithoutSymbolsDrawsExactlyLikeTheFramework)
{
    PhosphorTheme theme;
    theme.setThemeType (PhosphorThemeType::p1Green);
    const auto font = theme.fontOfSize (13.0f);
    const juce::Rectangle<float> area (3.0f, 2.0f, 150.0f, 26.0f);

    for (const juce::Justification justification :
         { juce::Justification::centred, juce::Justification::centredLeft, juce::Justification::centredRight,
           juce::Justification::topLeft })
    {
        // Both pictures share the colour, font, area and background, so a difference can only come
        // from the drawing call chosen by the flag.
        const auto draw = [&] (bool ours)
        {
            return ComponentRendering::paint (160, 30, juce::Colours::black,
                                              [&] (juce::Graphics& g)
                                              {
                                                  g.setColour (juce::Colours::white);
                                                  g.setFont (font);
                                                  if (ours)
                                                      SymbolGlyphs::drawText (g, "LUFS-I -14.0", area,
                                                                              justification);
                                                  else
                                                      g.drawText ("LUFS-I -14.0", area, justification, false);
                                              });
        };

        const auto expected = draw (false);
        const auto actual = draw (true);
        // Counts all differing pixels instead of stopping at the first, so a failure shows how far
        // apart the pictures are. A tolerance of 2 lets tiny rounding differences pass.
        int differing = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 160; ++x)
                if (!ComponentRendering::coloursClose (expected.getPixelAt (x, y), actual.getPixelAt (x, y),
                                                       2))
                    ++differing;

        EXPECT_EQ (differing, 0) << "justification " << justification.getFlags();
    }
}

TEST (SymbolGlyphs, WidthCountsEachSymbolOnceAndFittedTextSqueezesToTheArea)
{
    PhosphorTheme theme;
    const auto font = theme.fontOfSize (12.0f);
    // The literal is split because a hex escape takes in every hex digit that follows it, and B is
    // one: written together, the last byte would be read as 92B.
    const auto arrow = juce::String::fromUTF8 ("A\xe2\x86\x92"
                                               "B");

    EXPECT_FLOAT_EQ (SymbolGlyphs::getStringWidth (arrow, font),
                     font.getStringWidthFloat ("AB") + SymbolGlyphs::getSymbolAdvance (font));
    EXPECT_TRUE (SymbolGlyphs::containsPathSymbol (arrow));
    // The almost-equal sign lies beyond ASCII but is not a path symbol, so it is left to the font.
    EXPECT_FALSE (SymbolGlyphs::containsPathSymbol (juce::String::fromUTF8 ("\xe2\x89\x88 MATCH")));

    const auto text = juce::String::fromUTF8 ("MATCH \xe2\x96\xb3");
    const auto natural = SymbolGlyphs::getStringWidth (text, font);
    // Gives the text 80% of its natural width, so one that needs 100 pixels gets 80 and has to be
    // squeezed.
    const auto width = juce::roundToInt (natural * 0.8f);

    const auto image = ComponentRendering::paint (
        200, 20, juce::Colours::black,
        [&] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::white);
            g.setFont (font);
            SymbolGlyphs::drawFittedText (g, text, { 10, 0, width, 20 }, juce::Justification::centred);
        });
    // The threshold is low so that faint edge pixels count too, which makes the check for ink
    // outside the area stricter.
    const auto ink =
        ComponentRendering::boundsOfPixels (image, [] (juce::Colour c) { return c.getBrightness() > 0.1f; });

    // The ink must stay between 10 and 10 + width and also fill all but a few pixels of it, so
    // text drawn much too small fails as well.
    EXPECT_GE (ink.getX(), 10);
    EXPECT_LE (ink.getRight(), 10 + width);
    EXPECT_GT (ink.getWidth(), width - 6) << "squeezed to the area, not cut";
}

TEST (SymbolGlyphs, TimeGrowsWithTheLengthOfTheTextNotItsSquare)
{
    // A preset name from a saved project can be any length. Drawn a character at a time, a
    // million characters took 13 s; the whole text in time proportional to it, well under one.
    PhosphorTheme theme;
    const auto font = theme.fontOfSize (12.0f);
    const auto star = juce::String::charToString (0x2605);
    const auto half = juce::String::repeatedString ("n", 500000);
    // A million letters with one star in the middle, so the text takes the path for symbols and
    // has a very long run on either side.
    const auto text = half + star + half;

    // The clock starts after the text is built, so the limit covers only measuring and drawing,
    // each done once over the whole text.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto width = SymbolGlyphs::getStringWidth (text, font);
    const auto image = ComponentRendering::paint (
        200, 20, juce::Colours::black,
        [&] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::white);
            g.setFont (font);
            SymbolGlyphs::drawFittedText (g, text, { 10, 0, 180, 20 }, juce::Justification::centred);
        });
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - started;

    EXPECT_LT (elapsedMs, 3000.0);
    // Measuring one half and doubling it gives the expected width, as the two halves are the same
    // and the star adds a single advance.
    EXPECT_FLOAT_EQ (width, font.getStringWidthFloat (half) * 2.0f + SymbolGlyphs::getSymbolAdvance (font));
    // Too long to squeeze: cut at the area's edges, which the text fills.
    const auto ink =
        ComponentRendering::boundsOfPixels (image, [] (juce::Colour c) { return c.getBrightness() > 0.1f; });
    // The area runs from 10 to 190. The ink must come within 2 pixels of both edges, and the next
    // two checks make sure it does not cross them.
    EXPECT_LE (ink.getX(), 12);
    EXPECT_GE (ink.getRight(), 188);
    EXPECT_GE (ink.getX(), 10);
    EXPECT_LE (ink.getRight(), 190);
}

/*
 * Checks the width and the drawing of letter-spaced text. The width must be the sum of the
 * characters measured alone plus the gaps, so nothing is added after the last one. The drawing is
 * checked by painting into an image and comparing the ink's bounds with and without a gap.
 */
#include "editor/LetterSpacing.h"
#include "tests/support/ComponentRendering.h"
#include "theme/PhosphorTheme.h"

#include <gtest/gtest.h>

TEST (LetterSpacing, WidthIsTheCharactersMeasuredAlonePlusOneGapBetweenEachPair)
{
    PhosphorTheme theme;

    for (auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        theme.setThemeType (type);
        const auto font = theme.fontOfSize (10.0f);
        float letters = 0.0f;

        for (auto c : { "C", "O", "M", "P", "O", "S", "U", "R", "E" })
            letters += font.getStringWidthFloat (c);

        // Nine letters have eight gaps between them, so 8 x 2 = 16 on top of the letters.
        EXPECT_NEAR (getLetterSpacedWidth ("COMPOSURE", font, 2.0f), letters + 16.0f, 0.01f);
        // One character has no neighbour, so the gap must not show up in its width.
        EXPECT_NEAR (getLetterSpacedWidth ("G", font, 2.0f), font.getStringWidthFloat ("G"), 0.01f);
        EXPECT_EQ (getLetterSpacedWidth ({}, font, 2.0f), 0.0f);
    }
}

TEST (LetterSpacing, DrawnTextIsCentredAndSpreadByTheGaps)
{
    PhosphorTheme theme;
    const auto font = theme.fontOfSize (30.0f);
    const auto ink = theme.colourAt (0.7f);
    const auto background = theme.getBackgroundColour();
    // Antialiased edge pixels with red at 0x80 or below do not count as ink, which is one reason
    // the checks below allow some slack.
    const auto isInk = [&] (juce::Colour c) { return c.getRed() > 0x80; };

    const auto draw = [&] (float gap)
    {
        return ComponentRendering::paint (400, 50, background,
                                          [&] (juce::Graphics& g)
                                          {
                                              g.setFont (font);
                                              g.setColour (ink);
                                              // The area's centre is (200, 25), which the centring
                                              // checks below rely on.
                                              drawLetterSpaced (g, "GRIP", { 0, 5, 400, 40 }, gap);
                                          });
    };

    const auto tight = ComponentRendering::boundsOfPixels (draw (0.0f), isInk);
    const auto spread = draw (12.0f);
    ComponentRendering::savePng (spread, "letter-spaced-grip");
    const auto wide = ComponentRendering::boundsOfPixels (spread, isInk);

    // Three gaps of 12 pixels between four letters, and the whole still centred.
    EXPECT_NEAR (wide.getWidth() - tight.getWidth(), 36, 2);
    EXPECT_NEAR (wide.getCentreX(), 200, 2);
    EXPECT_NEAR (tight.getCentreX(), 200, 2);
    EXPECT_NEAR (wide.getCentreY(), 25, 4);
}

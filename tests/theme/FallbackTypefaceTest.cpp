/*
 * Compares two fonts from the same PhosphorTheme: the one for user text, whose typeface is a
 * FallbackTypeface, and the plain theme font as the reference. Text the embedded font covers must
 * give identical glyphs, offsets and pixels in both, while characters it lacks must come from a
 * system font, or stay with the embedded font when no font has them. The last test checks that
 * layout time stays roughly linear in the text length. The Chinese and Japanese checks need a
 * system font with those characters on the machine.
 */
#include "theme/FallbackTypeface.h"
#include "tests/support/ComponentRendering.h"
#include "theme/PhosphorTheme.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace ComponentRendering;

namespace
{
const auto japanese = juce::String::fromUTF8 ("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"); // 日本語
const auto chinese = juce::String::fromUTF8 ("\xe4\xb8\xad\xe6\x96\x87");              // 中文

// Pairs a theme type with the name used in failure messages and in the names of saved pictures.
struct Look
{
    PhosphorThemeType type;
    const char* name;
};

const Look looks[] = { { PhosphorThemeType::p3Amber, "amber" }, { PhosphorThemeType::p1Green, "green" } };

/** One line of text in a font, drawn as the browser draws names: left-aligned, vertically
    centred, with an ellipsis when it does not fit. */
juce::Image drawLine (const juce::String& text, const juce::Font& font, int width = 400, int height = 40)
{
    // Every picture from the typefaces themselves, never from glyphs another font left in
    // the renderer's cache (fonts of the same name and size share its entries).
    juce::Typeface::clearTypefaceCache();
    return paint (width, height, juce::Colours::black,
                  [&] (juce::Graphics& g)
                  {
                      g.setColour (juce::Colours::white);
                      g.setFont (font);
                      // The text box starts 4 pixels in and is 8 narrower than the image. Tests
                      // that work out where a character lands must add the same 4.
                      g.drawText (text, juce::Rectangle<int> (4, 0, width - 8, height),
                                  juce::Justification::centredLeft, true);
                  });
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    return countPixelsDiffering (a, b) == 0;
}

// Counts pixels brighter than 0.3, so the faintest edges of antialiased glyphs do not count as
// ink.
int litPixels (const juce::Image& image, juce::Rectangle<int> area = {})
{
    return countPixels (
        image, [] (juce::Colour c) { return c.getBrightness() > 0.3f; }, area);
}

/** Every character of the text that the embedded font of the look has. */
juce::String keepEmbedded (const FallbackTypeface& face, const juce::String& text)
{
    juce::String kept;

    // Steps by whole code points rather than bytes, so a multi-byte UTF-8 character is tested and
    // kept as one.
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (face.embeddedHas (*p))
            kept += *p;

    return kept;
}
} // namespace

TEST (FallbackTypeface, TextTheEmbeddedFontHasLaysOutAndDrawsExactlyAsBefore)
{
    // Ends up with the 95 printable ASCII characters, from the space to the tilde.
    juce::String printable;

    for (juce::juce_wchar c = 0x20; c < 0x7f; ++c)
        printable += c;

    for (const auto& look : looks)
    {
        PhosphorTheme theme;
        theme.setThemeType (look.type);
        // The Font and its typeface reference are temporaries that end with this statement, so
        // using the raw pointer below relies on another owner keeping the typeface alive.
        auto* face =
            dynamic_cast<FallbackTypeface*> (theme.forUserText (juce::Font (12.0f)).getTypefacePtr().get());
        ASSERT_NE (face, nullptr) << look.name;

        // Letters beyond ASCII that this font has, whatever they are.
        const auto accented =
            keepEmbedded (*face, juce::String::fromUTF8 ("Caf\xc3\xa9 M\xc3\xbcller \xc3\x85se "
                                                         "\xc3\xb1o\xc3\xb1o \xc3\x9f\xc3\xa6\xc3\xb8"));
        // Guards against a filter that leaves almost nothing, which would make the comparisons
        // below pass without testing much. The unfiltered text has 24 characters.
        ASSERT_GT (accented.length(), 8) << look.name;

        for (const auto& text :
             { printable, accented, juce::String ("Live/Stage 10"), juce::String ("Default") })
            for (const auto height : { 9.0f, 13.57f, 20.0f, 36.0f })
            {
                const auto before = theme.withThemeTypeface (juce::Font (height));
                const auto now = theme.forUserText (juce::Font (height));
                // The same typeface object must serve every height; only the Font around it
                // changes.
                ASSERT_EQ (now.getTypefacePtr().get(), face);

                juce::Array<int> glyphsBefore, glyphsNow;
                juce::Array<float> offsetsBefore, offsetsNow;
                before.getGlyphPositions (text, glyphsBefore, offsetsBefore);
                now.getGlyphPositions (text, glyphsNow, offsetsNow);
                // Glyph numbers and offsets are compared exactly, without a tolerance, because
                // text the embedded font covers must take the same layout in both fonts.
                EXPECT_EQ (glyphsNow, glyphsBefore) << look.name << " " << text;
                EXPECT_EQ (offsetsNow, offsetsBefore) << look.name << " " << text;
                EXPECT_EQ (now.getStringWidthFloat (text), before.getStringWidthFloat (text));
                EXPECT_EQ (now.getAscent(), before.getAscent());

                // Wide enough, and cut short with an ellipsis.
                for (const auto width : { 1200, 90 })
                    EXPECT_TRUE (sameImage (drawLine (text, now, width), drawLine (text, before, width)))
                        << look.name << " " << text << " at " << height << ", " << width << " wide";
            }
    }
}

TEST (FallbackTypeface, CharactersTheEmbeddedFontLacksDrawInASystemFont)
{
    for (const auto& look : looks)
    {
        PhosphorTheme theme;
        theme.setThemeType (look.type);
        const auto before = theme.withThemeTypeface (juce::Font (24.0f));
        const auto now = theme.forUserText (juce::Font (24.0f));
        auto* face = dynamic_cast<FallbackTypeface*> (now.getTypefacePtr().get());
        ASSERT_NE (face, nullptr);

        for (const auto& text : { japanese, chinese })
        {
            for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
            {
                // A precondition for the rest of the loop: if the embedded font had the character,
                // the drawing would prove nothing about the fallback.
                EXPECT_FALSE (face->embeddedHas (*p));
                EXPECT_TRUE (face->getFallbackFamilyFor (*p).isNotEmpty())
                    << "no system font for U+" << juce::String::toHexString ((int) *p)
                    << ": scripts/packages.sh installs one (fonts-wqy-zenhei)";
            }

            const auto drawn = drawLine (text, now);
            const auto blank = drawLine (text, before);
            // The text length tells the two pictures of a look apart: 3 for the Japanese text, 2
            // for the Chinese.
            savePng (drawn, juce::String ("fallback-") + look.name + "-" + juce::String (text.length()));

            // One glyph each, side by side, where the embedded font drew nothing or boxes.
            EXPECT_FALSE (sameImage (drawn, blank));
            // Asks for more than 60 lit pixels a character on average, so over 180 for the three
            // Japanese ones. The loop below then checks each character, since one dense glyph
            // could hide a missing one here.
            EXPECT_GT (litPixels (drawn), 60 * text.length()) << look.name;
            const auto width = now.getStringWidthFloat (text);
            // At height 24 each character must advance by more than 16.8 on average, so three need
            // over 50.4. This catches glyphs that are drawn but measured as narrow or empty.
            EXPECT_GT (width, 0.7f * 24.0f * (float) text.length());

            for (int i = 0; i < text.length(); ++i)
            {
                // Splits the measured width into equal cells, which assumes that these characters
                // all have the same advance. With a width of 72, three characters get cells 24
                // wide starting at 4, 28 and 52.
                const auto cell = juce::Rectangle<float> (4.0f + width * (float) i / (float) text.length(),
                                                          0.0f, width / (float) text.length(), 40.0f);
                EXPECT_GT (litPixels (drawn, cell.toNearestInt()), 30) << look.name << " character " << i;
            }
        }

        // In a mixed name the embedded font's letters keep their places and pixels.
        const auto mixed = "Take " + japanese + " 2";
        const auto mixedDrawn = drawLine (mixed, now);
        // Covers the left margin and the word before the first Japanese character. The conversion
        // to int rounds down, so a partly covered last column is left out of the comparison.
        const auto prefixRight = 4 + (int) before.getStringWidthFloat ("Take");
        const auto asBefore = drawLine (mixed, before);

        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < prefixRight; ++x)
                ASSERT_EQ (mixedDrawn.getPixelAt (x, y), asBefore.getPixelAt (x, y)) << x << ", " << y;

        savePng (mixedDrawn, juce::String ("fallback-") + look.name + "-mixed");
        // An empty family name means that no fallback is used, here because the embedded font has
        // the letter.
        EXPECT_EQ (face->getFallbackFamilyFor ('A'), juce::String());
    }
}

TEST (FallbackTypeface, ACharacterNoFontHasStaysWithTheEmbeddedFont)
{
    PhosphorTheme theme;
    theme.setThemeType (PhosphorThemeType::p1Green);
    // A private-use character of plane 16, and a tab.
    const auto text = juce::String::charToString ((juce::juce_wchar) 0x10fffd) + "\tA";
    auto* face =
        dynamic_cast<FallbackTypeface*> (theme.forUserText (juce::Font (20.0f)).getTypefacePtr().get());
    ASSERT_NE (face, nullptr);
    // No system font is expected to have this character, so the family name is empty as well, and
    // the picture must then match the plain theme font, tab included.
    EXPECT_EQ (face->getFallbackFamilyFor ((juce::juce_wchar) 0x10fffd), juce::String());
    EXPECT_TRUE (sameImage (drawLine (text, theme.forUserText (juce::Font (20.0f))),
                            drawLine (text, theme.withThemeTypeface (juce::Font (20.0f)))));
}

TEST (FallbackTypeface, LayoutTimeGrowsInProportionToTheText)
{
    PhosphorTheme theme;
    const auto font = theme.forUserText (juce::Font (14.0f));

    // Many different characters, each new to the fallback font, between runs of letters.
    const auto textOf = [] (int length)
    {
        // Both kinds of character fit in the three bytes reserved for each: the letters take one
        // byte in UTF-8, the others three. Building the text happens outside the timed part.
        juce::String text;
        text.preallocateBytes ((size_t) length * 3);

        for (int i = 0; i < length; ++i)
            text += (juce::juce_wchar) (i % 3 == 0 ? 'a' + i % 26 : 0x4e00 + i % 20000);

        return text;
    };

    const auto secondsFor = [&] (const juce::String& text)
    {
        // Keeps the fastest of three runs, since other load on the machine can only make a run
        // slower.
        auto best = 1.0e9;

        for (int run = 0; run < 3; ++run)
        {
            const auto start = std::chrono::steady_clock::now();
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (font, text, 0.0f, 0.0f);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            best = juce::jmin (best, took.count());
            // One glyph for each character shows that the timed layout handled the whole text, so
            // a cut-off layout cannot pass as a fast one.
            EXPECT_EQ (glyphs.getNumGlyphs(), text.length());
        }

        return best;
    };

    // The short text has 6,666 different characters beyond ASCII, and the long one has more, up to
    // the 20,000 the formula can give.
    const auto shortText = textOf (10000);
    const auto longText = textOf (80000);
    secondsFor (shortText); // the fallback fonts listed and opened once
    const auto ratio = secondsFor (longText) / secondsFor (shortText);
    // Eight times the text: about eight times the work, where a quadratic cost would be 64.
    EXPECT_LT (ratio, 24.0) << ratio;
}

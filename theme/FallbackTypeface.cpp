/*
 * Splits text into runs by the font that can draw them and hands each run to the embedded typeface
 * or to a system fallback slot. The constructor turns the embedded font's character map into
 * sorted ranges; these decide the source of each character, and measuring and layout share the
 * same split. Layout packs the fallback slot into the glyph number, since the outline and
 * edge-table calls later see only that number and must recover the slot from it.
 */
#include "theme/FallbackTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <limits>

namespace
{
using CharPointer = juce::String::CharPointerType;

// Tabs, line breaks and the like draw nothing in any font.
constexpr juce::juce_wchar firstPrintable = 0x20;

// A face's glyph index stays below the base, and the last slot's numbers still fit an int.
static_assert ((long long) FallbackTypeface::fallbackGlyphBase * (SystemFallbackFonts::maxSlots + 1) <
                   std::numeric_limits<int>::max(),
               "fallback glyph numbers overflow");
} // namespace

// The base class is initialised before the members, so the name and style are read while the
// pointer still holds the typeface; the move comes after.
FallbackTypeface::FallbackTypeface (juce::Typeface::Ptr embeddedTypeface, const void* fontData,
                                    size_t fontDataSize)
    : juce::Typeface (embeddedTypeface->getName(), embeddedTypeface->getStyle())
    , embedded (std::move (embeddedTypeface))
{
    FT_Library library = nullptr;

    // Failing here, or on a font that cannot be opened, leaves the coverage empty, and sourceOf
    // then answers -1 for the whole text.
    if (FT_Init_FreeType (&library) != 0)
        return;

    FT_Face face = nullptr;

    // FreeType reads the memory in place rather than copying it, so the data must stay valid until
    // FT_Done_Face.
    if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (fontData), (FT_Long) fontDataSize, 0,
                            &face) == 0)
    {
        // The character map in ascending order, gathered into ranges.
        FT_UInt glyphIndex = 0;

        // A glyph index of 0 marks the end of the map, or an empty one; the returned code cannot
        // serve as the test.
        for (auto code = FT_Get_First_Char (face, &glyphIndex); glyphIndex != 0;
             code = FT_Get_Next_Char (face, code, &glyphIndex))
        {
            const auto character = (juce::juce_wchar) code;

            // The codes 0x41, 0x42, 0x44 become the ranges (0x41, 0x42) and (0x44, 0x44).
            if (!coverage.empty() && coverage.back().second + 1 == character)
                coverage.back().second = character;
            else
                coverage.emplace_back (character, character);
        }

        FT_Done_Face (face);
    }

    FT_Done_FreeType (library);
}

FallbackTypeface::~FallbackTypeface() = default;

bool FallbackTypeface::embeddedHas (juce::juce_wchar character) const
{
    // Finds the first range that starts after the character; only the range before it can hold the
    // character. With (0x20, 0x7E) and (0xA0, 0xFF), 0x90 leads back to the first range, whose end
    // is too low.
    const auto after =
        std::upper_bound (coverage.begin(), coverage.end(), character,
                          [] (juce::juce_wchar c, const auto& range) { return c < range.first; });
    return after != coverage.begin() && character <= std::prev (after)->second;
}

int FallbackTypeface::sourceOf (juce::juce_wchar character)
{
    // Without the embedded font's character map nothing can be told apart: all of the text
    // stays with it, as before.
    if (character < firstPrintable || coverage.empty() || embeddedHas (character))
        return -1;

    // Fetched at the first character the embedded font lacks, so text it covers in full does not
    // need the fallbacks.
    if (fallbacks == nullptr)
        fallbacks = SystemFallbackFonts::getShared();

    return fallbacks->slotFor (character);
}

juce::String FallbackTypeface::getFallbackFamilyFor (juce::juce_wchar character)
{
    // sourceOf must run first: it sets fallbacks, so a source of 0 or more means the pointer can
    // be used.
    const auto source = sourceOf (character);
    return source >= 0 ? fallbacks->familyOf (source) : juce::String();
}

template <typename RunFunction>
void FallbackTypeface::forEachRun (const juce::String& text, RunFunction&& run)
{
    auto p = text.getCharPointer();
    auto runStart = p;
    auto runSource = -1;

    while (!p.isEmpty())
    {
        const auto here = p;
        const auto source = sourceOf (p.getAndAdvance());

        if (source != runSource)
        {
            // A text whose first character needs a fallback changes source with nothing gathered
            // yet; the test keeps that empty run from being reported.
            if (here != runStart)
                run (runSource, runStart, here);

            runStart = here;
            runSource = source;
        }
    }

    // The last run has no change of source after it to report it; an empty text reports none.
    if (p != runStart)
        run (runSource, runStart, p);
}

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    float width = 0.0f;

    forEachRun (text,
                [&] (int source, CharPointer start, CharPointer end)
                {
                    if (source < 0)
                    {
                        // All of the text in the embedded typeface: the very same call.
                        width += start == text.getCharPointer() && end.isEmpty()
                                     ? embedded->getStringWidth (text)
                                     : embedded->getStringWidth (juce::String (start, end));
                        return;
                    }

                    for (auto p = start; p != end;)
                        width += fallbacks->advanceOf (source,
                                                       fallbacks->glyphIndexOf (source, p.getAndAdvance()));
                });

    return width;
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs,
                                          juce::Array<float>& xOffsets)
{
    float x = 0.0f;
    xOffsets.add (0.0f);

    forEachRun (text,
                [&] (int source, CharPointer start, CharPointer end)
                {
                    if (source < 0)
                    {
                        juce::Array<int> runGlyphs;
                        juce::Array<float> runOffsets;
                        embedded->getGlyphPositions (start == text.getCharPointer() && end.isEmpty()
                                                         ? text
                                                         : juce::String (start, end),
                                                     runGlyphs, runOffsets);

                        for (int i = 0; i < runGlyphs.size(); ++i)
                        {
                            glyphs.add (runGlyphs.getUnchecked (i));
                            // Skips the run's leading 0, which the previous end already stands
                            // for: at x = 20, run offsets 0, 8, 16 add 28 and 36.
                            xOffsets.add (x + runOffsets[i + 1]);
                        }

                        x += runOffsets.getLast();
                        return;
                    }

                    // Adding 1 keeps slot 0 clear of the embedded numbers. Slot 1, glyph 5 gives
                    // 0x400005; getOutlineForGlyph divides by the base to get 2, less 1 is slot 1,
                    // and the remainder is glyph 5.
                    const auto slotBase = fallbackGlyphBase * (source + 1);

                    for (auto p = start; p != end;)
                    {
                        const auto glyph = fallbacks->glyphIndexOf (source, p.getAndAdvance());
                        glyphs.add (slotBase + glyph);
                        x += fallbacks->advanceOf (source, glyph);
                        xOffsets.add (x);
                    }
                });
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    if (glyphNumber < fallbackGlyphBase)
        return embedded->getOutlineForGlyph (glyphNumber, path);

    return fallbacks != nullptr &&
           fallbacks->outlineOf (glyphNumber / fallbackGlyphBase - 1, glyphNumber % fallbackGlyphBase, path);
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber,
                                                         const juce::AffineTransform& transform,
                                                         float fontHeight)
{
    if (glyphNumber < fallbackGlyphBase)
        return embedded->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);

    juce::Path path;

    if (!getOutlineForGlyph (glyphNumber, path) || path.isEmpty())
        return nullptr;

    // Unhinted, as the embedded fonts are drawn.
    return new juce::EdgeTable (
        path.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (1, 0), path, transform);
}

// Line metrics stay those of the embedded font, so a fallback character does not move the baseline
// or the line height.
float FallbackTypeface::getAscent() const
{
    return embedded->getAscent();
}

float FallbackTypeface::getDescent() const
{
    return embedded->getDescent();
}

float FallbackTypeface::getHeightToPointsFactor() const
{
    return embedded->getHeightToPointsFactor();
}

bool FallbackTypeface::isHinted() const
{
    return embedded->isHinted();
}

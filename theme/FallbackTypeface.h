#pragma once

#include "theme/SystemFallbackFonts.h"

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

/** One of the embedded typefaces, with the system's fonts for the characters it lacks.

    JUCE 7 draws a character its typeface has no glyph for as that font's empty glyph:
    nothing in VT323, a box in Share Tech Mono, so a preset named in Japanese would show as
    a blank. This typeface keeps the embedded one for every character it has (a text made
    only of those lays out and draws exactly as with the embedded typeface, pixel for pixel)
    and draws each other character with the first system font that has it
    (SystemFallbackFonts); a character no font has stays with the embedded typeface.

    It takes the embedded typeface's name, style and metrics. Its glyph numbers are the
    embedded typeface's own below fallbackGlyphBase; above, they name a shared fallback slot
    and that face's glyph.

    Work is linear in the length of the text: one look-up per character, one call of the
    embedded typeface per run of characters it has. Message thread only.
*/
class FallbackTypeface : public juce::Typeface
{
public:
    /** fontData holds the file the embedded typeface was made from; only its character map
        is read, here. */
    FallbackTypeface (juce::Typeface::Ptr embedded, const void* fontData, size_t fontDataSize);
    ~FallbackTypeface() override;

    /** Whether the embedded font has a glyph for the character. */
    bool embeddedHas (juce::juce_wchar character) const;
    /** The family of the system font that draws the character; empty when the embedded
        font draws it. */
    juce::String getFallbackFamilyFor (juce::juce_wchar character);

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs,
                            juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                           float fontHeight) override;
    bool isHinted() const override;

    /** Glyph numbers of the embedded typeface (its characters' code points) stay below. */
    static constexpr int fallbackGlyphBase = 0x200000;

private:
    /** The fallback slot that draws the character, or -1 for the embedded typeface. */
    int sourceOf (juce::juce_wchar character);

    /** Calls run (source, start, end) for each maximal run of characters drawn by one
        source, in order. */
    template <typename RunFunction>
    void forEachRun (const juce::String& text, RunFunction&& run);

    juce::Typeface::Ptr embedded;
    /** The embedded font's characters, as sorted, disjoint, inclusive ranges. */
    std::vector<std::pair<juce::juce_wchar, juce::juce_wchar>> coverage;
    SystemFallbackFonts::Ptr fallbacks;

    JUCE_DECLARE_NON_COPYABLE (FallbackTypeface)
};

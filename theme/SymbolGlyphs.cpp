/*
 * Measures and draws single lines in which seven symbols are drawn as vector paths and the rest as
 * font text. Measuring and drawing cut the text at the symbols in the same way and use the same
 * advance, so the placed width matches the drawn one. The entry points pick a horizontal scale,
 * place the line box within the area and clip to it, then draw run by run from the left. The
 * graphics context's current font and colour apply to both letters and symbols.
 */
#include "theme/SymbolGlyphs.h"

namespace
{
constexpr juce::juce_wchar rightArrow = 0x2192;
constexpr juce::juce_wchar whiteUpTriangle = 0x25b3;
constexpr juce::juce_wchar greekTau = 0x03c4;
constexpr juce::juce_wchar blackStar = 0x2605;
constexpr juce::juce_wchar whiteStar = 0x2606;
constexpr juce::juce_wchar heavyCheck = 0x2714;
constexpr juce::juce_wchar heavyBallotX = 0x2718;

// Height of a capital letter: the symbols sit on the baseline and rise to it, so they
// line up with the letters around them in either font.
float capHeightOf (const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "H", 0.0f, 0.0f);
    // With the baseline at 0 and y growing downwards, the top of the box is negative, hence the
    // sign. A box that does not rise above the baseline falls back to 0.7 of the ascent.
    const auto capHeight = -glyphs.getBoundingBox (0, -1, false).getY();
    return capHeight > 0.0f ? capHeight : font.getAscent() * 0.7f;
}

juce::Path stroked (const juce::Path& outline, float thickness)
{
    juce::Path result;
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (result, outline);
    return result;
}

juce::Path starOutline (float centreX, float capHeight)
{
    const auto outer = capHeight * 0.62f;
    // The points below the centre reach only cos 36 of the radius: lift the centre so
    // the star fills the capital height evenly.
    const auto centreY = -capHeight * 0.5f + outer * 0.095f;
    // For a height of 10 the radius is 6.2 and the centre -4.41, so the star spans about -10.6 to
    // 0.6: the same 0.6 beyond the height at both ends.
    juce::Path star;
    star.addStar ({ centreX, centreY }, 5, outer * 0.4f, outer, 0.0f);
    return star;
}

// Builds the path with its origin at the left end of the baseline, so negative y is above it;
// drawLine moves it into place.
juce::Path symbolPath (juce::juce_wchar symbol, float advance, float c)
{
    const auto xc = advance * 0.5f;
    const auto midY = -c * 0.5f;
    // The minimums keep strokes from fading at small sizes: a height of 6 would give 0.78 and is
    // raised to 1.
    const auto thin = juce::jmax (1.0f, c * 0.13f);
    const auto heavy = juce::jmax (1.5f, c * 0.2f);

    juce::Path line;

    switch (symbol)
    {
        case rightArrow:
        {
            const auto tip = xc + c * 0.62f;
            const auto headLength = c * 0.45f;
            line.startNewSubPath (xc - c * 0.62f, midY);
            // The shaft stops inside the head, so its rounded end does not show past the tip. For
            // c = 10 the head spans xc + 1.7 to xc + 6.2 and the shaft ends at xc + 3.5.
            line.lineTo (tip - headLength * 0.6f, midY);
            auto arrow = stroked (line, thin);
            juce::Path head;
            head.addTriangle (tip, midY, tip - headLength, midY - c * 0.32f, tip - headLength,
                              midY + c * 0.32f);
            arrow.addPath (head);
            return arrow;
        }

        case whiteUpTriangle:
            line.startNewSubPath (xc, -c);
            line.lineTo (xc + c * 0.58f, 0.0f);
            line.lineTo (xc - c * 0.58f, 0.0f);
            line.closeSubPath();
            return stroked (line, thin);

        case greekTau:
        {
            const auto top = -c * 0.72f;
            line.startNewSubPath (xc - c * 0.45f, top);
            line.lineTo (xc + c * 0.45f, top);
            // A second sub-path lets the stem start in the middle of the bar without a line from
            // the bar's end.
            line.startNewSubPath (xc, top);
            line.lineTo (xc, -c * 0.22f);
            line.quadraticTo (xc, 0.0f, xc + c * 0.32f, 0.0f);
            return stroked (line, thin);
        }

        case blackStar:
            return starOutline (xc, c);

        case whiteStar:
            return stroked (starOutline (xc, c), thin);

        case heavyCheck:
            line.startNewSubPath (xc - c * 0.5f, -c * 0.45f);
            line.lineTo (xc - c * 0.14f, -c * 0.06f);
            line.lineTo (xc + c * 0.52f, -c * 0.95f);
            return stroked (line, heavy);

        case heavyBallotX:
            line.startNewSubPath (xc - c * 0.42f, -c * 0.92f);
            line.lineTo (xc + c * 0.42f, -c * 0.08f);
            line.startNewSubPath (xc + c * 0.42f, -c * 0.92f);
            line.lineTo (xc - c * 0.42f, -c * 0.08f);
            return stroked (line, heavy);

        default:
            return {};
    }
}
} // namespace

// Must list the same characters as symbolPath: one added only here would take up an advance and
// draw nothing.
bool SymbolGlyphs::isPathSymbol (juce::juce_wchar character)
{
    switch (character)
    {
        case rightArrow:
        case whiteUpTriangle:
        case greekTau:
        case blackStar:
        case whiteStar:
        case heavyCheck:
        case heavyBallotX:
            return true;
        default:
            return false;
    }
}

bool SymbolGlyphs::containsPathSymbol (const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (isPathSymbol (*p))
            return true;

    return false;
}

float SymbolGlyphs::getSymbolAdvance (const juce::Font& font)
{
    // The arrow is the widest by its points, 1.24 heights from tail to tip, which the factor 1.35
    // allows for.
    return juce::jmax (font.getStringWidthFloat ("0"), capHeightOf (font) * 1.35f);
}

float SymbolGlyphs::getStringWidth (const juce::String& text, const juce::Font& font)
{
    float width = 0.0f;
    auto runStart = text.getCharPointer();

    // Each run between two symbols is taken whole: a run grown one character at a time
    // costs time in the square of its length, which a long preset name makes seconds.
    for (auto p = runStart; !p.isEmpty(); ++p)
    {
        if (isPathSymbol (*p))
        {
            // Two symbols in a row give an empty run of width 0 between them.
            width += font.getStringWidthFloat (juce::String (runStart, p)) + getSymbolAdvance (font);
            runStart = p + 1;
        }
    }

    return width + font.getStringWidthFloat (juce::String (runStart));
}

void SymbolGlyphs::drawLine (juce::Graphics& g, const juce::String& text, float x, float baseline,
                             float horizontalScale)
{
    const auto font = g.getCurrentFont();
    const juce::Graphics::ScopedSaveState state (g);

    // Scaling about the start of the line keeps x and the baseline in place; the positions below
    // stay in unscaled units.
    if (horizontalScale != 1.0f)
        g.addTransform (juce::AffineTransform::scale (horizontalScale, 1.0f, x, baseline));

    const auto advance = getSymbolAdvance (font);
    const auto capHeight = capHeightOf (font);

    const auto drawRun = [&] (const juce::String& run)
    {
        if (run.isEmpty())
            return;

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, run, x, baseline);
        glyphs.draw (g);
        x += font.getStringWidthFloat (run);
    };

    auto runStart = text.getCharPointer();

    for (auto p = runStart; !p.isEmpty(); ++p)
    {
        if (!isPathSymbol (*p))
            continue;

        drawRun (juce::String (runStart, p));
        g.fillPath (symbolPath (*p, advance, capHeight), juce::AffineTransform::translation (x, baseline));
        x += advance;
        runStart = p + 1;
    }

    // The text after the last symbol, or the whole text if it has none.
    drawRun (juce::String (runStart));
}

void SymbolGlyphs::drawPlaced (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                               juce::Justification justification, float horizontalScale)
{
    const auto font = g.getCurrentFont();
    const auto width = getStringWidth (text, font) * horizontalScale;
    const auto lineHeight = font.getHeight();

    // The same placement as JUCE's drawText: the line box, centred or pushed to an edge.
    auto x = area.getX();

    // A line wider than the area gets a start left of it when centred, and the clip then trims
    // both ends.
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x += (area.getWidth() - width) * 0.5f;
    else if (justification.testFlags (juce::Justification::right))
        x += area.getWidth() - width;

    auto top = area.getY();

    if (justification.testFlags (juce::Justification::verticallyCentred))
        top += (area.getHeight() - lineHeight) * 0.5f;
    else if (justification.testFlags (juce::Justification::bottom))
        top += area.getHeight() - lineHeight;

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());
    drawLine (g, text, x, top + font.getAscent(), horizontalScale);
}

void SymbolGlyphs::drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                             juce::Justification justification)
{
    if (text.isNotEmpty() && !area.isEmpty())
        drawPlaced (g, text, area, justification, 1.0f);
}

void SymbolGlyphs::drawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                                   juce::Justification justification, float minimumHorizontalScale)
{
    if (text.isEmpty() || area.isEmpty())
        return;

    const auto naturalWidth = getStringWidth (text, g.getCurrentFont());
    const auto available = (float) area.getWidth();
    // Zero or less asks for the default of 0.7.
    const auto minimumScale = minimumHorizontalScale > 0.0f ? minimumHorizontalScale : 0.7f;
    auto scale = 1.0f;

    // With that default, a width of 200 in 160 is scaled by 0.8; in 100 it would need 0.5, stops
    // at 0.7 and loses the rest to the clip.
    if (naturalWidth > available)
        scale = juce::jmax (minimumScale, available / naturalWidth);

    drawPlaced (g, text, area.toFloat(), justification, scale);
}

/*
 * Measures and draws text one character at a time with an extra gap between neighbours; the
 * drawing uses the measured width to centre the text in its area.
 */
#include "editor/LetterSpacing.h"

namespace
{
float widthOfCharacter (juce::juce_wchar character, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, juce::String::charToString (character), 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
} // namespace

float getLetterSpacedWidth (const juce::String& text, const juce::Font& font, float gap)
{
    float width = 0.0f;
    int count = 0;

    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p, ++count)
        width += widthOfCharacter (*p, font);

    // There is one gap fewer than characters: three of width 6 with a gap of 2 take 18 + 4 = 22.
    // Without the check, empty text would measure minus one gap.
    return count == 0 ? 0.0f : width + gap * (float) (count - 1);
}

void drawLetterSpaced (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float gap)
{
    const auto font = g.getCurrentFont();
    // Text wider than the area starts left of it and overhangs both sides equally.
    auto x = (float) area.getX() + ((float) area.getWidth() - getLetterSpacedWidth (text, font, gap)) * 0.5f;

    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto width = widthOfCharacter (*p, font);
        g.drawText (juce::String::charToString (*p),
                    juce::Rectangle<float> (x, (float) area.getY(), width, (float) area.getHeight()),
                    juce::Justification::centred, false);
        x += width + gap;
    }
}

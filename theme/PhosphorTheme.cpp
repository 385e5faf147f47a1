/*
 * Holds the current look and brightness offset and derives colours and fonts from them on request.
 * A change of look reloads three base colours from a palette and then notifies the listeners; a
 * change of offset only notifies, because colourAt applies the offset at each call. Each embedded
 * typeface has a twin with fallbacks, and forUserText swaps one for the other by comparing
 * typeface pointers.
 */
#include "theme/PhosphorTheme.h"

#include "theme/FallbackTypeface.h"

#include "FontData.h"

namespace
{
struct Palette
{
    juce::uint32 primary, bright, background, highlight;
};

constexpr Palette amberPalette{ 0xFFFFA500, 0xFFFFC247, 0xFF0A0500, 0xFFFFE0A0 };
constexpr Palette greenPalette{ 0xFF1F9F1F, 0xFF33FF33, 0xFF020802, 0xFFDFFFE0 };

// The darkest a lit shade may get: below this a level would vanish into the background.
constexpr float visibleFloor = 0.06f;
// Levels that match this skip the blend and the offset, so the highlight looks the same at each
// brightness setting.
constexpr float highlightLevel = 0.95f;

const Palette& paletteFor (PhosphorThemeType type)
{
    return type == PhosphorThemeType::p3Amber ? amberPalette : greenPalette;
}

float clampUnit (float value)
{
    return value < 0.0f ? 0.0f : juce::jmin (1.0f, value);
}
} // namespace

PhosphorTheme::PhosphorTheme()
{
    amberTypeface = juce::Typeface::createSystemTypefaceFor (FontData::VT323Regular_ttf,
                                                             (size_t) FontData::VT323Regular_ttfSize);
    greenTypeface = juce::Typeface::createSystemTypefaceFor (FontData::ShareTechMonoRegular_ttf,
                                                             (size_t) FontData::ShareTechMonoRegular_ttfSize);
    // Built from the typefaces above, so those must exist first.
    amberUserTypeface = new FallbackTypeface (amberTypeface, FontData::VT323Regular_ttf,
                                              (size_t) FontData::VT323Regular_ttfSize);
    greenUserTypeface = new FallbackTypeface (greenTypeface, FontData::ShareTechMonoRegular_ttf,
                                              (size_t) FontData::ShareTechMonoRegular_ttfSize);
    updateColours();
}

PhosphorTheme::~PhosphorTheme() = default;

void PhosphorTheme::setThemeType (PhosphorThemeType newType)
{
    if (newType == type)
        return;

    type = newType;
    // The colours change before the listeners run, as they may ask for them at once.
    updateColours();
    notifyListeners();
}

void PhosphorTheme::setIntensityOffset (float newOffset)
{
    // A NaN fails the first comparison and jmin then keeps 1, so none is stored.
    const auto clamped = newOffset < -1.0f ? -1.0f : juce::jmin (1.0f, newOffset);

    if (clamped == intensityOffset)
        return;

    intensityOffset = clamped;
    notifyListeners();
}

void PhosphorTheme::notifyListeners()
{
    // GCC 12 takes the iterator that JUCE's list registers for the length of the call for a
    // dangling pointer; the list unregisters it before the call returns.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
    listeners.call ([] (Listener& l) { l.themeChanged(); });
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif
}

void PhosphorTheme::updateColours()
{
    // A value outside the enum keeps the previous colours.
    if (type != PhosphorThemeType::p3Amber && type != PhosphorThemeType::p1Green)
        return;

    const auto& palette = paletteFor (type);
    primaryColour = juce::Colour (palette.primary);
    brightColour = juce::Colour (palette.bright);
    backgroundColour = juce::Colour (palette.background);
}

juce::Colour PhosphorTheme::colourAt (float level) const
{
    const bool amber = type == PhosphorThemeType::p3Amber;

    if (juce::approximatelyEqual (level, highlightLevel))
        return juce::Colour (amber ? amberPalette.highlight : greenPalette.highlight);

    auto offset = intensityOffset;

    // Amber runs 0.2 darker at offset 0; its offset range becomes -1..0.6.
    if (amber)
        offset = (offset + 1.0f) * 0.8f - 1.0f;

    // This may leave 0..1 and extend the line past either shade; only the channels are clamped. In
    // green at level 0 and offset -1, t is -1 and the green channel is (159 - 96) / 255, about
    // 0.25.
    const auto t = level + offset;
    const auto channel = [t] (juce::uint8 p, juce::uint8 b)
    {
        const auto pf = (float) p / 255.0f;
        const auto bf = (float) b / 255.0f;
        return clampUnit (pf + (bf - pf) * t);
    };

    auto r = channel (primaryColour.getRed(), brightColour.getRed());
    auto g = channel (primaryColour.getGreen(), brightColour.getGreen());
    auto b = channel (primaryColour.getBlue(), brightColour.getBlue());

    const auto top = juce::jmax (r, g, b);

    // One factor for all three channels keeps the hue: 0.01, 0.03, 0.01 is doubled to 0.02, 0.06,
    // 0.02.
    if (top > 0.0f && top < visibleFloor)
    {
        const auto lift = visibleFloor / top;
        r *= lift;
        g *= lift;
        b *= lift;
    }
    else if (top <= 0.0f)
    {
        // Black has no hue to scale up, so the primary's is used, and grey if the primary is black
        // too.
        r = visibleFloor * primaryColour.getFloatRed();
        g = visibleFloor * primaryColour.getFloatGreen();
        b = visibleFloor * primaryColour.getFloatBlue();

        if (r == 0.0f && g == 0.0f && b == 0.0f)
            r = g = b = visibleFloor;
    }

    return juce::Colour::fromFloatRGBA (r, g, b, 1.0f);
}

juce::Typeface::Ptr PhosphorTheme::getTypeface() const
{
    return type == PhosphorThemeType::p3Amber ? amberTypeface : greenTypeface;
}

juce::Font PhosphorTheme::fontOfSize (float size) const
{
    // Size 10 gives a height of 13.57 in amber and 11.5 in green.
    const auto k = type == PhosphorThemeType::p3Amber ? 1.18f : 1.0f;
    return juce::Font (getTypeface()).withHeight (size * 1.15f * k);
}

juce::Font PhosphorTheme::withThemeTypeface (const juce::Font& font) const
{
    if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName())
        return font;

    // A font made from a typeface starts with default height, scale and kerning, so the three are
    // copied over.
    return juce::Font (getTypeface())
        .withHeight (font.getHeight())
        .withHorizontalScale (font.getHorizontalScale())
        .withExtraKerningFactor (font.getExtraKerningFactor());
}

juce::Font PhosphorTheme::forUserText (const juce::Font& font) const
{
    const auto themed = withThemeTypeface (font);
    // Both looks are checked, not only the current one, so a font made before a switch of look
    // still gets its own twin.
    const auto face = themed.getTypefacePtr();
    const auto& userFace = face == amberTypeface   ? amberUserTypeface
                           : face == greenTypeface ? greenUserTypeface
                                                   : face;

    if (userFace == face)
        return themed;

    return juce::Font (userFace)
        .withHeight (themed.getHeight())
        .withHorizontalScale (themed.getHorizontalScale())
        .withExtraKerningFactor (themed.getExtraKerningFactor());
}

void PhosphorTheme::addListener (Listener* listener)
{
    listeners.add (listener);
}

void PhosphorTheme::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

/*
 * Draws the about panel and hides it on a click. Painting goes from the background and frame to
 * the logo and then the text, all placed from the current size; the link alone is a child
 * component, placed on resize. One landscape test steers both the logo and the text area, so the
 * two stay beside or above each other consistently. The theme must be non-null and outlive the
 * window, while a null processor only leaves its parts of the text empty.
 */
#include "editor/VersionWindowGui.h"

#include "editor/EditorTexts.h"
#include "engine/PluginProcessor.h"
#include "shared/Identifiers.h"

namespace
{
juce::Path hexagon (juce::Point<float> centre, float radius)
{
    juce::Path path;

    // Corners follow in 60-degree steps, clockwise because y grows downwards: with radius 10 the
    // second one lies at (8.66, -5) from the centre, upper right.
    for (int i = 0; i < 6; ++i)
    {
        // The first corner straight above the centre: a pointy top.
        const auto angle =
            (float) i / 6.0f * juce::MathConstants<float>::twoPi - juce::MathConstants<float>::halfPi;
        const juce::Point<float> corner (centre.x + radius * std::cos (angle),
                                         centre.y + radius * std::sin (angle));

        if (i == 0)
            path.startNewSubPath (corner);
        else
            path.lineTo (corner);
    }

    // Closing gives the first corner a mitred join like the others; a plain line back to it would
    // leave two butt ends there.
    path.closeSubPath();
    return path;
}

// The address without its scheme and final slash.
juce::String linkText (const juce::String& address)
{
    // An address without "://" gives an empty text, as the search then finds nothing to keep.
    auto text = address.fromFirstOccurrenceOf ("://", false, false);
    return text.endsWithChar ('/') ? text.dropLastCharacters (1) : text;
}
} // namespace

VersionWindowGui::VersionWindowGui (PluginProcessor* processorToUse, PhosphorTheme* themeToUse)
    : versionText (T48_VERSION_STRING)
    , processor (processorToUse)
    , theme (themeToUse)
{
    // This calls resized() at once, which takes the link's font from the theme, so the theme has
    // to be set in the initialiser list.
    setSize (480, 250);

    const auto& address = EditorTexts::About::makerWebsite;
    link.setURL (juce::URL (address));
    link.setTooltip (address);
    link.setButtonText (linkText (address));
    // Set once: the link keeps the colour of the theme it was built with.
    link.setColour (juce::HyperlinkButton::textColourId, theme->colourAt (0.7f));
    link.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (link);

    theme->addListener (this);
}

VersionWindowGui::~VersionWindowGui()
{
    theme->removeListener (this);
}

void VersionWindowGui::mouseDown (const juce::MouseEvent& e)
{
    if (link.getBounds().contains (e.getPosition()))
        return;

    // Cleared before hiding, so that anything called from within setVisible already finds the
    // window closed.
    isOpen = false;
    setVisible (false);
}

void VersionWindowGui::themeChanged()
{
    repaint();
}

void VersionWindowGui::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // At 480 x 250 the link is 432 x 15 at (24, 230), centred near the bottom edge.
    const auto linkWidth = (int) (0.9 * w);
    const auto linkHeight = (int) (0.06 * h);

    link.setBounds ((int) (0.5 * w) - linkWidth / 2, (int) (0.95 * h) - linkHeight / 2, linkWidth,
                    linkHeight);
    // The false keeps the button from deriving the font height from its own height, so the theme's
    // size stands.
    link.setFont (theme->fontOfSize (10.0f), false, juce::Justification::centred);
}

// The comparisons are strict, so a square counts as portrait and gets the stacked layout.
bool VersionWindowGui::isLandscape() const
{
    // The parent's shape decides; without a parent the window's own. Asking for the parent's
    // size with no parent would ask the desktop, which has no display when headless.
    if (const auto* parent = getParentComponent())
        return parent->getHeight() < parent->getWidth();

    return getHeight() < getWidth();
}

juce::Rectangle<float> VersionWindowGui::getLogoArea() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The side follows the width alone: 480 x 250 in landscape gives a 144-pixel square at (48,
    // 53), centred in the left half.
    const auto s = 0.3f * w;

    if (isLandscape())
        return { 0.25f * w - s / 2.0f, 0.5f * h - s / 2.0f, s, s };

    return { 0.5f * w - s / 2.0f, 0.15f * h - s / 2.0f, s, s };
}

juce::Rectangle<int> VersionWindowGui::getTextArea() const
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (isLandscape())
    {
        const auto textWidth = std::min (w, (int) (0.5 * w));
        // Measured back from the right edge, so rounding leaves no gap there: a width of 481 gives
        // 240 pixels starting at 241.
        return { w - textWidth, 0, textWidth, h };
    }

    // The stacked text takes the lower four fifths: a height of 250 gives 200 pixels from y = 50.
    const auto textHeight = std::min (h, (int) (0.8 * h));
    return { 0, h - textHeight, w, textHeight };
}

juce::String VersionWindowGui::getInfoText() const
{
    using namespace EditorTexts::About;
    const auto wrapper = processor != nullptr ? processor->wrapperTypeName : juce::String();
    // Seven characters cut a name such as "Windows 11" to "Windows"; a shorter one such as "Linux"
    // stays whole.
    const auto system = processor != nullptr ? processor->osName.substring (0, 7) : juce::String();

    return ProductStrings::productName + versionPrefix + versionText + "\n\n" + buildDatePrefix + buildDate +
           "\n\n" + wrapper + pluginFor + system;
}

void VersionWindowGui::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto corner = 0.02f * w;

    g.setColour (theme->getBackgroundColour());
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);
    g.setColour (theme->colourAt (0.18f));
    // Inset by one pixel, because the stroke is centred on its outline and would otherwise be half
    // cut off at the edge.
    g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, corner, 1.0f);

    drawLogo (g, getLogoArea());

    g.setColour (theme->colourAt (0.7f));
    g.setFont (theme->fontOfSize (getTextFontSize()));
    // A minimum horizontal scale of 1 means long lines wrap, up to ten in all, rather than having
    // their letters squeezed.
    g.drawFittedText (getInfoText(), getTextArea(), juce::Justification::centred, 10, 1.0f);
}

void VersionWindowGui::drawLogo (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto c = area.getCentre();
    // Hexagons, fonts and text boxes are all fractions of this radius and scale with the area; the
    // two stroke widths stay fixed. An area of 144 x 144 gives 64.8.
    const auto r = 0.45f * std::min (area.getWidth(), area.getHeight());

    g.setColour (theme->colourAt (0.7f));
    g.strokePath (hexagon (c, r),
                  juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (theme->colourAt (0.4f));
    g.strokePath (hexagon (c, 0.78f * r),
                  juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (theme->colourAt (0.85f));
    g.setFont (theme->fontOfSize (0.55f * r));
    g.drawText (EditorTexts::About::logoModel,
                juce::Rectangle<int> (juce::roundToInt (c.x - r), juce::roundToInt (c.y - 0.4f * r),
                                      juce::roundToInt (2.0f * r), juce::roundToInt (0.8f * r)),
                juce::Justification::centred);

    g.setColour (theme->colourAt (0.3f));
    g.setFont (theme->fontOfSize (0.2f * r));
    // This box starts 0.15 r below the centre and overlaps the model's, which reaches 0.4 r;
    // drawing text fills no background, so neither erases the other.
    g.drawText (EditorTexts::About::logoName,
                juce::Rectangle<int> (juce::roundToInt (c.x - r), juce::roundToInt (c.y + 0.15f * r),
                                      juce::roundToInt (2.0f * r), juce::roundToInt (0.3f * r)),
                juce::Justification::centred);
}

/*
 * Draws the editor's top row and turns mouse actions on it into callbacks. Texts are placed from
 * the left edge and controls from the right, in fixed pixels on which painting, hover help and
 * clicks must agree. A theme click is only reported: the bar redraws when the theme, to which it
 * listens, calls themeChanged(). The menu answers later through handleMenuResult(), which calls an
 * optional function object or opens the quick guides.
 */
#include "editor/HeaderBar.h"

#include "editor/EditorTexts.h"
#include "platform/PlatformShell.h"

namespace
{
constexpr float dimLevel = 0.18f;
constexpr float labelLevel = 0.3f;
constexpr float litLevel = 0.85f;

// The slider's half of the row: the right 344 of the inner area, its left 174, less the
// 64 of the sun icon.
constexpr int sliderAreaFromRight = 344;
constexpr int sliderAreaWidth = 174;
constexpr int sunIconWidth = 64;
} // namespace

HeaderBar::HeaderBar (PhosphorTheme& t, std::function<void (PhosphorThemeType)> themeCallback,
                      std::function<void (float)> brightnessCallback)
    : theme (&t)
    , onThemeChanged (std::move (themeCallback))
    , onBrightnessChanged (brightnessCallback)
    , layoutText ("STEREO")
{
    // The theme is held by pointer and not owned, so it must outlive the bar, whose destructor
    // still calls it.
    theme->addListener (this);

    brightnessSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    brightnessSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    brightnessSlider.setRange (-1.0, 1.0, 0.01);
    brightnessSlider.setValue (0.0, juce::dontSendNotification);
    brightnessSlider.setDoubleClickReturnValue (true, 0.0);
    brightnessSlider.setMouseClickGrabsKeyboardFocus (false);
    brightnessSlider.onValueChange = [this]
    {
        if (onBrightnessChanged)
            onBrightnessChanged ((float) brightnessSlider.getValue());
    };

    addAndMakeVisible (brightnessSlider);
    // The slider takes the mouse events over its own area. Listening to it brings them here too,
    // so that the brightness help can appear; false leaves out the slider's children.
    brightnessSlider.addMouseListener (this, false);
}

HeaderBar::~HeaderBar()
{
    brightnessSlider.removeMouseListener (this);
    theme->removeListener (this);
}

void HeaderBar::setLayoutText (juce::String text)
{
    if (text == layoutText)
        return;

    layoutText = std::move (text);
    repaint();
}

void HeaderBar::setBrightness (float value)
{
    // The slider fits the value to its range and step, so 1.5 shows as 1.0 and 0.014 as 0.01.
    brightnessSlider.setValue (value, juce::dontSendNotification);
}

//==============================================================================
juce::Rectangle<int> HeaderBar::getThemeToggleBounds() const
{
    // At width 800 and height 36 this is x 638 to 758 and y 6 to 30. paint(), inThemeToggle() and
    // mouseDown() have literals of their own for these edges, so a move of the toggle has to
    // change them all.
    return { getWidth() - 162, 6, 120, getHeight() - 12 };
}

juce::Rectangle<int> HeaderBar::getMenuButtonBounds() const
{
    // The height follows the bar but never falls below 12: a bar of 36 gives 24 from y 6, one of
    // 20 gives 12 from y 4.
    const auto u = juce::jmax (12, getHeight() - 12);
    return { getWidth() - 34, (getHeight() - u) / 2, 26, u };
}

juce::Rectangle<int> HeaderBar::getLayoutLabelBounds() const
{
    if (layoutText.isEmpty())
        return {};

    // Where the label is drawn, so that its help appears over the text itself.
    return { 185, 0, 80, getHeight() };
}

bool HeaderBar::inMenuButton (juce::Point<int> p) const
{
    const auto w = getWidth();
    const auto button = getMenuButtonBounds();
    // The right and bottom edges are excluded. The x limits restate getMenuButtonBounds(): w - 34
    // plus 26 is w - 8.
    return p.x >= w - 34 && p.x < w - 8 && p.y >= button.getY() && p.y < button.getBottom();
}

bool HeaderBar::inThemeToggle (juce::Point<int> p) const
{
    const auto w = getWidth();
    return p.x >= w - 162 && p.x < w - 42 && p.y >= 6 && p.y < getHeight() - 6;
}

//==============================================================================
void HeaderBar::resized()
{
    // At width 800 the inner area is x 8 to 792, its right 344 start at 448, and the left 174 of
    // those end at 622. Cutting off the icon's 64 shrinks area itself, which leaves 512 to 622 for
    // the slider.
    auto area = getLocalBounds().reduced (8, 6);
    area = area.removeFromRight (sliderAreaFromRight).removeFromLeft (sliderAreaWidth);
    area.removeFromLeft (sunIconWidth);
    brightnessSlider.setBounds (area);
}

void HeaderBar::themeChanged()
{
    repaint();
}

void HeaderBar::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.fillAll (theme->getBackgroundColour());

    g.setColour (theme->colourAt (labelLevel));
    g.setFont (theme->fontOfSize (10.0f));
    drawTrackedText (g, EditorTexts::HeaderBar::makerName, { 8.0f, 0.0f, 90.0f, h }, 0.7f,
                     juce::Justification::centredLeft);

    g.setColour (theme->colourAt (dimLevel));
    g.drawLine (106.0f, h * 0.5f - 10.0f, 106.0f, h * 0.5f + 10.0f, 1.0f);

    g.setColour (theme->colourAt (litLevel));
    g.setFont (theme->fontOfSize (13.0f));
    g.drawText (EditorTexts::HeaderBar::wordmark, juce::Rectangle<float> (116.0f, 0.0f, 90.0f, h),
                juce::Justification::centredLeft, false);

    if (layoutText.isNotEmpty())
    {
        g.setColour (theme->colourAt (labelLevel));
        g.setFont (theme->fontOfSize (10.0f));
        g.drawText (layoutText, getLayoutLabelBounds().toFloat(), juce::Justification::centredLeft, false);
    }

    drawSunIcon (g);

    // The frame follows the slider but reaches 34.5 pixels to its left, to make room for the sun
    // icon, and 2.5 to its right. drawSunIcon() also places itself from the slider, so the two
    // move together.
    const auto slider = brightnessSlider.getBounds().toFloat();
    g.setColour (theme->colourAt (dimLevel));
    g.drawRoundedRectangle (slider.getX() - 34.5f, slider.getY() - 1.5f, slider.getWidth() + 37.0f,
                            slider.getHeight() + 3.0f, 3.0f, 1.0f);

    g.setColour (theme->colourAt (dimLevel));
    // The outline is 1 pixel thick and centred on its path. The half-pixel inset and the size less
    // 1, 119 for 120, put it exactly on the toggle's outermost pixels.
    g.drawRoundedRectangle (w - 161.5f, 6.5f, 119.0f, h - 13.0f, 3.0f, 1.0f);
    const auto toggle = getThemeToggleBounds().toFloat();
    const bool green = theme->type == PhosphorThemeType::p1Green;
    // Each half is 60 wide, which puts the border at w - 102, where mouseDown() divides the
    // clicks. One half is always lit: for any type but p1Green it is the amber one.
    drawThemeSegment (g, toggle.withWidth (60.0f), EditorTexts::HeaderBar::greenTheme, green);
    drawThemeSegment (g, toggle.withTrimmedLeft (60.0f), EditorTexts::HeaderBar::amberTheme, !green);

    const auto button = getMenuButtonBounds().toFloat();
    const auto u = button.getHeight();
    const auto top = button.getY();
    g.setColour (theme->colourAt (dimLevel));
    g.drawRoundedRectangle (w - 33.5f, top + 0.5f, 25.0f, u - 1.0f, 3.0f, 1.0f);
    g.setColour (theme->colourAt (labelLevel));
    const auto mid = top + u * 0.5f;

    for (const auto dy : { -0.18f * u, 0.0f, 0.18f * u })
        g.drawLine (w - 27.5f, mid + dy, w - 14.5f, mid + dy, 1.5f);

    g.setColour (theme->colourAt (dimLevel));
    g.drawLine (0.0f, h - 0.5f, w, h - 0.5f, 1.0f);
}

void HeaderBar::drawSunIcon (juce::Graphics& g) const
{
    const auto h = (float) getHeight();
    const auto v = 0.52f * h;
    const auto cx = (float) brightnessSlider.getX() - 0.65f * v;
    const auto cy = h * 0.5f;
    const auto r = 0.22f * v;
    const auto stroke = juce::jmax (1.0f, 0.09f * v);

    g.setColour (theme->colourAt (labelLevel));
    g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, stroke);

    for (int i = 0; i < 8; ++i)
    {
        // Angle 0 points right; on screen (y down) the angles grow clockwise.
        const auto angle = (float) i * juce::MathConstants<float>::twoPi / 8.0f;
        const auto dx = std::cos (angle);
        const auto dy = std::sin (angle);
        const auto inner = 0.07f * v + r;
        const auto outer = 2.0f * r;
        g.drawLine (cx + dx * inner, cy + dy * inner, cx + dx * outer, cy + dy * outer, stroke);
    }
}

void HeaderBar::drawThemeSegment (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
                                  bool lit) const
{
    // The lit half is a filled face with its text in the background colour, the other half is text
    // only. The face stays 1 pixel inside the area, clear of the toggle's outline, and the limit
    // of 0 keeps its size from going negative in a very low bar.
    if (lit)
    {
        const auto face = juce::Rectangle<float> (area.getX() + 1.0f, area.getY() + 1.0f,
                                                  juce::jmax (0.0f, area.getWidth() - 2.0f),
                                                  juce::jmax (0.0f, area.getHeight() - 2.0f));
        g.setColour (theme->colourAt (litLevel));
        g.fillRoundedRectangle (face, 3.0f);
        g.setColour (theme->getBackgroundColour());
    }
    else
    {
        g.setColour (theme->colourAt (labelLevel));
    }

    g.setFont (theme->fontOfSize (10.0f));
    const juce::Rectangle<int> box (juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
                                    juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()));
    g.drawText (text, box, juce::Justification::centred, false);
}

float HeaderBar::measureTextWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The -1 takes in all glyphs from index 0, and true counts white space, without which a blank
    // would have no width.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

void HeaderBar::drawTrackedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                 float tracking, juce::Justification justification)
{
    const auto font = g.getCurrentFont();
    float total = 0.0f;
    int count = 0;

    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p, ++count)
        total += measureTextWidth (font, juce::String::charToString (*p));

    // The spacing stands between characters only: three characters 6 wide with a tracking of 0.7
    // take 18 + 1.4 = 19.4.
    if (count > 1)
        total += tracking * (float) (count - 1);

    auto x = area.getX();

    // Only these two justifications are told apart. With any other, such as the centredLeft that
    // paint() passes, the text starts at the left edge.
    if (justification == juce::Justification (juce::Justification::centred))
        x += (area.getWidth() - total) * 0.5f;
    else if (justification == juce::Justification (juce::Justification::centredRight))
        x = area.getRight() - total;

    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto character = juce::String::charToString (*p);
        const auto width = measureTextWidth (font, character);
        g.drawText (character, juce::Rectangle<float> (x, area.getY(), width, area.getHeight()),
                    juce::Justification::centred, false);
        x += width + tracking;
    }
}

//==============================================================================
void HeaderBar::mouseEnter (const juce::MouseEvent& e)
{
    if (!onHoverText)
        return;

    // The bar also hears its slider's events, whose positions are the slider's own.
    const auto p = e.getEventRelativeTo (this).getPosition();

    // The first zone that contains the point gives the text. Without a layout text the label's
    // rectangle is empty and contains no point.
    if (inMenuButton (p))
        onHoverText (EditorTexts::HeaderBar::menuHover);
    else if (inThemeToggle (p))
        onHoverText (EditorTexts::HeaderBar::themeHover);
    else if (brightnessSlider.getBounds().contains (p))
        onHoverText (EditorTexts::HeaderBar::brightnessHover);
    else if (getLayoutLabelBounds().contains (p))
        onHoverText (EditorTexts::HeaderBar::layoutHover);
}

void HeaderBar::mouseExit (const juce::MouseEvent&)
{
    // An empty text clears the help. When the mouse goes from the bar to its slider this comes
    // first, and the slider's mouseEnter then sets the brightness help.
    if (onHoverText)
        onHoverText ({});
}

void HeaderBar::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the slider arrive here too, in the slider's coordinates, and have to be converted
    // before the zones are tested.
    const auto p = e.getEventRelativeTo (this).getPosition();

    if (inMenuButton (p))
    {
        showMenu();
        return;
    }

    if (inThemeToggle (p))
    {
        // The middle of the toggle: at width 800 a press at x 697 means green and one at 698
        // amber. A press on the theme already in use reports nothing.
        const auto chosen = p.x < getWidth() - 102 ? PhosphorThemeType::p1Green : PhosphorThemeType::p3Amber;

        if (chosen != theme->type && onThemeChanged)
            onThemeChanged (chosen);
    }
}

//==============================================================================
juce::PopupMenu HeaderBar::createGuideSubMenu (int darkId, int printId)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (menuLookAndFeel.get());
    menu.addItem (darkId, EditorTexts::HeaderBar::menuDark);
    menu.addItem (printId, EditorTexts::HeaderBar::menuPrint);
    return menu;
}

void HeaderBar::showMenu()
{
    using namespace EditorTexts::HeaderBar;

    juce::PopupMenu manuals;
    manuals.setLookAndFeel (menuLookAndFeel.get());
    manuals.addItem (quickGuidesItem, menuQuickGuides);
    manuals.addSubMenu (menuEnglish, createGuideSubMenu (englishDarkItem, englishPrintItem));
    manuals.addSubMenu (menuGerman, createGuideSubMenu (germanDarkItem, germanPrintItem));
    manuals.addSubMenu (menuJapanese, createGuideSubMenu (japaneseDarkItem, japanesePrintItem));

    juce::PopupMenu menu;
    menu.setLookAndFeel (menuLookAndFeel.get());
    menu.addItem (aboutItem, menuAbout);
    menu.addSeparator();
    menu.addSubMenu (menuManuals, manuals);
    menu.addItem (openPresetFolderItem, menuOpenPresetFolder);
    menu.addItem (setDefaultSizeItem, menuSetDefaultSize);

    // Through every parent and its transform: the editor scales this bar.
    const auto buttonOnScreen = localAreaToGlobal (getMenuButtonBounds());
    const auto options =
        juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (buttonOnScreen);

    // The menu may outlive the bar (the editor closed while it is open): its answer then
    // reaches nothing, and its look stays alive until the menu is gone.
    menu.showMenuAsync (options,
                        [safeThis = juce::Component::SafePointer<HeaderBar> (this),
                         keepLookAndFeel = menuLookAndFeel] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->handleMenuResult (result);
                        });
}

void HeaderBar::handleMenuResult (int itemId)
{
    switch (itemId)
    {
        case aboutItem:
            if (onShowAbout)
                onShowAbout();
            break;

        case quickGuidesItem:
            if (EditorTexts::HeaderBar::quickGuideAddress.isNotEmpty())
                PlatformShell::openInDefaultApp (juce::URL (EditorTexts::HeaderBar::quickGuideAddress));
            break;

        // The six manuals share one callback, which tells the language and dark or print by the id
        // passed on: 10 is the dark German one.
        case englishDarkItem:
        case englishPrintItem:
        case germanDarkItem:
        case germanPrintItem:
        case japaneseDarkItem:
        case japanesePrintItem:
            if (onOpenManual)
                onOpenManual (itemId);
            break;

        case openPresetFolderItem:
            if (onOpenPresetFolder)
                onOpenPresetFolder();
            break;

        case setDefaultSizeItem:
            if (onSetDefaultSize)
                onSetDefaultSize();
            break;

        // A dismissed menu answers 0 and ends here without effect, as does any id not listed
        // above.
        default:
            break;
    }
}

/*
 * Renders a panel of framework widgets under the editor's look-and-feels, once per theme type, and
 * compares chosen pixels with the colours the theme gives for its levels. The theme belongs to the
 * test; the panel and its symbol strip hold references to it, so it has to outlive both. A change
 * of type travels in two steps: it is set on the theme, then the panel's applyTheme hands it on,
 * and rendering comes after that. PNGs are saved at normal and double size, but the checks read
 * the normal one.
 */
#include "editor/PhosphorLookAndFeel.h"
#include "editor/TrimKnobLookAndFeel.h"
#include "tests/support/ComponentRendering.h"
#include "theme/SymbolGlyphs.h"

#include <gtest/gtest.h>

namespace
{
// A strip of text drawn the way the editor's own components draw: theme font and colour.
struct SymbolStrip : juce::Component
{
    explicit SymbolStrip (PhosphorTheme& t)
        : theme (t)
    {
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (theme.colourAt (0.7f));
        g.setFont (theme.fontOfSize (12.0f));
        SymbolGlyphs::drawText (
            g,
            juce::String::fromUTF8 ("A\xe2\x86\x92"
                                    "B  SKY \xcf\x84  MATCH \xe2\x96\xb3  "
                                    "\xe2\x98\x85\xe2\x98\x86  \xe2\x9c\x94 \xe2\x9c\x98"),
            getLocalBounds().toFloat(), juce::Justification::centredLeft);
    }

    PhosphorTheme& theme;
};

// A panel of the framework widgets the editor uses, under the editor's look-and-feel.
struct SamplePanel : juce::Component
{
    explicit SamplePanel (PhosphorTheme& t)
        : theme (t)
        , lookAndFeel (t)
        , trimLookAndFeel (t)
        , symbols (t)
    {
        // Child widgets without a look-and-feel of their own inherit this one from the panel; the
        // trim knob is given its own further down.
        setLookAndFeel (&lookAndFeel);

        label.setText (juce::String::fromUTF8 ("LUFS-I \xe2\x88\x92"
                                               "14.0"),
                       juce::dontSendNotification);
        button.setButtonText ("BYPASS");
        brightness.setSliderStyle (juce::Slider::LinearHorizontal);
        brightness.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        brightness.setRange (-1.0, 1.0);
        brightness.setValue (0.45);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // Angles run clockwise from the top: 210 to 510 degrees, a sweep of 300. The value 0.6
        // therefore puts the pointer at 210 + 180 = 390 degrees, which is 30 degrees right of the
        // top.
        knob.setRotaryParameters (juce::MathConstants<float>::pi * 7.0f / 6.0f,
                                  juce::MathConstants<float>::pi * 17.0f / 6.0f, true);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.6);
        trim.setLookAndFeel (&trimLookAndFeel);
        trim.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        trim.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        trim.setRange (-6.0, 6.0);
        trim.setValue (2.0);
        valueBox.setSliderStyle (juce::Slider::LinearBar);
        valueBox.setRange (0.0, 10.0, 0.1);
        valueBox.setValue (3.3);

        for (auto* c : std::initializer_list<juce::Component*>{ &label, &button, &brightness, &knob, &trim,
                                                                &valueBox, &symbols })
            addAndMakeVisible (c);

        // Comes last because it triggers resized(), which lays out the widgets set up above.
        setSize (420, 200);
    }

    ~SamplePanel() override
    {
        // JUCE components keep a plain link to their look-and-feel, so both links are cut before
        // the members go. The panel's own base class is destroyed after its members and would
        // otherwise still refer to a dead object.
        trim.setLookAndFeel (nullptr);
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        // The colour is looked up through the look-and-feel instead of the theme, so the
        // background check also covers what applyTheme stored there.
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
    }

    void resized() override
    {
        label.setBounds (10, 10, 180, 24);
        button.setBounds (10, 44, 100, 28);
        brightness.setBounds (10, 84, 180, 12);
        valueBox.setBounds (10, 108, 120, 22);
        knob.setBounds (220, 10, 80, 80);
        trim.setBounds (320, 20, 56, 56);
        symbols.setBounds (10, 150, 400, 30);
    }

    void applyTheme()
    {
        // The look-and-feel takes over the theme's colours first; the change message then makes
        // the panel and its children respond to the new state. In the other order they would
        // respond to the old one.
        lookAndFeel.applyTheme();
        sendLookAndFeelChange();
    }

    PhosphorTheme& theme;
    // Both look-and-feels are declared before the widgets, so they are built earlier and destroyed
    // later than the widgets drawn with them.
    PhosphorLookAndFeel lookAndFeel;
    TrimKnobLookAndFeel trimLookAndFeel;
    juce::Label label;
    juce::TextButton button;
    juce::Slider brightness, knob, trim, valueBox;
    SymbolStrip symbols;
};

// Finds the solid ink of light text on a dark ground: smoothed letter edges are blends with the
// background and so darker than the full text colour. An empty area gives the default transparent
// black, and of equally bright pixels the first one found is kept.
juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Colour best;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > best.getPerceivedBrightness())
                best = image.getPixelAt (x, y);
    return best;
}
} // namespace

TEST (ThemedWidgets, PanelRendersInEachLookWithTheThemeColours)
{
    for (const auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        PhosphorTheme theme;
        // Built before the type is set, so the colours of the look under test have to arrive
        // through applyTheme and not through the constructor.
        SamplePanel panel (theme);
        theme.setThemeType (type);
        panel.applyTheme();

        // At normal size one pixel is one panel unit, so layout numbers serve as pixel positions:
        // the knob at (220, 10), 80 wide and high, has its centre at (260, 50).
        const auto image = ComponentRendering::render (panel);
        const auto name =
            type == PhosphorThemeType::p3Amber ? juce::String ("amber") : juce::String ("green");
        ComponentRendering::savePng (image, "widgets-" + name);
        ComponentRendering::savePng (ComponentRendering::render (panel, 2.0f), "widgets-" + name + "-2x");

        const auto background = theme.getBackgroundColour();
        // A spot free of widgets: below the value box, above the symbol strip and left of the
        // knob.
        EXPECT_EQ (ComponentRendering::pixelAt (image, 200, 140), background) << name;

        // Knob: the centre dot is the pointer's bright level.
        EXPECT_TRUE (ComponentRendering::coloursClose (ComponentRendering::pixelAt (image, 260, 50),
                                                       theme.colourAt (0.85f), 2))
            << name;

        // Brightness slider: the thumb at its value carries the same level.
        const auto thumbX =
            panel.brightness.getX() +
            juce::roundToInt (panel.brightness.getPositionOfValue (panel.brightness.getValue()));
        // The slider reports the thumb's position relative to itself, hence the added getX(). Row
        // 90 is the middle of the slider: 84 + 12 / 2.
        EXPECT_TRUE (ComponentRendering::coloursClose (ComponentRendering::pixelAt (image, thumbX, 90),
                                                       theme.colourAt (0.85f), 2))
            << name;

        // Label and button text: their brightest pixels are the text levels of the look.
        EXPECT_TRUE (ComponentRendering::coloursClose (brightestIn (image, panel.label.getBounds()),
                                                       theme.colourAt (0.7f), 3))
            << name;
        // Four pixels are taken off each side to keep the button's frame out of the search,
        // leaving the letters to decide the result.
        EXPECT_TRUE (ComponentRendering::coloursClose (
            brightestIn (image, panel.button.getBounds().reduced (4)), theme.colourAt (0.7f), 3))
            << name;

        // The symbol strip has ink all the way along it, the symbols included.
        for (int x = 14; x < 250; x += 40)
            EXPECT_GT (
                ComponentRendering::countPixelsDifferentFrom (image, background, 30, { x, 150, 40, 30 }), 10)
                << name << " at x " << x;
    }
}

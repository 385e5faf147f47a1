/*
 * Drives the six knobs of the controls row, and one more over the trim parameter, through real
 * parameters and labels, and checks readouts, typed entry, colours, layout and the tempo marker. A
 * parameter set on the bench must show up in the knob's label, and text typed into the label must
 * come back as a parameter value, so the tests push at one end of that loop and look at the other.
 * The last tests check the foresight knob's conversions from tempo to angle and then its drawing,
 * by pixels at positions computed with them.
 */
#include "editor/ControlsRow.h"
#include "editor/EditorTexts.h"
#include "shared/Identifiers.h"
#include "tests/editor/ControlTestSupport.h"
#include "tests/support/ComponentRendering.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct KnobFixture : ::testing::Test
{
    KnobFixture() { bench.place (row, { 10, 0, 760, 84 }, 780, 84); }

    // Ids are matched by position, so the list must keep the order of row.knobs. An id that is not
    // in it gets the trim knob without any complaint, so a further knob of the row has to be added
    // here.
    PhosphorKnob& knobFor (const juce::String& id)
    {
        const juce::String* ids[] = { &ParamIDs::gain,   &ParamIDs::composure, &ParamIDs::grip,
                                      &ParamIDs::energy, &ParamIDs::foresight, &ParamIDs::ceiling };

        for (size_t i = 0; i < 6; ++i)
            if (*ids[i] == id)
                return *row.knobs[i];

        return trimKnob;
    }

    // Declared first, so that it is built before and destroyed after the row and the knob, which
    // are given its theme and its processor's parameter state.
    ControlTestBench bench;
    ControlsRow row{ bench.theme, bench.processor.valueTreeState };
    // The TRIM readout follows the same entry rules; a knob over its parameter stands in.
    PhosphorKnob trimKnob{ bench.theme, bench.processor.valueTreeState,    ParamIDs::trim,
                           "TRIM",      EditorTexts::Knobs::decibelSuffix, {} };
};
} // namespace

TEST_F (KnobFixture, ReadoutsShowDecibelsWithSignAndPercentagesAsWholeNumbers)
{
    struct Case
    {
        const juce::String& id;
        float value;
        const char* readout;
        const char* editText;
    };

    // The sign belongs to the rounded value: 0.1 gets a plus, while -0.04 becomes 0.0 without a
    // minus. 49.6 and 49.4 lie on either side of the point where a whole number rounds up.
    const Case cases[] = {
        { ParamIDs::gain, 0.1f, "+0.1 dB", "+0.1" },     { ParamIDs::gain, 3.5f, "+3.5 dB", "+3.5" },
        { ParamIDs::gain, 0.0f, "0.0 dB", "0.0" },       { ParamIDs::gain, -0.04f, "0.0 dB", "0.0" },
        { ParamIDs::gain, -12.0f, "-12.0 dB", "-12.0" }, { ParamIDs::ceiling, -1.0f, "-1.0 dB", "-1.0" },
        { ParamIDs::ceiling, 0.0f, "0.0 dB", "0.0" },    { ParamIDs::composure, 49.6f, "50", "50" },
        { ParamIDs::composure, 49.4f, "49", "49" },      { ParamIDs::energy, 0.0f, "0", "0" },
        { ParamIDs::foresight, 100.0f, "100", "100" },   { ParamIDs::trim, -0.1f, "-0.1 dB", "-0.1" },
    };

    for (const auto& c : cases)
    {
        auto& knob = knobFor (c.id);
        bench.setParameter (c.id, c.value);

        EXPECT_EQ (knob.valueLabel.getText(), c.readout) << c.id << " " << c.value;
        EXPECT_EQ (knob.getValueText(), c.readout);

        // The editor shows the number and its sign without the unit. Closing it with true discards
        // its text, so looking at it cannot change the parameter.
        knob.valueLabel.showEditor();
        EXPECT_EQ (knob.valueLabel.getCurrentTextEditor()->getText(), c.editText) << c.id << " " << c.value;
        knob.valueLabel.hideEditor (true);
    }
}

TEST_F (KnobFixture, DefaultsReadAsTheParametersStart)
{
    const char* expected[] = { "0.0 dB", "50", "50", "50", "50", "-1.0 dB" };

    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ (row.knobs[i]->valueLabel.getText(), expected[i]) << i;
}

TEST_F (KnobFixture, TypedValuesAreClampedAndSnappedAndTextWithoutANumberChangesNothing)
{
    struct Case
    {
        const juce::String& id;
        float before;
        const char* typed;
        float expected;
        const char* readout;
    };

    // Numbers beyond the range stop at its end, infinity included: 50 and inf both give 12.0.
    // Rounding to the step turns 2.26 into 2.3 and -0.01 into 0.0. Text that gives no number, nan
    // included, keeps the value from before.
    const Case cases[] = {
        { ParamIDs::gain, 0.0f, "50", 12.0f, "+12.0 dB" },
        { ParamIDs::gain, 2.0f, "abc", 2.0f, "+2.0 dB" },
        { ParamIDs::gain, 3.5f, "nan", 3.5f, "+3.5 dB" },
        { ParamIDs::gain, 3.5f, "inf", 12.0f, "+12.0 dB" },
        { ParamIDs::gain, 3.5f, "-inf", -12.0f, "-12.0 dB" },
        { ParamIDs::gain, 0.0f, "+2.26", 2.3f, "+2.3 dB" },
        { ParamIDs::gain, 1.0f, "-0.01", 0.0f, "0.0 dB" },
        { ParamIDs::ceiling, -1.0f, "abc", -1.0f, "-1.0 dB" },
        { ParamIDs::ceiling, -3.0f, "-", -3.0f, "-3.0 dB" },
        { ParamIDs::ceiling, -1.0f, "0", 0.0f, "0.0 dB" },
        { ParamIDs::ceiling, -1.0f, "NaN", -1.0f, "-1.0 dB" },
        { ParamIDs::composure, 40.0f, "abc", 40.0f, "40" },
        { ParamIDs::energy, 30.0f, "", 30.0f, "30" },
        { ParamIDs::grip, 50.0f, "250", 100.0f, "100" },
        { ParamIDs::trim, 0.0f, "9", 6.0f, "+6.0 dB" },
        { ParamIDs::trim, 2.0f, "nan", 2.0f, "+2.0 dB" },
        { ParamIDs::trim, 2.0f, "x", 2.0f, "+2.0 dB" },
    };

    for (const auto& c : cases)
    {
        auto& knob = knobFor (c.id);
        bench.setParameter (c.id, c.before);
        typeInto (knob.valueLabel, c.typed);

        EXPECT_NEAR (bench.parameterValue (c.id), c.expected, 1.0e-4f) << c.id << " typed " << c.typed;
        EXPECT_EQ (knob.valueLabel.getText(), c.readout) << c.id << " typed " << c.typed;
        EXPECT_EQ (knob.valueLabel.findColour (juce::Label::textColourId), bench.theme.colourAt (0.7f));
    }

    // Nothing that is not a number reached the saved state either.
    juce::MemoryBlock blob;
    bench.processor.getStateInformation (blob);
    EXPECT_FALSE (blob.toString().containsIgnoreCase ("nan"));
}

TEST_F (KnobFixture, DoubleClickReturnsTheDialToTheParameterDefault)
{
    bench.setParameter (ParamIDs::ceiling, -6.0f);
    auto& dial = row.ceilingKnob.slider;
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), { 20.0f, 20.0f },
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f,
                                  0.0f, 0.0f, 0.0f, &dial, &dial, now, { 20.0f, 20.0f }, now, 2, false);
    // Called directly with a click count of 2, so no real mouse timing is involved. The dial must
    // go from -6.0 to the default of -1.0.
    dial.mouseDoubleClick (click);

    EXPECT_FLOAT_EQ (bench.parameterValue (ParamIDs::ceiling), -1.0f);
    EXPECT_EQ (row.ceilingKnob.valueLabel.getText(), "-1.0 dB");
}

TEST_F (KnobFixture, LimitingLightsTheGainReadoutWhateverTheBrightness)
{
    auto& gain = row.gainKnob;
    const auto text = [&] { return gain.valueLabel.findColour (juce::Label::textColourId); };

    for (auto offset : { -0.6f, 0.0f, 0.8f })
    {
        // The highlight is one fixed colour per theme type, while the normal readout colour is
        // taken from the theme at its current brightness; the three offsets must leave the first
        // alone.
        bench.setTheme (PhosphorThemeType::p1Green, offset);
        gain.setLimiting (true);
        EXPECT_EQ (text(), juce::Colour (0xffdfffe0)) << offset;

        // A readout refreshed while limiting keeps the highlight: moved by the host, retyped.
        bench.setParameter (ParamIDs::gain, 1.0f + offset);
        EXPECT_EQ (text(), juce::Colour (0xffdfffe0));
        typeInto (gain.valueLabel, "2");
        EXPECT_EQ (text(), juce::Colour (0xffdfffe0));

        gain.setLimiting (false);
        EXPECT_EQ (text(), bench.theme.colourAt (0.7f));
    }

    // Here the theme changes while limiting is on: the knob has to switch to the other theme's
    // highlight without a new call of setLimiting.
    gain.setLimiting (true);
    bench.setTheme (PhosphorThemeType::p3Amber);
    EXPECT_EQ (text(), juce::Colour (0xffffe0a0));
}

TEST_F (KnobFixture, TheEditorOpensInTheThemesEditingColours)
{
    bench.setTheme (PhosphorThemeType::p1Green, 0.2f);
    auto& label = row.energyKnob.valueLabel;
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    // Each channel goes a little towards white, which is what juce::Colour::brighter (0.06f)
    // computes: a channel of 0 becomes 255 - 255 / 1.06, cut to 14.
    const auto background = bench.theme.getBackgroundColour();
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId),
               juce::Colour ((juce::uint8) (255 - (255 - background.getRed()) / 1.06f),
                             (juce::uint8) (255 - (255 - background.getGreen()) / 1.06f),
                             (juce::uint8) (255 - (255 - background.getBlue()) / 1.06f)));
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), bench.theme.colourAt (0.85f));
    label.hideEditor (true);
}

TEST (PhosphorKnob, ReadoutsNeverShowANegativeOrPositiveZero)
{
    const auto dB = EditorTexts::Knobs::decibelSuffix;

    // A value that rounds to zero has no sign, not even negative zero, which printf-style
    // formatting would show as -0.0.
    for (auto value : { -0.0, 0.0, -0.04, 0.04, -1.0e-12, 1.0e-12 })
        EXPECT_EQ (PhosphorKnob::formatValue (value, dB), "0.0 dB") << value;

    // Halves round away from zero: -0.05 gives -0.1 and 99.5 gives 100.
    EXPECT_EQ (PhosphorKnob::formatValue (-0.05, dB), "-0.1 dB");
    EXPECT_EQ (PhosphorKnob::formatValue (11.96, dB), "+12.0 dB");
    EXPECT_EQ (PhosphorKnob::formatValue (-0.4, {}), "0");
    EXPECT_EQ (PhosphorKnob::formatValue (99.5, {}), "100");
}

TEST (PhosphorKnob, DialAndReadoutLayoutKeepsTheDesignSizeAtEveryWindowWidth)
{
    // 126 x 84 knobs: a 55-pixel dial centred at the top, a 70 x 22 readout (9 % and 2.8 %
    // of the 780-wide design) centred 7 pixels above the bottom, however wide the window
    // that holds the row was when the row was laid out.
    for (auto windowWidth : { 546, 780, 1000, 1560 })
    {
        ControlTestBench bench;
        ControlsRow row (bench.theme, bench.processor.valueTreeState);
        // Only the window around the row changes size; the row is given the same 760 x 84 bounds,
        // so the expected knob bounds are the same four times. A window 546 wide is 59 high, 58.8
        // rounded.
        bench.place (row, { 10, 0, 760, 84 }, windowWidth,
                     juce::roundToInt (84.0f * (float) windowWidth / 780.0f));

        for (auto* knob : row.knobs)
        {
            EXPECT_EQ (knob->getWidth(), 126);
            // 35 is (126 - 55) / 2 rounded down, 28 is (126 - 70) / 2, and 66 is 84 - 7 - 11, half
            // the readout's height above its centre.
            EXPECT_EQ (knob->slider.getBounds(), juce::Rectangle<int> (35, 0, 55, 55));
            EXPECT_EQ (knob->valueLabel.getBounds(), juce::Rectangle<int> (28, 66, 70, 22)) << windowWidth;
        }

        // On screen the readout is scaled with the row: 140 x 44 in a 1560-wide window.
        const auto onScreen =
            bench.window.getLocalArea (&row.gainKnob.valueLabel, row.gainKnob.valueLabel.getLocalBounds());
        EXPECT_NEAR (onScreen.getWidth(), 70.0 * windowWidth / 780.0, 2.0);
        EXPECT_NEAR (onScreen.getHeight(), 22.0 * windowWidth / 780.0, 2.0);
    }
}

//==============================================================================
TEST (ForesightKnob, TempoPositionsAndAngles)
{
    struct Case
    {
        double bpm, position;
    };

    // The position is 5772 / bpm, capped at 100: 120 gives 48.1, and 57.72 is the tempo that just
    // reaches the cap. Tempos that are zero, negative or not finite give -1, which lies outside
    // the dial's range and so cannot be mistaken for a position.
    for (const auto& c : { Case{ 120.0, 48.1 }, Case{ 60.0, 96.2 }, Case{ 57.72, 100.0 }, Case{ 40.0, 100.0 },
                           Case{ 1000.0, 5.772 }, Case{ 0.0, -1.0 }, Case{ -120.0, -1.0 },
                           Case{ std::numeric_limits<double>::infinity(), -1.0 },
                           Case{ std::numeric_limits<double>::quiet_NaN(), -1.0 } })
        EXPECT_NEAR (ForesightKnob::tempoToPosition (c.bpm), c.position, 1.0e-9) << c.bpm;

    // The dial sweeps 300 degrees, three per position, from 210 to 510, clockwise from the top.
    // Positions outside 0 to 100 stay at the ends.
    const auto pi = juce::MathConstants<float>::pi;
    EXPECT_FLOAT_EQ (ForesightKnob::positionToAngle (0.0), 7.0f * pi / 6.0f);
    EXPECT_FLOAT_EQ (ForesightKnob::positionToAngle (50.0), 2.0f * pi);
    EXPECT_FLOAT_EQ (ForesightKnob::positionToAngle (100.0), 17.0f * pi / 6.0f);
    EXPECT_FLOAT_EQ (ForesightKnob::positionToAngle (140.0), 17.0f * pi / 6.0f);
    EXPECT_FLOAT_EQ (ForesightKnob::positionToAngle (-5.0), 7.0f * pi / 6.0f);
}

TEST_F (KnobFixture, TempoMarkerDrawsItsWindowAndTickInsideTheDial)
{
    auto& knob = row.foresightKnob;
    // The dial's own pointer out of the way, at seven o'clock.
    bench.setParameter (ParamIDs::foresight, 0.0f);

    const auto draw = [&] (std::optional<double> tempo)
    {
        knob.setHostTempo (tempo);
        return ComponentRendering::render (knob, 4.0f);
    };

    // Dial centre (62.5, 27.5), marker radius 27.5 - 10 = 17.5, all scaled by 4.
    const auto pointAt = [] (const juce::Image& image, double position, float radius)
    {
        // Angles run clockwise from the top, hence sine for x and minus cosine for y: position 50
        // at radius 17.5 is pixel (250, 40).
        const auto a = ForesightKnob::positionToAngle (position);
        return ComponentRendering::pixelAt (image, juce::roundToInt (4.0f * (62.5f + radius * std::sin (a))),
                                            juce::roundToInt (4.0f * (27.5f - radius * std::cos (a))));
    };

    const auto none = draw (std::nullopt);
    const auto at120 = draw (120.0);
    const auto at40 = draw (40.0);
    ComponentRendering::savePng (at120, "foresight-knob-120bpm");
    ComponentRendering::savePng (at40, "foresight-knob-40bpm");

    const auto window = bench.theme.colourAt (0.3f);
    const auto tick = bench.theme.colourAt (0.7f);

    // 120 bpm puts the marker at 48.1. Its window covers 40 and 56.5 but not 34 or 62, and the
    // tick is probed at radius 19.5, two units further out than the window.
    EXPECT_EQ (pointAt (at120, 40.0, 17.5f), window);
    EXPECT_EQ (pointAt (at120, 56.5, 17.5f), window);
    EXPECT_TRUE (pointAt (at120, 62.0, 17.5f).isTransparent());
    EXPECT_TRUE (pointAt (at120, 34.0, 17.5f).isTransparent());
    EXPECT_EQ (pointAt (at120, 48.1, 19.5f), tick);
    EXPECT_TRUE (pointAt (none, 48.1, 19.5f).isTransparent());
    EXPECT_TRUE (pointAt (none, 45.0, 17.5f).isTransparent());

    // 40 bpm is capped, so the marker sits at the end of the dial: the window still covers 92 but
    // not 86, and the tick is at 100.
    EXPECT_EQ (pointAt (at40, 92.0, 17.5f), window);
    EXPECT_TRUE (pointAt (at40, 86.0, 17.5f).isTransparent());
    EXPECT_EQ (pointAt (at40, 100.0, 19.5f), tick);

    // No tempo, or one that means nothing, draws exactly what no marker draws.
    const auto differingPixels = [] (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        return count;
    };

    // Shows that the comparison can tell pictures apart; otherwise the zeros below might mean that
    // no marker is ever drawn.
    EXPECT_GT (differingPixels (at120, none), 100);

    // The knob last had a valid tempo, 40, so these also show that a meaningless one removes the
    // marker already there.
    for (auto tempo :
         { 0.0, -90.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() })
        EXPECT_EQ (differingPixels (draw (tempo), none), 0) << tempo;
}

/*
 * Checks the panel's logic without painting: row positions, hit testing, clicks, hover,
 * correlation zones and value texts. Mouse handlers and the timer callback are called directly,
 * and the callbacks record what the panel asks for, so the outcome can be compared with tables.
 * Row positions depend on the layout and on the reference state, so a test sets those first and
 * then derives or states its coordinates. The tests also read the panel's own state, such as flash
 * deadlines and the hovered row, and take time from the fake clock.
 */
#include "editor/LoudnessPanel.h"
#include "tests/editor/MeterTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace MeterTestSupport;
using Target = LoudnessPanel::ResetTarget;

namespace
{
// The arguments of the two calls that decide which rows exist: the first three fields go to
// setLayout, the last two to setReferenceState.
struct Layout
{
    const char* name;
    bool stereo, lfe, beyond51, reference51;
};

const Layout stereo{ "STEREO", true, false, false, false };
const Layout mono{ "MONO", false, false, false, false };
const Layout surround51{ "5.1", false, true, false, false };
const Layout atmos{ "7.1.4", false, true, true, false };
const Layout atmosFoldDown{ "7.1.4", false, true, true, true };
// Has neither a correlation nor an LFE row, yet has the reference row, which shows that the
// reference row does not depend on the LFE.
const Layout noLfeBeyond51{ "7.0.2", false, false, true, false };

// The panel at its design width, as the metering region sizes it.
struct PanelFixture : ::testing::Test
{
    PanelFixture()
    {
        panel.setSize (200, 379);
        panel.stopTimer();
        // The panel takes its time from here, so flash deadlines can be compared exactly.
        panel.clock = &FakeClock::now;
        panel.onResetReadout = [this] (Target t) { resets.push_back (t); };
        panel.onMeterReferenceChanged = [this] (bool use51) { references.push_back (use51); };
    }

    // Sets both halves of the state, so a case does not inherit the reference state of the one
    // before it.
    void setLayout (const Layout& layout)
    {
        panel.setLayout (layout.name, layout.stereo, layout.lfe);
        panel.setReferenceState (layout.beyond51, layout.reference51);
    }

    // A press and release at one point. The release matters on the reset row, which would
    // otherwise stay pressed. The handlers are called on the panel itself, so a point over the
    // trim knob still reaches the panel.
    void click (float x, float y)
    {
        panel.mouseDown (mouseAt (panel, x, y));
        panel.mouseUp (mouseAt (panel, x, y));
    }

    PhosphorTheme theme;
    LoudnessPanel panel{ &theme };
    std::vector<Target> resets;
    std::vector<bool> references;
};

using R = LoudnessPanel::Row;
} // namespace

// A row is 22 high, with extra space after some groups. In stereo, row 1 ends at 44 and row 2
// starts at 46, and row 4 ends at 112 and row 5 starts at 116. Mono drops row 1, so everything
// below moves up by 22. Row 15 takes row 1's place when there is an LFE, row 17 appears beyond
// 5.1, and row 16 comes in above it for fold-down.
TEST_F (PanelFixture, RowsStackByLayout)
{
    const struct
    {
        const Layout* layout;
        std::map<int, float> tops; // rows not listed are absent
    } cases[] = {
        { &stereo,
          { { 0, 0 },
            { 1, 22 },
            { 2, 46 },
            { 3, 68 },
            { 4, 90 },
            { 5, 116 },
            { 6, 138 },
            { 7, 160 },
            { 8, 184 },
            { 9, 206 },
            { 10, 228 },
            { 11, 250 },
            { 12, 272 },
            { 13, 294 },
            { 14, 320 } } },
        { &mono,
          { { 0, 0 },
            { 2, 24 },
            { 3, 46 },
            { 4, 68 },
            { 5, 94 },
            { 6, 116 },
            { 7, 138 },
            { 8, 162 },
            { 9, 184 },
            { 10, 206 },
            { 11, 228 },
            { 12, 250 },
            { 13, 272 },
            { 14, 298 } } },
        { &surround51,
          { { 0, 0 },
            { 15, 22 },
            { 2, 46 },
            { 5, 116 },
            { 8, 184 },
            { 9, 206 },
            { 14, 320 },
            { 3, 68 },
            { 4, 90 },
            { 6, 138 },
            { 7, 160 },
            { 10, 228 },
            { 11, 250 },
            { 12, 272 },
            { 13, 294 } } },
        { &atmos,
          { { 0, 0 },
            { 15, 22 },
            { 2, 46 },
            { 3, 68 },
            { 4, 90 },
            { 5, 116 },
            { 6, 138 },
            { 7, 160 },
            { 8, 184 },
            { 17, 206 },
            { 9, 228 },
            { 10, 250 },
            { 11, 272 },
            { 12, 294 },
            { 13, 316 },
            { 14, 342 } } },
        { &atmosFoldDown,
          { { 0, 0 },
            { 15, 22 },
            { 2, 46 },
            { 3, 68 },
            { 4, 90 },
            { 5, 116 },
            { 6, 138 },
            { 7, 160 },
            { 8, 184 },
            { 16, 206 },
            { 17, 228 },
            { 9, 250 },
            { 10, 272 },
            { 11, 294 },
            { 12, 316 },
            { 13, 338 },
            { 14, 364 } } },
        { &noLfeBeyond51,
          { { 0, 0 },
            { 2, 24 },
            { 3, 46 },
            { 4, 68 },
            { 5, 94 },
            { 6, 116 },
            { 7, 138 },
            { 8, 162 },
            { 17, 184 },
            { 9, 206 },
            { 10, 228 },
            { 11, 250 },
            { 12, 272 },
            { 13, 294 },
            { 14, 320 } } },
    };

    for (const auto& c : cases)
    {
        // Two layouts share the name 7.1.4, so the suffix tells their failures apart.
        SCOPED_TRACE (c.layout->name + std::string (c.layout->reference51 ? " fold-down" : ""));
        setLayout (*c.layout);

        // Goes one past both ends of the row numbers, 0 to 17, to check that an unknown row is
        // reported as absent. The same panel runs through the cases, so a row left over from the
        // previous layout would be caught as well.
        for (int row = -1; row <= 18; ++row)
        {
            const auto expected = c.tops.count (row) != 0 ? c.tops.at (row) : -1.0f;
            EXPECT_EQ (panel.rowTop (row), expected) << "row " << row;
        }
    }
}

// The space below a group belongs to the row above it: in stereo, row 1 is drawn down to 44 but
// still answers at 45, and row 4 answers at 115. PEAK OUT and the LFE row are exceptions and stop
// after their own 22 pixels. Below the reset row, at 320 + 22 = 342, there is no row.
TEST_F (PanelFixture, RowSpansReachDownToTheNextRow)
{
    const struct
    {
        const Layout* layout;
        float y;
        int row;
    } cases[] = {
        { &stereo, -1.0f, -1 },
        { &stereo, 0.0f, 0 },
        { &stereo, 21.0f, 0 },
        { &stereo, 22.0f, 1 },
        { &stereo, 45.0f, 1 },
        { &stereo, 46.0f, 2 },
        { &stereo, 115.0f, 4 },
        { &stereo, 116.0f, 5 },
        { &stereo, 319.0f, 13 },
        { &stereo, 341.0f, 14 },
        { &stereo, 342.0f, -1 },
        // Mono: the two pixels between PEAK OUT and GR SLOW belong to no row.
        { &mono, 21.0f, 0 },
        { &mono, 22.0f, -1 },
        { &mono, 23.0f, -1 },
        { &mono, 24.0f, 2 },
        { &surround51, 22.0f, 15 },
        { &surround51, 43.0f, 15 },
        { &surround51, 44.0f, -1 },
        { &surround51, 46.0f, 2 },
        // The fold-down rows sit inside what would be row 8's span.
        { &atmos, 205.0f, 8 },
        { &atmos, 206.0f, 17 },
        { &atmos, 227.0f, 17 },
        { &atmos, 228.0f, 9 },
        { &atmosFoldDown, 205.0f, 8 },
        { &atmosFoldDown, 206.0f, 16 },
        { &atmosFoldDown, 228.0f, 17 },
        { &atmosFoldDown, 250.0f, 9 },
        { &atmosFoldDown, 385.0f, 14 },
        { &atmosFoldDown, 386.0f, -1 },
    };

    for (const auto& c : cases)
    {
        setLayout (*c.layout);
        EXPECT_EQ (panel.rowAt (c.y), c.row)
            << c.layout->name << (c.layout->reference51 ? " 5.1" : "") << " y " << c.y;
    }
}

TEST_F (PanelFixture, ClicksOnResettableRowsAskForTheirResetAndFlash)
{
    const struct
    {
        // Each row is paired with a layout that shows it, since an absent row has no position to
        // click.
        const Layout* layout;
        int row;
        std::optional<Target> target;
        // A pointer to the member holding the flash deadline, or null where this test checks none.
        // The reset button's flash has its own length and its own test.
        double LoudnessPanel::*flash;
    } cases[] = {
        { &stereo, R::peakOutRow, std::nullopt, nullptr },
        { &stereo, R::correlationRow, std::nullopt, nullptr },
        { &stereo, R::grSlowRow, std::nullopt, nullptr },
        { &stereo, R::grFastRow, std::nullopt, nullptr },
        { &stereo, R::grMaxRow, Target::grMax, &LoudnessPanel::grMaxFlashUntil },
        { &stereo, R::trimRow, std::nullopt, nullptr },
        { &stereo, R::trimPeakRow, Target::trimPeak, &LoudnessPanel::trimPeakFlashUntil },
        { &stereo, R::tpMaxRow, Target::truePeak, &LoudnessPanel::tpMaxFlashUntil },
        { &stereo, R::integratedRow, Target::integrated, &LoudnessPanel::integratedFlashUntil },
        { &stereo, R::matchRow, std::nullopt, nullptr },
        { &stereo, R::shortTermRow, std::nullopt, nullptr },
        { &stereo, R::momentaryRow, std::nullopt, nullptr },
        { &stereo, R::lraRow, Target::loudnessRange, &LoudnessPanel::lraFlashUntil },
        { &stereo, R::plrRow, std::nullopt, nullptr },
        { &stereo, R::resetRow, Target::all, nullptr },
        { &surround51, R::lfePeakRow, Target::lfePeak, nullptr },
        { &atmosFoldDown, R::tpOutRow, Target::foldDownTruePeak, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("row " + std::to_string (c.row));
        setLayout (*c.layout);
        resets.clear();
        // Moves time on before each click, so a deadline left by an earlier click cannot pass for
        // a new one.
        FakeClock::ms() += 1000.0;

        // x 20 is far left of the reset button's pill, so the reset row takes clicks over its
        // width and not just on the pill.
        click (20.0f, panel.rowTop (c.row) + 10.0f);

        if (c.target.has_value())
        {
            EXPECT_EQ (resets, std::vector<Target>{ *c.target });
        }
        else
        {
            EXPECT_TRUE (resets.empty());
        }

        if (c.flash != nullptr)
        {
            EXPECT_EQ (panel.*(c.flash), FakeClock::ms() + 100.0);
        }

        // The pointer shape and the click handling must agree on which rows do something.
        EXPECT_EQ (LoudnessPanel::isClickableRow (c.row), c.target.has_value());
    }

    // Clickable for its switch, though it asks for no reset, so it is not in the table above.
    EXPECT_TRUE (LoudnessPanel::isClickableRow (R::referenceRow));
    EXPECT_FALSE (LoudnessPanel::isClickableRow (-1));
}

TEST_F (PanelFixture, AClickOnTruePeakStopsTheOverDotAtOnce)
{
    panel.setNoOver (false);
    // In the default stereo layout TP MAX starts at 160, so 165 is inside it.
    click (20.0f, 165.0f);
    // The panel clears its own flag on the click and does not wait for the next tick to bring the
    // new state.
    EXPECT_TRUE (panel.noOver);
}

TEST_F (PanelFixture, TheResetButtonIsPressedWhileHeldAndFlashesAfter)
{
    const auto y = panel.rowTop (R::resetRow) + 10.0f;
    panel.mouseDown (mouseAt (panel, 170.0f, y));

    EXPECT_TRUE (panel.resetPressed);
    // The deadline is set on the press, not on the release, and is 150 ms away where the rows use
    // 100.
    EXPECT_EQ (panel.resetFlashUntil, FakeClock::ms() + 150.0);
    EXPECT_EQ (resets, std::vector<Target>{ Target::all });

    panel.mouseUp (mouseAt (panel, 170.0f, y));
    EXPECT_FALSE (panel.resetPressed);

    // Without a reset callback the button still looks pressed; the rows do nothing.
    panel.onResetReadout = nullptr;
    panel.mouseDown (mouseAt (panel, 170.0f, y));
    EXPECT_TRUE (panel.resetPressed);
    panel.mouseUp (mouseAt (panel, 170.0f, y));

    // Starts from a known 0, so a flash begun without a callback would show as a change.
    panel.grMaxFlashUntil = 0.0;
    click (20.0f, 95.0f);
    EXPECT_EQ (panel.grMaxFlashUntil, 0.0);
}

TEST_F (PanelFixture, TheReferenceSwitchAsksForTheHalfClicked)
{
    setLayout (atmos);
    const auto bounds = panel.referenceSwitchBounds();
    // The reference row starts at 206 and the switch sits 2 pixels below that. It is 64 wide, so
    // its halves meet at 132 + 32 = 164, which belongs to the right half.
    EXPECT_EQ (bounds, juce::Rectangle<float> (132.0f, 208.0f, 64.0f, 18.0f));

    click (140.0f, 215.0f); // LIVE, already chosen
    EXPECT_TRUE (references.empty());

    click (163.0f, 215.0f); // still the left half
    click (50.0f, 215.0f);  // the REF row, outside the switch
    // The right edge, 132 + 64 = 196, is exclusive.
    click (196.0f, 215.0f); // just past the right edge
    click (164.0f, 207.0f); // above the switch, in the row
    EXPECT_TRUE (references.empty());

    click (164.0f, 208.0f); // the right half's top-left corner
    EXPECT_EQ (references, std::vector<bool>{ true });
    EXPECT_TRUE (panel.reference51);
    // The fold-down row now sits where the switch was.
    EXPECT_EQ (panel.rowTop (R::referenceRow), 228.0f);

    // The switch moved down by 22 with its row and now covers 230 to 248, so the left half is hit
    // at y 235 and no longer at 215.
    click (140.0f, 235.0f);
    EXPECT_EQ (references, (std::vector<bool>{ true, false }));
    EXPECT_TRUE (resets.empty());

    // Without the reset callback the switch does nothing either.
    panel.onResetReadout = nullptr;
    // Back in LIVE the switch is at 208 again, so this point lies in its right half and would ask
    // for 5.1 if the callback were set.
    click (190.0f, 215.0f);
    EXPECT_EQ (references.size(), 2u);

    // Stereo has no reference row, and the bounds must then be empty so that no click can hit the
    // switch.
    setLayout (stereo);
    EXPECT_TRUE (panel.referenceSwitchBounds().isEmpty());
}

// A click changes the panel's own state at once so that it responds without delay, but each tick
// reads the state again from the source. A request that was not carried out is therefore undone on
// the next tick.
TEST_F (PanelFixture, TheProcessorsReferenceStateWinsOnTheNextTick)
{
    setLayout (atmos);
    panel.source = [] (LoudnessPanel& p) { p.setReferenceState (true, false); };

    click (190.0f, 215.0f);
    EXPECT_TRUE (panel.reference51);
    // Called by hand because the fixture stopped the timer.
    panel.timerCallback(); // the processor refused
    EXPECT_FALSE (panel.reference51);

    // Fold-down needs channels beyond 5.1.
    panel.setReferenceState (false, true);
    EXPECT_FALSE (panel.reference51);
    EXPECT_FALSE (panel.showReferenceRow);
}

TEST_F (PanelFixture, HoverTextFollowsTheRowAndThePointerShowsClickableRows)
{
    std::vector<juce::String> texts;
    panel.onHoverText = [&texts] (const juce::String& t) { texts.push_back (t); };
    setLayout (mono);

    panel.mouseEnter (mouseAt (panel, 20.0f, 5.0f));
    panel.mouseMove (mouseAt (panel, 20.0f, 6.0f));
    EXPECT_TRUE (isCursor (panel, juce::MouseCursor::NormalCursor));
    // In the gap that belongs to no row in mono, so the hover text is cleared rather than kept
    // from the last row.
    panel.mouseMove (mouseAt (panel, 20.0f, 23.0f));
    EXPECT_EQ (panel.hoveredRow, -1);
    // GR MAX starts at 68 in mono, and the reset row, used next, at 298.
    panel.mouseMove (mouseAt (panel, 20.0f, 70.0f));
    EXPECT_EQ (panel.hoveredRow, R::grMaxRow);
    EXPECT_TRUE (isCursor (panel, juce::MouseCursor::PointingHandCursor));
    panel.mouseMove (mouseAt (panel, 20.0f, 300.0f));
    EXPECT_TRUE (panel.resetHovered);
    // The y is still level with the reset row, so the hover has to be cleared by the exit itself
    // and not by looking up the row.
    panel.mouseExit (mouseAt (panel, 220.0f, 300.0f));
    EXPECT_FALSE (panel.resetHovered);
    EXPECT_EQ (panel.hoveredRow, -1);
    EXPECT_TRUE (isCursor (panel, juce::MouseCursor::NormalCursor));

    // One text for each of the six events: one enter, four moves and one exit.
    ASSERT_EQ (texts.size(), 6u);
    // The dash is not ASCII, so the text has to be decoded as UTF-8 rather than built from a plain
    // literal.
    EXPECT_EQ (texts[0], juce::String::fromUTF8 ("Sample peak max \xe2\x80\x94 where the signal is landing"));
    EXPECT_EQ (texts[1], texts[0]); // every move, also within the row
    EXPECT_TRUE (texts[2].isEmpty());
    EXPECT_EQ (texts[3], "Peak gain reduction since last reset (click to reset)");
    EXPECT_EQ (texts[4],
               "Reset all time-integrated readouts (input peaks, LUFS, LRA, TP MAX, GR MAX, TRIM PEAK)");
    EXPECT_TRUE (texts[5].isEmpty());

    EXPECT_EQ (LoudnessPanel::hoverTextForRow (R::matchRow),
               juce::String::fromUTF8 ("Loudness Oskev added \xe2\x80\x94 output minus input integrated"));
    // One past the last row number gives an empty text.
    EXPECT_TRUE (LoudnessPanel::hoverTextForRow (18).isEmpty());
}

TEST (LoudnessPanelCorrelation, ZonesMoveOneHysteresisStepPerUpdate)
{
    const struct
    {
        std::vector<float> values;
        std::vector<int> states;
    } cases[] = {
        { { 0.12f, 0.09f, 0.12f, 0.16f }, { 0, 1, 1, 0 } },
        { { -0.2f, -0.08f, -0.04f }, { 2, 2, 1 } },
        { { 0.5f, 0.05f, 0.12f, 0.149f, 0.15f }, { 0, 1, 1, 1, 0 } },
        // Back up from negative passes through low for one update.
        { { -0.2f, 0.3f, 0.3f }, { 2, 1, 0 } },
        { { 0.05f, -0.11f, -0.05f }, { 1, 2, 1 } },
    };

    for (const auto& c : cases)
    {
        PhosphorTheme theme;
        // A new panel for each sequence, because the zone carries over from one value to the next.
        LoudnessPanel panel (&theme);

        for (size_t i = 0; i < c.values.size(); ++i)
        {
            panel.setCorrelation (c.values[i]);
            EXPECT_EQ (panel.correlationState, c.states[i]) << "value " << c.values[i] << " at " << i;
            // The number shown follows the value at once; the hysteresis affects only the zone.
            EXPECT_EQ (panel.correlationReadout, c.values[i]);
        }
    }
}

TEST_F (PanelFixture, ValueTextsFollowTheirRowsFormats)
{
    // Uses another panel because stopping the fixture's timer cleared its interval. 50 ms is 20
    // ticks a second.
    EXPECT_EQ (LoudnessPanel (&theme).getTimerInterval(), 50);

    // A new panel before its first tick.
    EXPECT_EQ (panel.valueTextForRow (R::peakOutRow), "-140.0");
    EXPECT_EQ (panel.valueTextForRow (R::correlationRow), "+1.00");
    EXPECT_EQ (panel.valueTextForRow (R::grSlowRow), "0.0");
    EXPECT_EQ (panel.valueTextForRow (R::integratedRow), "-140.0");
    // Empty until a match delta is set, so an unknown match is not shown as a zero.
    EXPECT_EQ (panel.valueTextForRow (R::matchRow), "");
    EXPECT_EQ (panel.valueTextForRow (R::lraRow), "0.0");
    EXPECT_EQ (panel.valueTextForRow (R::plrRow), "0.0");
    // The trim value is shown by its own editable label, so the row paints no text for it.
    EXPECT_EQ (panel.valueTextForRow (R::trimRow), "");

    panel.setMatchDelta (-1.2f);
    // MATCH uses the true minus sign, U+2212, while the other rows use a plain hyphen.
    EXPECT_EQ (panel.valueTextForRow (R::matchRow), juce::String::fromUTF8 ("\xe2\x88\x92") + "1.2");
    panel.setMatchDelta (0.44f);
    EXPECT_EQ (panel.valueTextForRow (R::matchRow), "+0.4");
    // Negative zero counts as not negative and takes the plus sign, here and for the correlation
    // below.
    panel.setMatchDelta (-0.0f);
    EXPECT_EQ (panel.valueTextForRow (R::matchRow), "+0.0");
    panel.setCorrelation (-0.0f);
    EXPECT_EQ (panel.valueTextForRow (R::correlationRow), "+0.00");
    panel.setCorrelation (-0.25f);
    EXPECT_EQ (panel.valueTextForRow (R::correlationRow), "-0.25");
    // Rounds to zero and must then lose its minus sign.
    panel.setGrMax (-0.04f);
    EXPECT_EQ (panel.valueTextForRow (R::grMaxRow), "0.0");
    panel.setGrFast (-3.26f);
    EXPECT_EQ (panel.valueTextForRow (R::grFastRow), "-3.3");
}

TEST_F (PanelFixture, LayoutChangesOnlyWhenSomethingDiffers)
{
    // Repeats the layout a new panel already has, which must leave it in place.
    panel.setLayout ("STEREO", true, false);
    EXPECT_EQ (panel.layoutName, "STEREO");

    panel.setLayout ("5.1", false, true);
    EXPECT_EQ (panel.layoutName, "5.1");
    EXPECT_FALSE (panel.isStereo);
    EXPECT_TRUE (panel.hasLfe);
    // The LFE row takes the position the correlation row has in stereo.
    EXPECT_EQ (panel.rowTop (R::lfePeakRow), 22.0f);
}

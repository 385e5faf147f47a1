/*
 * Checks a PhosphorTheme from the outside: its initial state, the colour it computes from a level
 * and the intensity offset, its font sizes per look, and when it tells listeners about a change.
 * Each test, and each colour case, builds its own theme, so no setting carries over. Listeners are
 * local objects registered by pointer, and each test removes them before they go out of scope.
 */
#include "theme/PhosphorTheme.h"

#include "FontData.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
struct CountingListener : PhosphorTheme::Listener
{
    void themeChanged() override { ++calls; }
    int calls = 0;
};

// One row of the colour table: look, offset and level go in, and the exact 0xAARRGGBB value must
// come out.
struct ColourCase
{
    PhosphorThemeType type;
    float offset;
    float level;
    juce::uint32 expected;
};

std::string describe (const ColourCase& c)
{
    return (c.type == PhosphorThemeType::p3Amber ? "amber" : "green") + std::string (" offset ") +
           std::to_string (c.offset) + " level " + std::to_string (c.level);
}
} // namespace

TEST (PhosphorTheme, NewThemeIsAmberAtOffsetZeroWithBothEmbeddedFonts)
{
    PhosphorTheme theme;

    EXPECT_EQ (theme.type, PhosphorThemeType::p3Amber);
    EXPECT_EQ (theme.intensityOffset, 0.0f);
    EXPECT_EQ (theme.getBackgroundColour(), juce::Colour (0xFF0A0500));

    // The published fonts, unchanged: their sizes and their own family names.
    EXPECT_EQ (FontData::VT323Regular_ttfSize, 149688);
    EXPECT_EQ (FontData::ShareTechMonoRegular_ttfSize, 42756);
    ASSERT_NE (theme.amberTypeface, nullptr);
    ASSERT_NE (theme.greenTypeface, nullptr);
    EXPECT_EQ (theme.amberTypeface->getName(), "VT323");
    EXPECT_EQ (theme.greenTypeface->getName(), "Share Tech Mono");
    EXPECT_EQ (theme.getTypeface(), theme.amberTypeface);
    EXPECT_EQ (theme.fontOfSize (10.0f).getTypefacePtr()->getName(), "VT323");
}

TEST (PhosphorTheme, ColourAtFollowsEachLookAndOffset)
{
    const ColourCase cases[] = {
        // Amber runs 0.2 darker at offset 0.
        { PhosphorThemeType::p3Amber, 0.0f, 0.0f, 0xFFFF9F00 },
        { PhosphorThemeType::p3Amber, 0.0f, 0.18f, 0xFFFFA400 },
        { PhosphorThemeType::p3Amber, 0.0f, 0.3f, 0xFFFFA807 },
        { PhosphorThemeType::p3Amber, 0.0f, 0.85f, 0xFFFFB82E },
        { PhosphorThemeType::p3Amber, 0.0f, 1.0f, 0xFFFFBC39 },
        { PhosphorThemeType::p3Amber, 1.0f, 0.4f, 0xFFFFC247 },  // t = 0.6 + 0.4: the bright colour
        { PhosphorThemeType::p3Amber, -1.0f, 1.0f, 0xFFFFA500 }, // t = -1 + 1: the primary colour
        { PhosphorThemeType::p1Green, 0.0f, 0.0f, 0xFF1F9F1F },
        { PhosphorThemeType::p1Green, 0.0f, 0.18f, 0xFF23B023 },
        { PhosphorThemeType::p1Green, 0.0f, 0.3f, 0xFF25BC25 },
        { PhosphorThemeType::p1Green, 0.0f, 0.7f, 0xFF2DE22D },
        { PhosphorThemeType::p1Green, 0.0f, 0.85f, 0xFF30F130 },
        { PhosphorThemeType::p1Green, 0.0f, 1.0f, 0xFF33FF33 },
        { PhosphorThemeType::p1Green, 1.0f, 1.0f, 0xFF47FF47 }, // t = 2: red and blue extrapolated
        { PhosphorThemeType::p1Green, 1.0f, 0.0f, 0xFF33FF33 },
        // The highlight ignores the offset.
        { PhosphorThemeType::p3Amber, -1.0f, 0.95f, 0xFFFFE0A0 },
        { PhosphorThemeType::p3Amber, 0.0f, 0.95f, 0xFFFFE0A0 },
        { PhosphorThemeType::p3Amber, 1.0f, 0.95f, 0xFFFFE0A0 },
        { PhosphorThemeType::p1Green, -1.0f, 0.95f, 0xFFDFFFE0 },
        { PhosphorThemeType::p1Green, 1.0f, 0.95f, 0xFFDFFFE0 },
        // Floor: every channel driven to 0 gives 0.06 x the primary colour, never black.
        { PhosphorThemeType::p1Green, 0.0f, -10.0f, 0xFF020A02 },
        // Amber's red never dims: far below the line only green and blue reach 0.
        { PhosphorThemeType::p3Amber, -1.0f, -10.0f, 0xFFFF0000 },
        // A dim green whose brightest channel sits below 0.06 is lifted to exactly 0.06.
        { PhosphorThemeType::p1Green, 0.0f, -1.5766f, 0xFF000F00 },
    };

    for (const auto& c : cases)
    {
        PhosphorTheme theme;
        theme.setThemeType (c.type);
        theme.setIntensityOffset (c.offset);
        EXPECT_EQ (theme.colourAt (c.level).getARGB(), c.expected) << describe (c);
    }
}

TEST (PhosphorTheme, ColourAtAllocatesNothing)
{
    // Without a working counter the test could not show anything, so it is skipped rather than
    // passed.
    if (!AllocationCounter::isAvailable())
        GTEST_SKIP() << "no allocation counter in this build";

    PhosphorTheme theme;
    theme.setIntensityOffset (0.4f);
    // Using each result keeps the optimiser from dropping the calls. The sum may wrap around,
    // which is well defined for unsigned values.
    juce::uint32 sum = 0;

    // Created after the theme and its offset are set up, because building a theme may allocate and
    // only the loop is under test. The loop's levels run from -0.5 to just under 1.5, so they go
    // past both ends of the colour line.
    const AllocationCounter counter;
    for (int i = 0; i < 1000; ++i)
        sum += theme.colourAt ((float) i * 0.002f - 0.5f).getARGB();

    EXPECT_EQ (counter.count(), 0);
    EXPECT_NE (sum, 0u);
}

TEST (PhosphorTheme, FontOfSizeScalesPerLook)
{
    PhosphorTheme theme;
    // Amber scales a nominal size by 1.357 and green by 1.15, so the same 10 gives 13.57 and 11.5.
    // A change of look therefore changes the height as well as the typeface.
    EXPECT_NEAR (theme.fontOfSize (10.0f).getHeight(), 13.57f, 1.0e-4f);

    theme.setThemeType (PhosphorThemeType::p1Green);
    EXPECT_NEAR (theme.fontOfSize (10.0f).getHeight(), 11.5f, 1.0e-4f);
    EXPECT_EQ (theme.fontOfSize (10.0f).getTypefacePtr()->getName(), "Share Tech Mono");
}

TEST (PhosphorTheme, WithThemeTypefaceTurnsOnlyDefaultFontsIntoTheThemeFont)
{
    PhosphorTheme theme;
    // The horizontal scale is set so that the test can tell whether replacing the typeface keeps
    // the font's other properties.
    const auto themed = theme.withThemeTypeface (juce::Font (17.0f).withHorizontalScale (0.8f));

    EXPECT_EQ (themed.getTypefacePtr()->getName(), "VT323");
    EXPECT_FLOAT_EQ (themed.getHeight(), 17.0f);
    EXPECT_FLOAT_EQ (themed.getHorizontalScale(), 0.8f);

    const juce::Font named ("Some Other Face", 12.0f, juce::Font::plain);
    // A font that names its own face must pass through untouched. Only the name is compared, so
    // the face need not be installed.
    EXPECT_EQ (theme.withThemeTypeface (named).getTypefaceName(), "Some Other Face");
}

TEST (PhosphorTheme, SettersNotifyOnlyOnRealChanges)
{
    PhosphorTheme theme;
    CountingListener listener;
    theme.addListener (&listener);

    // The offset is clamped to the range -1 to 1 before it is stored, so 5 becomes 1 and counts as
    // one change from 0.
    theme.setIntensityOffset (5.0f);
    EXPECT_EQ (theme.intensityOffset, 1.0f);
    EXPECT_EQ (listener.calls, 1);

    // Equal to the clamped value already stored, so no call is expected.
    theme.setIntensityOffset (1.0f);
    EXPECT_EQ (listener.calls, 1);

    theme.setIntensityOffset (-7.0f);
    EXPECT_EQ (theme.intensityOffset, -1.0f);
    EXPECT_EQ (listener.calls, 2);

    // The same type again neither notifies nor recomputes the colours.
    theme.primaryColour = juce::Colours::red;
    theme.setThemeType (PhosphorThemeType::p3Amber);
    EXPECT_EQ (listener.calls, 2);
    EXPECT_EQ (theme.primaryColour, juce::Colours::red);

    theme.setThemeType (PhosphorThemeType::p1Green);
    EXPECT_EQ (listener.calls, 3);
    EXPECT_EQ (theme.primaryColour, juce::Colour (0xFF1F9F1F));
    EXPECT_EQ (theme.brightColour, juce::Colour (0xFF33FF33));
    EXPECT_EQ (theme.getBackgroundColour(), juce::Colour (0xFF020802));

    theme.removeListener (&listener);
}

// Adding the same listener again must not register it twice: one change gives one call, and a
// single removal is enough to silence it.
TEST (PhosphorTheme, ListenerAddedTwiceAndRemovedOnceIsGone)
{
    PhosphorTheme theme;
    CountingListener listener;

    theme.addListener (&listener);
    theme.addListener (&listener);
    theme.setThemeType (PhosphorThemeType::p1Green);
    EXPECT_EQ (listener.calls, 1);

    theme.removeListener (&listener);
    theme.setThemeType (PhosphorThemeType::p3Amber);
    EXPECT_EQ (listener.calls, 1);
}

TEST (PhosphorTheme, ListenerRemovedDuringNotificationIsNotCalled)
{
    // Whichever of the two is called first removes the other, which then stays silent.
    struct Remover : PhosphorTheme::Listener
    {
        // Changes the listener list while the theme is going through it, so the theme must neither
        // call the removed listener nor lose its place.
        void themeChanged() override
        {
            ++calls;
            theme->removeListener (other);
        }

        PhosphorTheme* theme = nullptr;
        PhosphorTheme::Listener* other = nullptr;
        int calls = 0;
    };

    PhosphorTheme theme;
    Remover first, second;
    first.theme = second.theme = &theme;
    first.other = &second;
    second.other = &first;
    theme.addListener (&first);
    theme.addListener (&second);

    theme.setIntensityOffset (0.5f);
    // The sum is checked rather than each count, so the test does not depend on the order in which
    // listeners are called.
    EXPECT_EQ (first.calls + second.calls, 1);

    // One of the two has already been removed by the other, so this also requires that removing an
    // absent listener does no harm.
    theme.removeListener (&first);
    theme.removeListener (&second);
}

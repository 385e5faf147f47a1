/*
 * Checks the text forms of a readout value: plain, with a plus sign, and with a typographic minus.
 * One table feeds the same value to all three, so their rounding and sign rules are compared side
 * by side.
 */
#include "editor/ReadoutFormat.h"

#include <gtest/gtest.h>

namespace
{
// Spelled as UTF-8 bytes so that it does not depend on the source file's encoding.
const juce::String minus = juce::String::fromUTF8 ("\xe2\x88\x92");

struct FormatCase
{
    float value;
    int decimals;
    const char* fixed;
    const char* withPlus;
    const char* withMinusSign; // U+2212 written as "~", plus sign for positives
};

juce::String unicodeMinus (const char* text)
{
    return juce::String (text).replace ("~", minus);
}
} // namespace

TEST (ReadoutFormat, NumbersReadWithTheirSignsAndNeverAsNegativeZero)
{
    // The sign follows the rounded number, not the input: at one decimal -0.06 gives "-0.1", while
    // -0.04 gives "0.0" and takes a plus.
    const FormatCase cases[] = {
        { -140.0f, 1, "-140.0", "-140.0", "~140.0" },
        { -12.34f, 1, "-12.3", "-12.3", "~12.3" },
        { -1.2f, 1, "-1.2", "-1.2", "~1.2" },
        { -0.06f, 1, "-0.1", "-0.1", "~0.1" },
        // Rounds to zero: no sign of its own, so never "-0.0" or "+-0.0".
        { -0.04f, 1, "0.0", "+0.0", "+0.0" },
        { -0.0f, 1, "0.0", "+0.0", "+0.0" },
        { -0.0f, 2, "0.00", "+0.00", "+0.00" },
        { -0.004f, 2, "0.00", "+0.00", "+0.00" },
        { 0.0f, 1, "0.0", "+0.0", "+0.0" },
        { 0.34f, 1, "0.3", "+0.3", "+0.3" },
        { 1.0f, 2, "1.00", "+1.00", "+1.00" },
        { -0.5f, 2, "-0.50", "-0.50", "~0.50" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.value, 4).toStdString() + " at " + std::to_string (c.decimals));
        EXPECT_EQ (ReadoutFormat::fixed (c.value, c.decimals), juce::String (c.fixed));
        EXPECT_EQ (ReadoutFormat::withPlusSign (c.value, c.decimals), juce::String (c.withPlus));
        EXPECT_EQ (ReadoutFormat::withMinusSign (c.value, c.decimals, true), unicodeMinus (c.withMinusSign));
    }

    // With the last argument false, positives and zero carry no sign.
    EXPECT_EQ (ReadoutFormat::withMinusSign (0.34f, 1, false), juce::String ("0.3"));
    EXPECT_EQ (ReadoutFormat::withMinusSign (-0.04f, 1, false), juce::String ("0.0"));
}

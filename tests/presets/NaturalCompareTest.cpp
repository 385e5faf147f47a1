#include "presets/NaturalCompare.h"

#include <gtest/gtest.h>

TEST (NaturalCompare, OrdersNumbersByValueAndLettersWithoutCase)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };

    const Case cases[] = {
        { "take 9", "Take 10", -1 },
        { "Take 10", "Take 010b", -1 }, // equal numbers, then the shorter name first
        { "file8", "file10", -1 },
        { "file007", "file7", 0 }, // leading zeros do not count
        { "a", "a1", -1 },
        { "a1", "a", 1 },
        { "Bass", "bass", 0 },
        { "", "", 0 },
        { "", "x", -1 },
        { "x", "", 1 },
        { "2", "a", -1 }, // digits before letters, by character code
        { "b", "A", 1 },
        { "v1.10", "v1.9", 1 },
        { "000", "0", 0 },
        // Longer than 64 bits: still above every shorter number, never wrapped round.
        { "99999999999999999999999", "18446744073709551615", 0 },
        { "99999999999999999999999", "5", 1 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (naturalCompare (juce::String (c.a), juce::String (c.b)), c.expected)
            << '"' << c.a << "\" vs \"" << c.b << '"';
        EXPECT_EQ (naturalCompare (juce::String (c.b), juce::String (c.a)), -c.expected)
            << '"' << c.b << "\" vs \"" << c.a << '"';
    }
}

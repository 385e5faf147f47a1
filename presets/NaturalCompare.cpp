#include "presets/NaturalCompare.h"

#include <limits>

namespace
{
bool isAsciiDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}

// Reads a run of digits after its leading zeros. A run too long for 64 bits stays at the
// largest value, so that the order remains consistent instead of wrapping around.
juce::uint64 readNumber (juce::String::CharPointerType& p) noexcept
{
    while (*p == '0')
        ++p;

    juce::uint64 value = 0;
    constexpr auto limit = std::numeric_limits<juce::uint64>::max();

    for (; isAsciiDigit (*p); ++p)
    {
        const auto digit = (juce::uint64) (*p - '0');
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }

    return value;
}
} // namespace

int naturalCompare (const juce::String& a, const juce::String& b) noexcept
{
    auto p = a.getCharPointer();
    auto q = b.getCharPointer();

    for (;;)
    {
        if (p.isEmpty() || q.isEmpty())
        {
            if (p.isEmpty() && q.isEmpty())
                return 0;

            return p.isEmpty() ? -1 : 1;
        }

        if (isAsciiDigit (*p) && isAsciiDigit (*q))
        {
            const auto x = readNumber (p);
            const auto y = readNumber (q);

            if (x != y)
                return x < y ? -1 : 1;

            continue;
        }

        const auto c = juce::CharacterFunctions::toLowerCase (*p);
        const auto d = juce::CharacterFunctions::toLowerCase (*q);

        if (c != d)
            return c < d ? -1 : 1;

        ++p;
        ++q;
    }
}

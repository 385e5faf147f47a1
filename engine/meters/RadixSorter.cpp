#include "engine/meters/RadixSorter.h"

#include <algorithm>
#include <cstring>

namespace
{
/** Maps a double to an unsigned key with the same order: negative values have every bit
    flipped, positive ones only the sign bit. */
inline std::uint64_t keyOf (double value) noexcept
{
    std::uint64_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return (bits & 0x8000000000000000ull) != 0 ? ~bits : bits | 0x8000000000000000ull;
}

inline double valueOf (std::uint64_t key) noexcept
{
    const std::uint64_t bits = (key & 0x8000000000000000ull) != 0 ? key & ~0x8000000000000000ull : ~key;
    double value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}
} // namespace

void RadixSorter::prepare (int maxValues)
{
    const auto n = (size_t) std::max (0, maxValues);
    keys.reserve (n);
    scratch.reserve (n);
    histograms.assign ((size_t) (numDigits * numBuckets), 0);
}

void RadixSorter::sort (std::vector<double>& values) noexcept
{
    const size_t n = values.size();
    if (n < 2)
        return;

    // Only the prepared capacity is used; a larger input falls back to the comparison sort.
    if (n > keys.capacity() || n > scratch.capacity() || histograms.empty())
    {
        std::sort (values.begin(), values.end());
        return;
    }

    keys.resize (n);
    scratch.resize (n);
    std::fill (histograms.begin(), histograms.end(), 0u);

    for (size_t i = 0; i < n; ++i)
    {
        const std::uint64_t key = keyOf (values[i]);
        keys[i] = key;
        for (int d = 0; d < numDigits; ++d)
            ++histograms[(size_t) (d * numBuckets) + ((key >> (d * digitBits)) & (numBuckets - 1))];
    }

    std::uint64_t* from = keys.data();
    std::uint64_t* to = scratch.data();

    for (int d = 0; d < numDigits; ++d)
    {
        std::uint32_t* counts = histograms.data() + d * numBuckets;
        const int shift = d * digitBits;

        // A digit that every key shares leaves the order as it is.
        if (counts[(from[0] >> shift) & (numBuckets - 1)] == n)
            continue;

        std::uint32_t offset = 0;
        for (int b = 0; b < numBuckets; ++b)
        {
            const std::uint32_t count = counts[b];
            counts[b] = offset;
            offset += count;
        }

        for (size_t i = 0; i < n; ++i)
        {
            const std::uint64_t key = from[i];
            to[counts[(key >> shift) & (numBuckets - 1)]++] = key;
        }

        std::swap (from, to);
    }

    for (size_t i = 0; i < n; ++i)
        values[i] = valueOf (from[i]);
}

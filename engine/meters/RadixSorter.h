#pragma once

#include <cstdint>
#include <vector>

/** Sorts doubles ascending in linear time (least-significant-digit radix on the IEEE bit
    pattern), so that the loudness range can sort an hour-long history once a second on the
    audio thread. The order equals std::sort's for every non-NaN value. Allocation-free after
    prepare for up to the prepared count.
*/
class RadixSorter
{
public:
    /** Reserves the scratch storage for up to maxValues values. */
    void prepare (int maxValues);

    /** Sorts values in place; values.size() must not exceed the prepared count. */
    void sort (std::vector<double>& values) noexcept;

private:
    static constexpr int digitBits = 11;
    static constexpr int numBuckets = 1 << digitBits;
    static constexpr int numDigits = (64 + digitBits - 1) / digitBits;

    std::vector<std::uint64_t> keys;
    std::vector<std::uint64_t> scratch;
    std::vector<std::uint32_t> histograms; // numDigits * numBuckets
};

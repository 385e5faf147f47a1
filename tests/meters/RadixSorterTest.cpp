/*
 * Checks sort() against std::sort on mixed values, from an empty vector up to the prepared size,
 * then on a vector longer than prepare() was given.
 */
#include "engine/meters/RadixSorter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

TEST (RadixSorter, SortsLikeTheStandardSort)
{
    std::mt19937 rng (21);
    std::normal_distribution<double> loudness (-23.0, 8.0);
    std::uniform_real_distribution<double> wide (-1e6, 1e6);

    RadixSorter sorter;
    sorter.prepare (36000);

    // The last size fills the prepared 36000 exactly, the one before it falls one short.
    for (const int n : { 0, 1, 2, 3, 100, 35999, 36000 })
    {
        std::vector<double> values;
        values.reserve (36000);
        for (int i = 0; i < n; ++i)
        {
            switch (i % 5)
            {
                case 0:
                    values.push_back (loudness (rng));
                    break;
                case 1:
                    values.push_back (wide (rng));
                    break;
                case 2:
                    values.push_back (std::round (loudness (rng)));
                    break; // duplicates
                case 3:
                    // Two values only, so long runs of equal keys: i = 3 gives 0.0, i = 8 gives
                    // -70.0.
                    values.push_back (i % 2 == 0 ? -70.0 : 0.0);
                    break;
                default:
                    // Extremes of the exponent: i = 4 gives 1e-300, i = 9 negative infinity.
                    values.push_back (i % 3 == 0 ? -std::numeric_limits<double>::infinity() : 1e-300);
                    break;
            }
        }
        auto expected = values;
        std::sort (expected.begin(), expected.end());
        sorter.sort (values);
        // Rounding can yield -0.0, which compares equal to 0.0, so their relative order does not
        // matter here.
        EXPECT_EQ (values, expected) << n;
    }
}

TEST (RadixSorter, SortsBeyondItsPreparedSizeWithoutFailing)
{
    RadixSorter sorter;
    sorter.prepare (4);
    // Six values against a prepared size of four.
    std::vector<double> values{ 5.0, -1.0, 3.0, -7.0, 2.0, 0.5 };
    sorter.sort (values);
    EXPECT_TRUE (std::is_sorted (values.begin(), values.end()));
}

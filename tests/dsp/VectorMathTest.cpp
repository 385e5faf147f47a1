#include "engine/dsp/VectorMath.h"

#include "tests/support/InstructionSetNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using Set = VectorMath::InstructionSet;

/** Log-spaced from first to last, with every neighbour of each point a few ulps away too, so
    that exponent and mantissa boundaries are crossed densely. */
std::vector<double> sweep (double first, double last, int points)
{
    std::vector<double> values;
    const double ratio = std::pow (last / first, 1.0 / (points - 1));
    double x = first;
    for (int i = 0; i < points; ++i, x *= ratio)
    {
        values.push_back (x);
        values.push_back (std::nextafter (x, 0.0));
        values.push_back (std::nextafter (x, 2.0 * x));
    }
    return values;
}

// Four units in the last place: well inside the 1e-14 the gain stages need.
constexpr double fewUlps = 4.0 * 2.220446049250313e-16;

struct Worst
{
    double relative = 0.0, at = 0.0;
};

template <typename Fast, typename Reference>
Worst worstRelativeError (const std::vector<double>& x, Fast fast, Reference reference)
{
    std::vector<double> y (x.size());
    fast (x.data(), y.data(), (int) x.size());

    Worst worst;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double expected = reference (x[i]);
        const double error =
            expected == 0.0 ? std::abs (y[i]) : std::abs (y[i] - expected) / std::abs (expected);
        if (!(error <= worst.relative))
            worst = { error, x[i] };
    }
    return worst;
}
} // namespace

TEST (VectorMath, Log10IsWithinAFewUlpsOfTheStandardLibraryOverEveryLevel)
{
    // From the limiter's silence threshold up past any sample the path can carry, densely; the
    // whole normal range coarsely. Around 1 the result goes to 0, the hardest place for a
    // relative error.
    auto levels = sweep (1e-20, 1e5, 600000);
    const auto wide = sweep (1e-300, 1e300, 20000);
    levels.insert (levels.end(), wide.begin(), wide.end());
    for (int k = -2000; k <= 2000; ++k)
        levels.push_back (1.0 + k * 1e-13);
    for (int e = -66; e <= 16; ++e)
        for (const double x :
             { std::ldexp (1.0, e), std::ldexp (std::sqrt (2.0), e), std::pow (10.0, e / 3.0) })
            levels.insert (levels.end(), { std::nextafter (x, 0.0), x, std::nextafter (x, 2.0 * x) });

    // The plain path; every vector path gives its bits (VectorMathKernel below).
    for (const auto set : { Set::plain })
    {
        const auto worst = worstRelativeError (
            levels, [set] (const double* x, double* y, int n) { VectorMath::log10 (x, y, n, set); },
            [] (double x) { return std::log10 (x); });
        EXPECT_LT (worst.relative, fewUlps) << "at " << worst.at;
    }

    double one = 1.0;
    VectorMath::log10 (&one, &one, 1);
    EXPECT_EQ (one, 0.0);
}

TEST (VectorMath, Exp10IsWithinAFewUlpsOfTheStandardLibraryOverEveryReduction)
{
    // Gains for reductions from 0 to 150 dB, 10^(-dB/20), densely; the clamped range
    // coarsely, in both directions.
    std::vector<double> exponents;
    for (int i = 0; i <= 1500000; ++i)
        exponents.push_back (-150.0 / 20.0 * i / 1500000.0);
    for (int i = -30000; i <= 30000; ++i)
        exponents.push_back (300.0 * i / 30000.0);
    for (int k = -200; k <= 200; ++k)
        exponents.push_back (k * 1e-17);

    for (const auto set : { Set::plain })
    {
        const auto worst = worstRelativeError (
            exponents, [set] (const double* x, double* y, int n) { VectorMath::exp10 (x, y, n, set); },
            [] (double x) { return std::pow (10.0, x); });
        EXPECT_LT (worst.relative, fewUlps) << "at " << worst.at;
    }

    double zero = 0.0;
    VectorMath::exp10 (&zero, &zero, 1);
    EXPECT_EQ (zero, 1.0);

    // Past the limit the argument is clamped, never wrapped into nonsense.
    const double beyond[] = { -1000.0, 1000.0 };
    double clamped[2];
    VectorMath::exp10 (beyond, clamped, 2);
    EXPECT_NEAR (clamped[0] / 1e-300, 1.0, 1e-14);
    EXPECT_NEAR (clamped[1] / 1e300, 1.0, 1e-14);
}

class VectorMathKernel : public ::testing::TestWithParam<Set>
{
};

TEST_P (VectorMathKernel, GivesThePlainPathsBitsAtEveryCountAndPosition)
{
    if (!KernelDispatch::isAvailable (GetParam()))
        GTEST_SKIP() << KernelDispatch::nameOf (GetParam())
                     << " is not available in this build or on this processor";

    // The plug-in's output must not depend on the processor it runs on, nor on where a value
    // falls within a vector or at the end of an array.
    std::mt19937 random (3);
    std::uniform_real_distribution<double> exponent (-20.0, 3.0);
    std::vector<double> x (1003), reduction (1003);
    for (size_t i = 0; i < x.size(); ++i)
    {
        x[i] = std::pow (10.0, exponent (random));
        reduction[i] = -std::abs (exponent (random)) * 7.5 / 20.0;
    }

    std::vector<double> logs (x.size()), gains (x.size());
    VectorMath::log10 (x.data(), logs.data(), (int) x.size(), Set::plain);
    VectorMath::exp10 (reduction.data(), gains.data(), (int) x.size(), Set::plain);
    const auto set = GetParam();

    for (const int count : { 1, 2, 3, 4, 5, 7, 9, 1003 })
    {
        for (int start = 0; start + count <= (int) x.size(); start += std::max (count, 97))
        {
            std::vector<double> y (x.begin() + start, x.begin() + start + count);
            VectorMath::log10 (y.data(), y.data(), count, set);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ (y[(size_t) i], logs[(size_t) (start + i)])
                    << "count " << count << " at " << start + i;

            std::vector<double> g (reduction.begin() + start, reduction.begin() + start + count);
            VectorMath::exp10 (g.data(), g.data(), count, set);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ (g[(size_t) i], gains[(size_t) (start + i)])
                    << "count " << count << " at " << start + i;

            // Signs, a NaN anywhere in the array, and the largest value at either end.
            std::vector<double> signed_ (x.begin() + start, x.begin() + start + count);
            for (int i = 0; i < count; i += 2)
                signed_[(size_t) i] = -signed_[(size_t) i];
            signed_[(size_t) (start % count)] = std::nan ("");
            ASSERT_EQ (VectorMath::largestMagnitude (signed_.data(), count, set),
                       VectorMath::largestMagnitude (signed_.data(), count, Set::plain))
                << "count " << count << " at " << start;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (InstructionSets, VectorMathKernel, ::testing::Values (Set::sse2, Set::avx2),
                          instructionSetName);

#pragma once

/** log10 and 10^x over arrays, for the gain stages that need one of each per 8x sample.

    Both stay within a few ulps of the standard library's functions: each argument is split
    exactly into a power of two and a reduced part, and the reduced part goes through a
    truncated series whose dropped terms are far below one ulp. The wider vector unit only
    computes more lanes at once, with the same operations in the same order and no fused
    multiply-adds, so every instruction set gives the same bits.
*/
namespace VectorMath
{
/** Narrowest first. */
enum class InstructionSet
{
    sse2,
    avx2,
    avx512
};

/** The widest instruction set this processor and operating system support. */
InstructionSet widestInstructionSet() noexcept;

/** y[i] = log10 (x[i]) for positive, finite, normal x; other inputs give unspecified values
    (never a trap). x and y may be the same array. */
void log10 (const double* x, double* y, int count) noexcept;
void log10 (const double* x, double* y, int count, InstructionSet set) noexcept;

/** y[i] = 10^x[i] for |x| <= 300 (beyond that x is clamped there); x and y may be the same
    array. */
void exp10 (const double* x, double* y, int count) noexcept;
void exp10 (const double* x, double* y, int count, InstructionSet set) noexcept;
} // namespace VectorMath

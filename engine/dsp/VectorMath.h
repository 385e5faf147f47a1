#pragma once

#include "engine/dsp/KernelDispatch.h"

/** log10 and 10^x over arrays, for the gain stages that need one of each per 8x sample, and the
    largest magnitude of an array, which the knee, the limiter and the meters all look for.

    Both stay within a few ulps of the standard library's functions: each argument is split
    exactly into a power of two and a reduced part, and the reduced part goes through a
    truncated series whose dropped terms are far below one ulp. The plain path and the vector
    paths compute the same operations in the same order, one value or several at once, with no
    fused multiply-adds, so every instruction set gives the same bits.
*/
namespace VectorMath
{
using InstructionSet = KernelDispatch::InstructionSet;

/** y[i] = log10 (x[i]) for positive, finite, normal x; other inputs give unspecified values
    (never a trap). x and y may be the same array. */
void log10 (const double* x, double* y, int count) noexcept;
void log10 (const double* x, double* y, int count, InstructionSet set) noexcept;

/** y[i] = 10^x[i] for |x| <= 300 (beyond that x is clamped there); x and y may be the same
    array. */
void exp10 (const double* x, double* y, int count) noexcept;
void exp10 (const double* x, double* y, int count, InstructionSet set) noexcept;

/** The largest |x|, or 0; NaN samples are skipped. */
double largestMagnitude (const double* samples, int numSamples) noexcept;
double largestMagnitude (const double* samples, int numSamples, InstructionSet set) noexcept;
} // namespace VectorMath

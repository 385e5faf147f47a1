#pragma once

/** The one place that decides which instruction set the engine's kernels run on.

    Every kernel has a plain C++ path, the reference the others must match; on x86-64, where
    the compiler can build them, some kernels also have SSE2, AVX or AVX2 paths. A build
    configured with T48_PLAIN_KERNELS, or one whose compiler or processor family cannot build
    the vector kernels, has the plain paths only. Each kernel runs its widest path at or below
    the set asked for, so any set may be asked of any kernel.
*/
namespace KernelDispatch
{
/** Narrowest first. avx2 stands for AVX2 with FMA. */
enum class InstructionSet
{
    plain,
    sse2,
    avx,
    avx2
};

/** Whether this build holds kernels for the set (plain always). */
bool isBuilt (InstructionSet set) noexcept;

/** Whether this build holds the set and this processor and operating system run it. */
bool isAvailable (InstructionSet set) noexcept;

/** The widest available set, asked once and remembered: what every kernel runs on unless a
    test or a benchmark asks for another. */
InstructionSet widest() noexcept;

/** "plain", "sse2", "avx", "avx2". */
const char* nameOf (InstructionSet set) noexcept;
} // namespace KernelDispatch

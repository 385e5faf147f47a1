/*
 * Narrows the instruction sets in two steps, first to those compiled in and then to those the
 * processor reports, and caches the widest one left.
 */
#include "engine/dsp/KernelDispatch.h"

#include <initializer_list>

namespace KernelDispatch
{
bool isBuilt (InstructionSet set) noexcept
{
#if T48_VECTOR_KERNELS
    return set >= InstructionSet::plain && set <= InstructionSet::avx2;
#else
    return set == InstructionSet::plain;
#endif
}

bool isAvailable (InstructionSet set) noexcept
{
    if (!isBuilt (set))
        return false;

#if T48_VECTOR_KERNELS
    // The comma expression initialises detection before the first query; avx2 below is initialised
    // after it and relies on that.
    static const bool avx = (__builtin_cpu_init(), __builtin_cpu_supports ("avx") != 0);
    static const bool avx2 = __builtin_cpu_supports ("avx2") != 0 && __builtin_cpu_supports ("fma") != 0;

    switch (set)
    {
        case InstructionSet::avx:
            return avx;
        case InstructionSet::avx2:
            return avx2;
        case InstructionSet::plain:
        case InstructionSet::sse2:
            return true; // every x86-64 processor has SSE2
    }
#endif

    // Reached in plain-only builds, where isBuilt has already turned away everything but plain.
    return set == InstructionSet::plain;
}

InstructionSet widest() noexcept
{
    static const InstructionSet chosen = []
    {
        auto best = InstructionSet::plain;

        // Runs from narrow to wide, so the last available set wins: a processor with AVX2 but no
        // FMA ends on avx.
        for (auto set : { InstructionSet::sse2, InstructionSet::avx, InstructionSet::avx2 })
            if (isAvailable (set))
                best = set;

        return best;
    }();

    return chosen;
}

const char* nameOf (InstructionSet set) noexcept
{
    switch (set)
    {
        case InstructionSet::sse2:
            return "sse2";
        case InstructionSet::avx:
            return "avx";
        case InstructionSet::avx2:
            return "avx2";
        case InstructionSet::plain:
            break;
    }

    return "plain";
}
} // namespace KernelDispatch

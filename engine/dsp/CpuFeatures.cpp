/*
 * The first query runs the detection lambda and fills one function-local static; every later
 * query, from any thread, only reads it, since C++ initialises such a static exactly once.
 */
#include "engine/dsp/CpuFeatures.h"

namespace
{
struct Features
{
    bool avx, avx2, fma, avx512f;
};

const Features& features() noexcept
{
    static const Features detected = []
    {
        __builtin_cpu_init();
        return Features{ __builtin_cpu_supports ("avx") != 0, __builtin_cpu_supports ("avx2") != 0,
                         __builtin_cpu_supports ("fma") != 0, __builtin_cpu_supports ("avx512f") != 0 };
    }();

    return detected;
}
} // namespace

namespace CpuFeatures
{
bool hasAvx() noexcept
{
    return features().avx;
}

bool hasAvx2() noexcept
{
    return features().avx2;
}

bool hasFma() noexcept
{
    return features().fma;
}

bool hasAvx512f() noexcept
{
    return features().avx512f;
}
} // namespace CpuFeatures

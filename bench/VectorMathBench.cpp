// log10 and 10^x per value, against the standard library's, over one 8x block.

#include "engine/dsp/VectorMath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int blockLength = 4096;

// Log inputs run from 1e-6 to 1, since a unit value of 0.5 gives 10^-3, so log10 never sees zero
// or a negative. Exponents run from -7.5 to 0. The fixed seed gives each variant the same values.
std::vector<double> arguments (bool forLog)
{
    std::mt19937 random (2);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    std::vector<double> x (blockLength);
    for (auto& v : x)
        v = forLog ? std::pow (10.0, -6.0 * unit (random)) : -7.5 * unit (random);
    return x;
}

void vectorMath (benchmark::State& state)
{
    const bool forLog = state.range (0) == 0;
    const int variant = (int) state.range (1); // 0 standard library, then 1 + the instruction set

    // Variant 0 needs no check; variant 2 asks for instruction set 1.
    if (variant > 0 && !KernelDispatch::isAvailable ((VectorMath::InstructionSet) (variant - 1)))
    {
        state.SkipWithError ("instruction set not available here");
        return;
    }

    const auto x = arguments (forLog);
    std::vector<double> y (x.size());
    // Variant 0 would give -1 here; the clamp keeps the cast in range, and that variant never
    // reads set.
    const auto set = (VectorMath::InstructionSet) std::max (0, variant - 1);

    for (auto _ : state)
    {
        if (variant == 0)
            for (int i = 0; i < blockLength; ++i)
                y[(size_t) i] = forLog ? std::log10 (x[(size_t) i]) : std::pow (10.0, x[(size_t) i]);
        else if (forLog)
            VectorMath::log10 (x.data(), y.data(), blockLength, set);
        else
            VectorMath::exp10 (x.data(), y.data(), blockLength, set);

        // Letting the pointer escape and then clobbering memory makes the compiler keep the writes
        // to y.
        benchmark::DoNotOptimize (y.data());
        benchmark::ClobberMemory();
    }

    // Counts 4096 values per iteration, so the reported rate is values per second.
    state.SetItemsProcessed (state.iterations() * blockLength);
}
} // namespace

BENCHMARK (vectorMath)
    ->ArgNames ({ "log0_exp1", "std0_plain1_sse2_avx4" })
    ->ArgsProduct ({ { 0, 1 }, { 0, 1, 2, 4 } });

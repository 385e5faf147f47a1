/*
 * Turns elapsed time into a slow offset on a gain target, scaled by two factors that setEnergy
 * derives from one energy value.
 */
#include "engine/dsp/DriftModulator.h"

#include <algorithm>
#include <cmath>

void DriftModulator::setEnergy (float energy) noexcept
{
    const double e = (double) std::clamp (energy, 0.0f, 1.0f);
    amount = 0.3 * e;
    depth = 0.05 + 0.45 * e;
}

float DriftModulator::next (float targetDb, double stepSeconds) noexcept
{
    constexpr double twoPi = 6.283185307179586;

    if (stepSeconds > 0.0)
        phase += stepSeconds;

    const double s = (std::sin (twoPi * 0.17 * phase) + std::sin (twoPi * 0.11 * phase) +
                      std::sin (twoPi * 0.23 * phase)) /
                     3.0;

    // amount / 0.3 recovers the energy: at 0.5, amount is 0.15 and depth 0.275, so the drift stays
    // within 0.1375 dB.
    driftDb = s * (amount / 0.3) * depth;
    return (float) (targetDb + driftDb);
}

void DriftModulator::reset() noexcept
{
    phase = 0.0;
    driftDb = 0.0;
}

#include "engine/meters/MeterEngine.h"

#include "engine/meters/MeterMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
} // namespace

// Match learns the loudness difference between input and processed output once, when it is
// switched on, from any thread: it reads the integrated readouts and writes the two gains.

bool MeterEngine::hasBothIntegrated() const noexcept
{
    return outputGatedCount.load (relaxed) > 0 && inputGatedCount.load (relaxed) > 0;
}

float MeterEngine::matchDifference() const noexcept
{
    const float input = inputIntegrated.load (relaxed);
    const float output = outputIntegrated.load (relaxed);

    if (!hasBothIntegrated() || !(input > MeterMath::levelFloorDb) || !(output > MeterMath::levelFloorDb))
        return std::nanf ("");

    return input - output;
}

void MeterEngine::setMatch (float value, std::atomic<float>& matchState)
{
    if (!(value > 0.5f))
    {
        resetMatchGains();
        matchState.exchange (0.0f);
        return;
    }

    if (updateMatchGains())
    {
        matchState.exchange (1.0f);
    }
    else
    {
        matchState.exchange (0.0f);
        matchOffRequest.store (true, relaxed);
    }
}

bool MeterEngine::updateMatchGains()
{
    const float d = matchDifference();
    if (!std::isfinite (d))
    {
        resetMatchGains();
        return false;
    }

    // The louder side is turned down by up to 18 dB, softly limited.
    const float g = 18.0f * std::tanh (d / 18.0f);
    matchGainProcessed.store (std::min (0.0f, g), relaxed);
    matchGainBypassed.store (std::min (0.0f, -g), relaxed);
    return true;
}

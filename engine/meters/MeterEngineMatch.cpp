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
        published.matchOffRequest.store (true, relaxed);
    }
}

bool MeterEngine::takeMatchOffRequest() noexcept
{
    return published.matchOffRequest.exchange (false);
}

bool MeterEngine::updateMatchGains()
{
    const float d = published.matchDifference();
    if (!std::isfinite (d))
    {
        resetMatchGains();
        return false;
    }

    // The louder side is turned down by up to 18 dB, softly limited.
    const float g = 18.0f * std::tanh (d / 18.0f);
    published.matchGainProcessed.store (std::min (0.0f, g), relaxed);
    published.matchGainBypassed.store (std::min (0.0f, -g), relaxed);
    return true;
}

#include "engine/dsp/SoftKneeStage.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double levelFloorDb = -150.0;
constexpr double silentMagnitude = 1e-20;

// Keeps the linear shortcuts a few ulps of log10 away from the dB bounds (1e-9 is about
// 1e-8 dB), so they decide exactly as the logarithm would.
constexpr double boundMargin = 1e-9;

inline double gainForDb (double db) noexcept
{
    return db <= -100.0 ? 0.0 : std::pow (10.0, db / 20.0);
}
} // namespace

SoftKneeStage::SoftKneeStage() noexcept
{
    updateBounds();
}

void SoftKneeStage::setCeilingDb (float ceiling) noexcept
{
    ceilingDb = ceiling;
    updateBounds();
}

void SoftKneeStage::updateBounds() noexcept
{
    lowerBoundDb = (double) ceilingDb - kneeWidthDb / 2.0;
    upperBoundDb = (double) ceilingDb + kneeWidthDb / 2.0;
    kneeSlope = kneeWidthDb > 0.0 ? 1.0 / (2.0 * kneeWidthDb) : 1.0;

    ceilingGain = gainForDb ((double) ceilingDb);

    // Every non-silent sample reads at least the level floor; below it there is no shortcut.
    belowKneeMagnitude =
        lowerBoundDb < levelFloorDb + 1.0 ? 0.0 : std::pow (10.0, lowerBoundDb / 20.0) * (1.0 - boundMargin);

    // A sample must be past both bounds to be taken to the Ceiling (they cross when the width
    // is negative).
    aboveKneeMagnitude = std::pow (10.0, std::max (lowerBoundDb, upperBoundDb) / 20.0) * (1.0 + boundMargin);
}

void SoftKneeStage::process (juce::AudioBuffer<double>& buffer, int numSamples) noexcept
{
    jassert (numSamples <= buffer.getNumSamples());
    numSamples = std::min (numSamples, buffer.getNumSamples());

    const double below = belowKneeMagnitude;
    const double above = aboveKneeMagnitude;
    const double lower = lowerBoundDb;
    const double upper = upperBoundDb;
    const double slope = kneeSlope;
    const double ceiling = ceilingGain;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        double* x = buffer.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
        {
            const double magnitude = std::abs (x[i]);

            if (magnitude <= below || magnitude < silentMagnitude)
                continue;

            if (magnitude >= above)
            {
                x[i] = std::copysign (ceiling, x[i]);
                continue;
            }

            const double levelDb = std::max (20.0 * std::log10 (magnitude), levelFloorDb);

            if (!(levelDb > lower))
                continue;

            if (levelDb >= upper)
            {
                x[i] = std::copysign (ceiling, x[i]);
                continue;
            }

            const double over = levelDb - lower;
            const double reduction = over * over * slope;

            // Rounding right under the upper bound could otherwise leave a sample an ulp over.
            if (reduction > 0.0)
                x[i] = std::copysign (std::min (magnitude * gainForDb (-reduction), ceiling), x[i]);
        }
    }
}

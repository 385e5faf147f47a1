/*
 * Advances a smoothed gain reduction by one control step per call. setComposure fills the spring
 * and damper coefficients and prepare the step length; process reads both and carries position,
 * velocity and ramp from call to call. Stiffness starts at zero, so the fast reduction has no pull
 * until setComposure has run.
 */
#include "engine/dsp/SpringDamperFollower.h"

#include <algorithm>
#include <cmath>

void SpringDamperFollower::prepare (double sampleRate, double controlRateHz) noexcept
{
    // A control rate of zero would make the step infinite; the callback's 1 kHz stands in.
    const double rate = controlRateHz > 0.0 ? controlRateHz : 1000.0;
    const double perStep = sampleRate > 0.0 ? std::round (sampleRate / rate) : 1.0;

    dt = (float) (1.0 / rate);
    samplesPerMs = (int) std::clamp (perStep, 1.0, 1.0e6);
    reset();
}

void SpringDamperFollower::setComposure (float composure) noexcept
{
    const float c = std::clamp (composure, 0.0f, 1.0f);
    // The spring's own natural frequency in radians per second, from 0.5 Hz at composure 0 down to
    // 0.1 Hz at 1.
    const float omega = 6.2831855f * (0.5f - 0.4f * c);

    mass = 1.0f;
    couplingGain = c + 0.5f;
    stiffness = omega * omega;
    damping = 2.0f * (0.6f + 0.25f * c) * std::sqrt (stiffness);
}

float SpringDamperFollower::process (float fastReductionDb, float targetDb) noexcept
{
    const float acceleration = (stiffness * (fastReductionDb - reductionDb) - damping * velocity +
                                couplingScale * couplingGain * (targetDb - reductionDb)) /
                               mass;

    // Velocity first, then position from the new velocity (semi-implicit Euler), which is more
    // stable than using the old one.
    velocity += acceleration * dt;
    reductionDb += velocity * dt;

    if (reductionDb < 0.0f)
    {
        reductionDb = 0.0f;
        velocity = std::max (velocity, 0.0f);
    }

    if (!rampActive && std::abs (targetDb - reductionDb) > rampThresholdDb)
    {
        rampStartDb = reductionDb;
        rampEndDb = targetDb;
        rampStep = 0;
        rampActive = true;
    }

    if (rampActive)
    {
        ++rampStep;
        // The ramp overrides the spring step above, and the springs resume from rest. Its end
        // stays fixed even if targetDb changes meanwhile; from 1 to 6 dB each step adds 0.1 dB.
        velocity = 0.0f;
        const float r = std::min ((float) rampStep / (float) rampLength, 1.0f);

        if (r >= 1.0f)
        {
            // Lands on the end value itself rather than on a rounded start + span.
            reductionDb = rampEndDb;
            rampActive = false;
        }
        else
        {
            reductionDb = rampStartDb + (rampEndDb - rampStartDb) * r;
        }
    }

    if (reductionDb < 0.0f)
    {
        reductionDb = 0.0f;
        velocity = std::max (velocity, 0.0f);
    }

    return reductionDb;
}

void SpringDamperFollower::reset() noexcept
{
    reductionDb = 0.0f;
    velocity = 0.0f;
    rampActive = false;
    rampStartDb = 0.0f;
    rampEndDb = 0.0f;
    rampStep = 0;
}

#pragma once

/** Turns the slow gain target into a smooth gain reduction, once per 1 ms control step: a unit
    mass on one spring towards the target and one towards the fast limiter's reduction, with a
    damper, all set by Composure. A jump of the target by more than 3 dB is crossed by a
    straight 50-step ramp instead of the springs.
*/
class SpringDamperFollower
{
public:
    /** Clears the state as reset does. */
    void prepare (double sampleRate, double controlRateHz) noexcept;

    /** composure is 0 ... 1. */
    void setComposure (float composure) noexcept;

    /** One control step; returns the new reduction in dB (never below 0). */
    float process (float fastReductionDb, float targetDb) noexcept;

    void reset() noexcept;

    /** Steps of a large-jump ramp, and the jump that starts one. */
    static constexpr int rampLength = 50;
    static constexpr float rampThresholdDb = 3.0f;

    float reductionDb = 0.0f;
    float velocity = 0.0f;
    float dt = 0.001f;
    int samplesPerMs = 48;
    float mass = 1.0f;
    float stiffness = 0.0f;
    float damping = 0.0f;
    float couplingScale = 75.0f;
    float couplingGain = 1.0f;
    bool rampActive = false;
    float rampStartDb = 0.0f;
    float rampEndDb = 0.0f;
    int rampStep = 0;
};

#pragma once

/** A slow, aperiodic wobble of the gain target: the mean of three sines at 0.17, 0.11 and
    0.23 Hz, at most E·(0.05 + 0.45·E) dB for Energy E.
*/
class DriftModulator
{
public:
    /** energy is 0 ... 1. */
    void setEnergy (float energy) noexcept;

    /** Advances by stepSeconds and returns targetDb plus the new drift. */
    float next (float targetDb, double stepSeconds) noexcept;

    void reset() noexcept;

    double depth = 0.275;
    double amount = 0.15;
    /** Elapsed time in seconds; never runs backwards. */
    double phase = 0.0;
    double driftDb = 0.0;
};

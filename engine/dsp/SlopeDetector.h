#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

/** Follows the peak envelope of the 8x signal in dB and measures how fast it moves over 50 µs
    and over 5 ms, in dB per second. Rising slopes give the Foresight look-ahead; the long
    slope also steers the adaptive SKY τ.
*/
class SlopeDetector
{
public:
    /** Lags, ring and coefficients for the 8x rate; the only allocation. */
    void prepare (double oversampledRate);

    /** One 8x sample; peak is the largest magnitude over the channels at that position. */
    void process (double peak) noexcept
    {
        if (history.empty())
            return;

        envelope += (peak - envelope) * (peak > envelope ? attackCoefficient : releaseCoefficient);

        double level = floorDb;

        if (envelope > 1e-12)
            level = std::max (20.0 * std::log10 (envelope), floorDb);

        double* ring = history.data();
        ring[writeIndex] = level;
        const double longOld = ring[(writeIndex - longLag) & mask];
        const double shortOld = ring[(writeIndex - shortLag) & mask];
        writeIndex = (writeIndex + 1) & mask;

        longSlope = (level - longOld) * longRate;
        shortSlope = (level - shortOld) * shortRate;
    }

    void reset() noexcept;

    /** Look-ahead reduction in dB for foresight 0 ... 1: rising slopes only, at most 6 dB. */
    float lookAheadAmount (float foresight) const noexcept;

    static constexpr double floorDb = -140.0;

    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    double envelope = 0.0;
    std::vector<double> history;
    int writeIndex = 0;
    int mask = 0;
    int shortLag = 16;
    int longLag = 1920;
    double shortRate = 20000.0;
    double longRate = 200.0;
    double shortSlope = 0.0;
    double longSlope = 0.0;
};

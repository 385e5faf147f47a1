#pragma once

#include "engine/dsp/EnvelopeFollower.h"
#include "engine/dsp/GainMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

/** Follows the peak envelope of the 8x signal in dB and measures how fast it moves over 50 µs
    and over 5 ms, in dB per second. Rising slopes give the Foresight look-ahead; the long
    slope also steers the adaptive SKY τ.

    The slopes are read once per control step and once per block, but the envelope moves with
    every 8x sample. So the ring keeps the linear envelope, and the three levels a slope needs
    are converted to dB only when the slopes are brought up to date: the same values, bit for
    bit, as converting every sample on its way into the ring.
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

        auto f = follower();
        history[(size_t) writeIndex] = f.follow (peak);
        envelope = f.envelope;
        writeIndex = (writeIndex + 1) & mask;
    }

    /** process() for each of numSamples peaks in turn. */
    void process (const double* peaks, int numSamples) noexcept;

    /** The envelope follower with the current envelope, for running it elsewhere; append()
        then takes the envelopes it produced. */
    EnvelopeFollower follower() const noexcept { return { envelope, attackCoefficient, releaseCoefficient }; }

    /** Takes numSamples envelopes, produced in order by a follower from follower(), as if
        process() had run on their peaks. */
    void append (const double* envelopes, int numSamples) noexcept;

    /** Brings shortSlope and longSlope up to the newest sample. */
    void updateSlopes() noexcept;

    void reset() noexcept;

    /** Look-ahead reduction in dB for foresight 0 ... 1: rising slopes only, at most 6 dB.
        Brings the slopes up to date first. */
    float lookAheadAmount (float foresight) noexcept;

    /** The envelope as a level: floorDb for 1e-12 and below. */
    static double levelDb (double linear) noexcept
    {
        return GainMath::dbFromGain (linear, 1e-12, floorDb, floorDb);
    }

    static constexpr double floorDb = -140.0;

    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    double envelope = 0.0;
    /** The envelope of the last ring-size samples, linear; 0 reads as floorDb. */
    std::vector<double> history;
    int writeIndex = 0;
    int mask = 0;
    int shortLag = 16;
    int longLag = 1920;
    double shortRate = 20000.0;
    double longRate = 200.0;
    /** The slopes at the newest sample as of the last updateSlopes(), dB/s. */
    double shortSlope = 0.0;
    double longSlope = 0.0;
};

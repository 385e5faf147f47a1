/*
 * Writes linear envelopes into a power-of-two ring, through process or append, and compares the
 * newest with those one short and one long lag earlier. prepare sizes the ring; until it has run,
 * the ring is empty and writes and slope updates do nothing. lookAheadAmount refreshes the slopes
 * itself, while other readers of them depend on the last updateSlopes call.
 */
#include "engine/dsp/SlopeDetector.h"

#include <algorithm>

namespace
{
double lagFor (double rate, double seconds)
{
    // Clamped so that absurd rates cannot overflow the integer or the ring.
    return std::clamp (std::round (rate * seconds), 0.0, 16777216.0);
}

double envelopeCoefficient (double rate, double seconds)
{
    return rate > 0.0 ? 1.0 - std::exp (-1.0 / (rate * seconds)) : 1.0;
}
} // namespace

void SlopeDetector::prepare (double oversampledRate)
{
    const double rate = std::max (oversampledRate, 0.0);

    shortLag = std::max (1, (int) lagFor (rate, 0.00005));
    longLag = std::max (shortLag + 1, (int) lagFor (rate, 0.005));

    int size = 1;
    // The ring must hold the newest value and the one longLag before it. At 384 kHz longLag is
    // 1920, so the size becomes 2048 and the mask 2047.
    while (size < longLag + 1)
        size *= 2;

    history.assign ((size_t) size, 0.0);
    mask = size - 1;

    attackCoefficient = envelopeCoefficient (rate, 0.0001);
    releaseCoefficient = envelopeCoefficient (rate, 0.005);

    // Divides by the rounded lag actually used: at 384 kHz 19 samples, giving about 20211 rather
    // than 20000.
    shortRate = rate / shortLag;
    longRate = rate / longLag;

    envelope = 0.0;
    shortSlope = 0.0;
    longSlope = 0.0;
    writeIndex = 0;
}

void SlopeDetector::process (const double* peaks, int numSamples) noexcept
{
    if (history.empty())
        return;

    double* ring = history.data();
    auto f = follower();
    int w = writeIndex;

    for (int i = 0; i < numSamples; ++i)
    {
        ring[w] = f.follow (peaks[i]);
        w = (w + 1) & mask;
    }

    envelope = f.envelope;
    writeIndex = w;
}

void SlopeDetector::append (const double* envelopes, int numSamples) noexcept
{
    if (history.empty() || numSamples < 1)
        return;

    // At most two contiguous pieces: up to the end of the ring, and on from its start.
    const int size = mask + 1;
    // Envelopes that would be overwritten within this call are skipped, but the write index still
    // advances past them: 3000 into a ring of 2048 skips 952.
    const int newest = std::min (numSamples, size);
    const double* source = envelopes + (numSamples - newest);
    int w = (writeIndex + (numSamples - newest)) & mask;
    const int first = std::min (newest, size - w);

    std::copy (source, source + first, history.begin() + w);
    std::copy (source + first, source + newest, history.begin());

    envelope = envelopes[numSamples - 1];
    writeIndex = (w + newest) & mask;
}

void SlopeDetector::updateSlopes() noexcept
{
    if (history.empty())
        return;

    const double* ring = history.data();
    // writeIndex is the next slot to write, so the newest value is one behind it; the mask wraps
    // -1 to the last slot.
    const int newest = (writeIndex - 1) & mask;
    const double level = levelDb (ring[newest]);

    longSlope = (level - levelDb (ring[(newest - longLag) & mask])) * longRate;
    shortSlope = (level - levelDb (ring[(newest - shortLag) & mask])) * shortRate;
}

void SlopeDetector::reset() noexcept
{
    envelope = 0.0;
    shortSlope = 0.0;
    longSlope = 0.0;
    std::fill (history.begin(), history.end(), 0.0);
    writeIndex = 0;
}

float SlopeDetector::lookAheadAmount (float foresight) noexcept
{
    // Written as a negation so that a NaN also returns 0. The slopes are not refreshed on this
    // path.
    if (!(foresight > 0.0f))
        return 0.0f;

    updateSlopes();

    // Slopes of 4000 and 1000 dB/s give 2000 + 300 = 2300, so 2.3 dB at full foresight.
    const double rising = 0.5 * std::max (shortSlope, 0.0) + 0.3 * std::max (longSlope, 0.0);
    return (float) (std::clamp (rising / 1000.0, 0.0, 6.0) * std::clamp ((double) foresight, 0.0, 1.0));
}

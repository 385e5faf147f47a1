/*
 * Measures the peaks, the stereo correlation and the gain reduction of each block and publishes
 * them. Every measurement first carries out pending resets, then checks its input and whether
 * metering is on, which the fold-down true peak ignores. Peaks all end in raiseMaximum, which
 * holds a linear maximum and derives the dB readout from it. Correlation keeps running sums over a
 * ring of samples, and the gain-reduction meter keeps a held value with a countdown in samples.
 */
#include "engine/meters/MeterEngine.h"

#include "engine/dsp/GainMath.h"
#include "engine/meters/MeterMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

double largestOverChannels (const juce::AudioBuffer<double>& buffer, int numSamples) noexcept
{
    double peak = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = std::max (peak, MeterMath::largestMagnitude (buffer.getReadPointer (ch), numSamples));
    return peak;
}

void raiseMaximum (std::atomic<float>& raw, std::atomic<float>& db, double peak) noexcept
{
    // The linear value is raised first and then read back, so the readout follows the held maximum
    // and not this block's peak. A quieter block just stores the same dB value again.
    MeterMath::atomicMax (raw, (float) peak);
    // The floor for 1e-20 or less, as single precision compares it; no lower bound otherwise.
    db.store ((float) GainMath::dbFromGain (raw.load (relaxed), 1e-20f, MeterMath::levelFloorDb), relaxed);
}
} // namespace

void MeterEngine::processTruePeak (const juce::AudioBuffer<double>& output, int numSamples) noexcept
{
    servicePendingResets();
    if (output.getNumChannels() < 1 || numSamples < 1)
        return;

    // While metering pauses the interpolator still follows the signal, so that the first block
    // after the pause is not joined to stale samples (which would read as an inter-sample peak).
    if (!meteringEnabled)
    {
        truePeakInterpolator.skipBlock (output, output.getNumChannels(), numSamples);
        return;
    }

    const double p = truePeakInterpolator.processBlock (output, output.getNumChannels(), numSamples);

    // The Trim is applied after this point, so the over indicator looks at the level the
    // listener gets.
    const double q = (double) GainMath::gainFromDb<float> (trimDb) * p;
    // Exactly full scale does not count as over. A peak of 1.5 with -6 dB of Trim gives about 0.75
    // and no flag, while 0.6 with +6 dB gives about 1.2 and sets it. The flag is only ever set
    // here, so it stays up until a reset.
    if (q > 1.0)
        published.overFlag.store (true, relaxed);

    // The maximum is held with the Trim of its own block already in it, so a later Trim change
    // does not rescale it.
    raiseMaximum (truePeakTrimRaw, published.truePeakDb, q);
}

void MeterEngine::processSamplePeaks (const juce::AudioBuffer<double>& output, int numSamples) noexcept
{
    servicePendingResets();
    if (!meteringEnabled || output.getNumChannels() < 1 || numSamples < 1)
        return;

    raiseMaximum (samplePeakRaw, published.samplePeakDb, largestOverChannels (output, numSamples));

    if (lfeChannels.empty())
        return;

    double lfePeak = 0.0;
    // Indices outside the buffer are skipped. If none is left the peak is 0, which leaves the held
    // maximum as it was.
    for (const int ch : lfeChannels)
        if (ch >= 0 && ch < output.getNumChannels())
            lfePeak =
                std::max (lfePeak, MeterMath::largestMagnitude (output.getReadPointer (ch), numSamples));
    raiseMaximum (lfePeakRaw, published.lfePeakDb, lfePeak);
}

void MeterEngine::processTrimPeak (const juce::AudioBuffer<double>& output, int numSamples) noexcept
{
    servicePendingResets();
    if (!meteringEnabled || output.getNumChannels() < 1 || numSamples < 1)
        return;

    // No gain is applied here: the buffer has to carry the Trim already, which is what sets this
    // apart from the sample peak.
    raiseMaximum (trimPeakRaw, published.trimPeakDb, largestOverChannels (output, numSamples));
}

void MeterEngine::processFoldDownTruePeak (const juce::AudioBuffer<double>& foldDown, int numSamples) noexcept
{
    servicePendingResets();
    if (foldDown.getNumChannels() < 1 || numSamples < 1)
        return;

    const double p = foldDownInterpolator.processBlock (foldDown, 6, numSamples);
    // A zero peak could not raise the maximum, so the readout is left alone.
    if (p > 0.0)
        raiseMaximum (foldDownTruePeakRaw, published.foldDownTruePeakDb, p);
}

void MeterEngine::processInputPeaks (const juce::AudioBuffer<double>& input, int numSamples) noexcept
{
    servicePendingResets();
    if (!meteringEnabled || input.getNumChannels() < 1 || numSamples < 1)
        return;

    processInputPeaks (input.getReadPointer (0), input.getReadPointer (input.getNumChannels() > 1 ? 1 : 0),
                       numSamples);
}

void MeterEngine::processInputPeaks (const double* left, const double* right, int numSamples) noexcept
{
    // This overload can also be called directly, so it repeats the checks of the one above. Coming
    // from there, it merely picks up resets requested in between.
    servicePendingResets();
    if (!meteringEnabled)
        return;

    updatePeakHold (numSamples, left, inputPeakRaw[0], published.inputPeakHoldDb[0]);
    updatePeakHold (numSamples, right, inputPeakRaw[1], published.inputPeakHoldDb[1]);
}

void MeterEngine::updatePeakHold (int numSamples, const double* samples, std::atomic<float>& raw,
                                  std::atomic<float>& db) noexcept
{
    servicePendingResets();
    // A null channel skips its own side only; the other is still measured.
    if (samples == nullptr || numSamples < 1)
        return;

    raiseMaximum (raw, db, MeterMath::largestMagnitude (samples, numSamples));
}

void MeterEngine::processCorrelation (const juce::AudioBuffer<double>& output, int numSamples) noexcept
{
    servicePendingResets();
    // The rings are empty until prepareMeters has run, and then there is no window to write into.
    if (!meteringEnabled || output.getNumChannels() < 1 || numSamples < 1 || correlationLeft.empty() ||
        correlationRight.size() != correlationLeft.size())
        return;

    const double* x = output.getReadPointer (0);
    const double* y = output.getReadPointer (output.getNumChannels() > 1 ? 1 : 0);
    const int window = std::min (correlationWindow, (int) correlationLeft.size());

    double sx = sumL, sy = sumR, sxx = sumLL, syy = sumRR, sxy = sumLR;
    int pos = correlationPos, count = correlationCount;

    for (int i = 0; i < numSamples; ++i)
    {
        // Once the window is full, pos marks both the oldest sample and the slot to be written
        // next. The oldest pair must leave the sums before it is overwritten, or the sums would no
        // longer match the ring. This keeps the cost per sample constant however long the window
        // is.
        if (count == window)
        {
            const double oldX = correlationLeft[(size_t) pos];
            const double oldY = correlationRight[(size_t) pos];
            sx -= oldX;
            sy -= oldY;
            sxx -= oldX * oldX;
            syy -= oldY * oldY;
            sxy -= oldX * oldY;
        }
        else
        {
            ++count;
        }

        const double newX = x[i];
        const double newY = y[i];
        correlationLeft[(size_t) pos] = newX;
        correlationRight[(size_t) pos] = newY;
        sx += newX;
        sy += newY;
        sxx += newX * newX;
        syy += newY * newY;
        sxy += newX * newY;

        if (++pos == window)
            pos = 0;
    }

    sumL = sx;
    sumR = sy;
    sumLL = sxx;
    sumRR = syy;
    sumLR = sxy;
    correlationPos = pos;
    correlationCount = count;

    float result = 1.0f;
    if (count >= 2)
    {
        const double n = count;
        // These are sums of squared deviations, n times the variance. The numerator below carries
        // the same factor, so it cancels, and a constant offset in a channel has no effect. For x
        // = 1, -1 and y = -1, 1, both are 2 and the numerator is -2, giving -1.
        const double vx = sxx - sx * sx / n;
        const double vy = syy - sy * sy / n;
        // A silent or constant channel has next to no variance and keeps the result at 1 instead
        // of dividing by almost zero. The test also rejects a slightly negative value left by
        // rounding, and the clamp catches a quotient rounded just past 1.
        if (vx >= 1e-12 && vy >= 1e-12)
            result = (float) std::clamp ((sxy - sx * sy / n) / std::sqrt (vx * vy), -1.0, 1.0);
    }
    published.correlation.store (result, relaxed);
}

void MeterEngine::updateGainReductionMeter (float slowDb, float fastDb, int numSamples) noexcept
{
    servicePendingResets();
    if (!meteringEnabled || numSamples < 1)
        return;

    // The largest sum within one block, not the sum of two separate maxima. It is raised
    // atomically because a reset on another thread may store into it.
    MeterMath::atomicMax (published.grMaxDb, slowDb + fastDb);
    published.grSlowDb.store (std::max (slowDb, 0.0f), relaxed);
    const float f = std::max (fastDb, 0.0f);

    // An equal reduction restarts the hold too, so a steady one never begins to fall.
    if (f >= grFastHeld)
    {
        grFastHeld = f;
        grHoldCounter = grHoldSamples;
    }
    else if (grHoldCounter >= numSamples)
    {
        // The whole block fits in the hold. If it uses up the last sample, the counter is 0 and
        // the fall starts with the next block.
        grHoldCounter -= numSamples;
    }
    else
    {
        // The hold runs out inside this block; the rest of it falls.
        grFastHeld -= (float) (numSamples - grHoldCounter) * grDecayPerSample;
        grHoldCounter = 0;
        // The fall stops at the current reduction. At 48 kHz, 6 dB held with 100 samples of hold
        // left and a block of 580 falls for 480 samples, or 0.2 dB, to 5.8 dB.
        grFastHeld = std::max ({ grFastHeld, f, 0.0f });
    }

    published.grFastDb.store (grFastHeld, relaxed);
}

#pragma once

#include "engine/dsp/KernelDispatch.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Estimates the true (inter-sample) peak of base-rate audio: a polyphase interpolator at
    sixteen times the rate, each phase the least-squares fit of its fractional delay over the
    band up to 0.46 of the rate, of which only the largest magnitude is kept. Phase 0 is the
    input itself, so the estimate is never below the sample peak.
    Each channel keeps its last input samples, so a peak that straddles two blocks is found.
*/
class TruePeakInterpolator
{
public:
    static constexpr int numPhases = 16;
    static constexpr int tapsPerPhase = 40;

    /** The kernel of the widest variant at or below the set: plain, SSE2, or AVX2 with FMA,
        whose fused sums may differ from the others' in the last bits. */
    explicit TruePeakInterpolator (KernelDispatch::InstructionSet set = KernelDispatch::widest());

    /** Sizes the histories and the work buffer; the only allocation. */
    void prepare (int numChannels, int maxBlockSize);

    /** Largest |x| of the reconstructed signal over the first min(numChannels, prepared
        channels) channels and numSamples samples, and never below their sample peak. Blocks
        longer than the prepared size are taken in pieces. */
    double processBlock (const juce::AudioBuffer<double>& buffer, int numChannels, int numSamples) noexcept;

    /** The same for one channel's samples. */
    double processChannel (int channel, const double* samples, int numSamples) noexcept;

    /** Takes a block into the histories without measuring it, so that a measurement resumed
        later continues from the signal that really preceded it. */
    void skipBlock (const juce::AudioBuffer<double>& buffer, int numChannels, int numSamples) noexcept;

    /** Clears every channel's history. */
    void reset() noexcept;

private:
    static constexpr int historyLength = tapsPerPhase - 1;

    KernelDispatch::InstructionSet instructionSet;
    // Per folded tap k (0 ... 19) and phase pair p (1 ... 8), pair-major: half the sum and half
    // the difference of phase p's taps k and 39 - k.
    std::vector<double> sums;
    std::vector<double> differences;
    std::vector<double> history; // historyLength per channel, oldest first
    std::vector<double> work;    // history followed by the block being measured
    int numChannels = 0;
    int maxBlockSize = 0;
};

#pragma once

#include "engine/dsp/ChannelLayoutInfo.h"
#include "engine/dsp/EnvelopeFollower.h"
#include "engine/dsp/KernelDispatch.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The fast peak limiter at the 8x rate, set by Grip: a smoothed soft-knee gain computer with
    an infinite ratio whose threshold sits up to 6 dB below the Ceiling. One gain, taken from
    the loudest loudness channel at each sample, is applied to all loudness channels alike;
    LFE channels are neither measured nor touched.
*/
class CeilingLimiter
{
public:
    CeilingLimiter() noexcept;

    /** Takes the loudness channels of the layout and clears the smoothed reduction. The only
        call that allocates. */
    void prepare (double rate, const ChannelLayoutInfo& layout);

    /** grip is 0 ... 1; ceiling in dBFS. Sets threshold, knee and release. */
    void setAmount (float grip, float ceiling) noexcept;

    /** The static curve: the reduction in dB wanted at a detected level. */
    double computeGainReduction (double levelDb) const noexcept
    {
        const double width = 6.0 * knee;
        const double kneeStart = thresholdDb - width / 2.0;

        if (levelDb <= kneeStart)
            return 0.0;

        if (levelDb >= thresholdDb + width / 2.0)
            return levelDb - thresholdDb;

        const double over = levelDb - kneeStart;
        return over * over / (2.0 * width);
    }

    /** The 8x block in place. peaks, when given, holds for each sample the largest magnitude
        over the limited channels, as process() would find it (0 when there is none).

        alongside, when given (with peaks), follows every peak in the loop of the limiter's own
        serial smoothing, where the two chains overlap; envelopes[i] receives its envelope after
        peak i. */
    void process (juce::AudioBuffer<double>& buffer, int numSamples, const double* peaks = nullptr,
                  EnvelopeFollower* alongside = nullptr, double* envelopes = nullptr) noexcept;

    /** peaks[i] = the largest magnitude at sample i over the channels process() limits, 0 when
        the buffer has none of them: the detector input process() takes, or finds itself. */
    void measurePeaks (const juce::AudioBuffer<double>& buffer, int numSamples, double* peaks) const noexcept;

    void reset() noexcept;

    /** Picks the instruction set (its widest variant at or below it); a new limiter uses the
        widest available one. All give the same samples. */
    void setInstructionSet (KernelDispatch::InstructionSet set) noexcept { instructionSet = set; }
    KernelDispatch::InstructionSet getInstructionSet() const noexcept { return instructionSet; }

    /** At most this many loudness channels are limited; the largest layout has 15. */
    static constexpr int maxLimitedChannels = 16;

    double oversampledRate = 384000.0;
    std::vector<int> channels;
    double thresholdDb = -1.0;
    double knee = 0.5;
    double releaseCoefficient = 0.0;
    std::vector<double> reductionState;
    double attackCoefficient = 0.0;
    /** Largest smoothed reduction applied since the caller last cleared it, dB. */
    float maxReductionDb = 0.0f;

    /** Peaks at or below this magnitude are under the knee for certain, so no logarithm is
        needed to know that the static curve gives 0. Kept in step by setAmount. */
    double belowKneeMagnitude = 0.0;

private:
    void updateBelowKneeMagnitude() noexcept;

    KernelDispatch::InstructionSet instructionSet = KernelDispatch::widest();
};

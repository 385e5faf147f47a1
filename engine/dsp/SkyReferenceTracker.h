#pragma once

#include "engine/dsp/ChannelLayoutInfo.h"
#include "engine/dsp/KWeightingFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>
#include <vector>

/** How loud the programme is over the slow SKY time constant τ (0.3 to 3 s): the K-weighted
    mean square averaged over the loudness channels through a one-pole of time constant τ, plus
    an unweighted 50 ms level that gates the slow gain stage.

    τ, its target and the coefficient derived from it are written by setTau on the message
    thread while the audio thread adapts them, and setTau reads the rate that prepare writes on
    whichever thread prepares; all four are relaxed atomics so that each read sees a whole
    value.
*/
class SkyReferenceTracker
{
public:
    SkyReferenceTracker() = default;

    /** Creates one K-weighting filter per loudness channel and resets; the only allocation. */
    void prepare (double rate, const ChannelLayoutInfo& layout);

    /** Clears the filters and mean squares and returns τ to 1 s. */
    void reset() noexcept;

    /** The base-rate block after the input Gain. */
    void process (const juce::AudioBuffer<double>& buffer, int numSamples) noexcept;

    /** The SKY τ control, clamped to 0.3 ... 3 s; takes effect at once. */
    void setTau (float seconds) noexcept;

    /** Once per block: pulls τ towards a target set by the level slope and Foresight (0 ... 1). */
    void adaptTau (float slopeDbPerSecond, float foresight) noexcept;

    void updateCoefficient() noexcept;
    void updateFastCoefficient() noexcept;
    void updateTauSlewCoefficients() noexcept;

    /** Loudness over τ in LUFS; -140.691 for silence. */
    float loudnessLufs() const noexcept;

    /** The unweighted 50 ms level in dB; -140 for silence. */
    float levelDb() const noexcept;

    std::atomic<double> sampleRate{ 48000.0 };
    std::vector<std::unique_ptr<KWeightingFilter>> filters;
    std::vector<int> channels;
    double channelWeight = 0.5;
    double weightedMeanSquare = 0.0;
    std::atomic<double> meanSquareCoefficient{ 0.0 };
    double fastMeanSquare = 0.0;
    double fastCoefficient = 0.0;
    std::atomic<double> tau{ 1.0 };
    std::atomic<double> tauTarget{ 1.0 };
    double tauFallCoefficient = 0.0;
    double tauRiseCoefficient = 0.0;

private:
    /** The channels of the block being measured and their filters, sized in prepare. */
    std::vector<KWeightingFilter*> measuredFilters;
    std::vector<const double*> measuredInputs;

    JUCE_DECLARE_NON_COPYABLE (SkyReferenceTracker)
};

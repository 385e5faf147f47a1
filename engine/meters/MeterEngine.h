#pragma once

#include "engine/dsp/ChannelLayoutInfo.h"
#include "engine/dsp/KWeightingFilter.h"
#include "engine/meters/LoudnessHistogram.h"
#include "engine/meters/RadixSorter.h"
#include "engine/meters/TruePeakInterpolator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

/** Everything the plug-in measures: BS.1770 loudness of output and input with the loudness
    range, the Match gains learned from their difference, true and sample peaks, input peaks,
    stereo correlation and the gain-reduction meter.

    Threads: the audio thread runs every measurement. The editor (message thread) reads the
    readouts, which are relaxed atomics, and calls the resets. A reset stores the readouts it
    affects at once and leaves a request that the audio thread carries out on its own state
    (rings, accumulators, gating histories) at the start of its next measurement call, where
    it also stores the floors again so that a block that was mid-measurement cannot leave a
    stale value standing. prepareMeters and resetMeters run while no block runs.
*/
class MeterEngine
{
public:
    MeterEngine();

    MeterEngine (const MeterEngine&) = delete;
    MeterEngine& operator= (const MeterEngine&) = delete;

    //==============================================================================================
    // Preparation and resets

    void prepareMeters (double newSampleRate, double newOversampledRate, const ChannelLayoutInfo& layout,
                        int maxBlockSize);
    /** Full reset of every measurement; only while no block runs. */
    void resetMeters();
    /** Every readout but the fold-down true peak, the correlation and the current gain
        reduction; alsoMatch clears the Match gains too. Any thread, the audio thread included. */
    void resetAllMeters (bool alsoMatch);

    void resetTruePeak();
    void clearOverFlag();
    void resetSamplePeak();
    void resetLfePeak();
    void resetTrimPeak();
    void resetFoldDownTruePeak();
    void resetInputPeakLeft();
    void resetInputPeakRight();
    void resetInputPeaks();
    void resetGainReductionMax();
    void resetIntegratedLoudness (bool alsoMatch);
    void resetLoudnessRange();
    void resetMatchGains();

    //==============================================================================================
    // Loudness (audio thread)

    void processOutputLoudness (const juce::AudioBuffer<double>& buffer, int numSamples) noexcept;
    void processInputLoudness (const juce::AudioBuffer<double>& buffer, int numSamples) noexcept;
    void setRequestedReference51 (int requested) noexcept { requestedReference51 = requested; }
    void applyReferenceChange() noexcept;
    void processLoudnessBlock (double meanSquare) noexcept;
    void processInputLoudnessBlock (double meanSquare) noexcept;
    double outputMeanSquare (int maxBlocks) const noexcept;
    double inputMomentaryMeanSquare() const noexcept;
    void computeOutputIntegrated() noexcept;
    void computeInputIntegrated() noexcept;
    void computeLoudnessRange() noexcept;
    static double interpolatedPercentile (const std::vector<double>& sorted, double p) noexcept;

    //==============================================================================================
    // Match (any thread)

    bool hasBothIntegrated() const noexcept;
    /** Input minus output integrated loudness; NaN unless both have been measured. */
    float matchDifference() const noexcept;
    /** The Match switch: computes or clears the Match gains and sets matchState (the
        processor's mirror) to 1 or 0 by atomic exchange. */
    void setMatch (float value, std::atomic<float>& matchState);
    bool updateMatchGains();

    //==============================================================================================
    // Peaks, correlation, gain reduction (audio thread)

    /** The base-rate output after downsampling, before Trim. */
    void processTruePeak (const juce::AudioBuffer<double>& output, int numSamples) noexcept;
    void processSamplePeaks (const juce::AudioBuffer<double>& output, int numSamples) noexcept;
    void processTrimPeak (const juce::AudioBuffer<double>& output, int numSamples) noexcept;
    /** Runs while metering is disabled too. */
    void processFoldDownTruePeak (const juce::AudioBuffer<double>& foldDown, int numSamples) noexcept;
    void processInputPeaks (const juce::AudioBuffer<double>& input, int numSamples) noexcept;
    void updatePeakHold (int numSamples, const double* samples, std::atomic<float>& raw,
                         std::atomic<float>& db) noexcept;
    void processCorrelation (const juce::AudioBuffer<double>& output, int numSamples) noexcept;
    void updateGainReductionMeter (float slowDb, float fastDb, int numSamples) noexcept;
    float peakToLoudnessRatio() const noexcept;

    //==============================================================================================

    /** One hour of gating blocks, ten hours of loudness-range values, kept exactly; beyond that
        each history moves into its histogram, which follows the programme however long. */
    static constexpr int maxHistory = 36000;
    static constexpr int ringSize = 30;

    double sampleRate = 48000.0;
    double oversampledRate = 384000.0;

    std::vector<std::unique_ptr<KWeightingFilter>> outputFilters;
    std::vector<int> loudnessChannels;
    int numLoudnessChannels = 0;
    std::vector<std::unique_ptr<KWeightingFilter>> outputFoldDownFilters;
    std::vector<std::unique_ptr<KWeightingFilter>> inputFoldDownFilters;

    std::atomic<float> foldDownTruePeakRaw{ 0.0f };
    std::atomic<float> foldDownTruePeakDb{ -140.0f };
    TruePeakInterpolator foldDownInterpolator;

    int requestedReference51 = 0;
    int appliedReference51 = 0;
    std::vector<int> lfeChannels;

    int blockLength = 0;
    int outputBlockSampleCount = 0;
    double outputBlockSum = 0.0;
    double outputBlockRing[ringSize] = {};
    int outputRingIndex = 0;
    int outputRingCount = 0;
    int lraBlockCounter = 0;
    std::vector<double> outputGatedBlocks;
    LoudnessHistogram outputGatedHistogram;
    double outputGatedSum = 0.0;
    /** Atomic because the Match switch reads it on the thread of the parameter change. */
    std::atomic<int> outputGatedCount{ 0 };
    std::vector<double> shortTermHistory;
    LoudnessHistogram shortTermHistogram;
    std::mutex lraMutex;
    std::vector<double> lraSnapshot;
    std::vector<double> lraAbsoluteGated;
    std::vector<double> lraRelativeGated;

    TruePeakInterpolator truePeakInterpolator;
    std::atomic<float> truePeakRaw{ 0.0f };
    std::atomic<float> samplePeakRaw{ 0.0f };
    std::atomic<float> lfePeakRaw{ 0.0f };
    std::atomic<float> trimPeakRaw{ 0.0f };
    std::atomic<float> truePeakTrimRaw{ 0.0f };
    std::atomic<bool> overFlag{ false };
    float trimDb = 0.0f;

    std::atomic<float> grSlowDb{ 0.0f };
    std::atomic<float> grFastDb{ 0.0f };
    std::atomic<float> grMaxDb{ 0.0f };
    float grFastHeld = 0.0f;
    int grHoldCounter = 0;
    int grHoldSamples = 0;
    float grDecayPerSample = 0.0f;

    std::atomic<float> matchGainProcessed{ 0.0f };
    std::atomic<float> matchGainBypassed{ 0.0f };
    std::atomic<bool> matchOffRequest{ false };

    std::vector<std::unique_ptr<KWeightingFilter>> inputFilters;
    int inputBlockSampleCount = 0;
    double inputBlockSum = 0.0;
    double inputBlockRing[ringSize] = {};
    int inputRingIndex = 0;
    int inputRingCount = 0;
    std::vector<double> inputGatedBlocks;
    LoudnessHistogram inputGatedHistogram;
    double inputGatedSum = 0.0;
    std::atomic<int> inputGatedCount{ 0 };
    std::atomic<float> inputIntegrated{ -140.0f };

    bool meteringEnabled = true;

    std::vector<double> correlationLeft;
    std::vector<double> correlationRight;
    int correlationWindow = 0;
    int correlationPos = 0;
    int correlationCount = 0;
    double sumL = 0.0, sumR = 0.0, sumLL = 0.0, sumRR = 0.0, sumLR = 0.0;
    std::atomic<float> correlation{ 1.0f };

    std::atomic<float> inputPeakRaw[2] = { { 0.0f }, { 0.0f } };

    std::atomic<float> outputMomentary{ -140.0f };
    std::atomic<float> outputShortTerm{ -140.0f };
    std::atomic<float> outputIntegrated{ -140.0f };
    std::atomic<float> loudnessRangeLu{ 0.0f };

    std::atomic<float> truePeakDb{ -140.0f };
    std::atomic<float> samplePeakDb{ -140.0f };
    std::atomic<float> lfePeakDb{ -140.0f };
    std::atomic<float> trimPeakDb{ -140.0f };
    std::atomic<float> inputPeakHoldDb[2] = { { -140.0f }, { -140.0f } };

private:
    /** Reset requests the audio thread still has to carry out on its own state. */
    enum ResetRequest : std::uint32_t
    {
        requestTruePeak = 1u << 0,
        requestOverFlag = 1u << 1,
        requestSamplePeak = 1u << 2,
        requestLfePeak = 1u << 3,
        requestTrimPeak = 1u << 4,
        requestFoldDownTruePeak = 1u << 5,
        requestInputPeakLeft = 1u << 6,
        requestInputPeakRight = 1u << 7,
        requestGainReductionMax = 1u << 8,
        requestIntegratedLoudness = 1u << 9,
        requestLoudnessRange = 1u << 10,
        requestLoudnessBlocks = 1u << 11
    };

    void requestReset (std::uint32_t requests) noexcept;
    /** Called first by every measurement: carries out the pending requests. */
    void servicePendingResets() noexcept;
    /** Clears the audio thread's state that the requests name and stores their floors. */
    void carryOutResets (std::uint32_t requests) noexcept;
    void storeFloors (std::uint32_t requests) noexcept;
    void clearLoudnessBlocks() noexcept;
    void clearGatedBlocks() noexcept;
    void clearShortTermHistory() noexcept;
    void clearFilterStates() noexcept;

    void measureLoudness (const juce::AudioBuffer<double>& buffer, int numSamples, bool output) noexcept;

    std::atomic<std::uint32_t> pendingResets{ 0 };

    /** The channels and filters of the loudness measurement in progress, sized in prepare. */
    std::vector<const double*> loudnessInputs;
    std::vector<KWeightingFilter*> loudnessFilterSet;
    RadixSorter lraSorter;
};

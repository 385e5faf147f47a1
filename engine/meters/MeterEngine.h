#pragma once

#include "engine/dsp/ChannelLayoutInfo.h"
#include "engine/dsp/KWeightingFilter.h"
#include "engine/meters/GatedLoudness.h"
#include "engine/meters/LoudnessRange.h"
#include "engine/meters/TruePeakInterpolator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/** Everything the plug-in measures: BS.1770 loudness of output and input with the loudness
    range, the Match gains learned from their difference, true and sample peaks, input peaks,
    stereo correlation and the gain-reduction meter.

    Threads, as the sections below group the calls:
    - Any thread reads the published readouts (readouts(), relaxed atomics) and calls the
      resets and the Match switch. A reset stores the readouts it affects at once and leaves a
      request that the audio thread carries out on its own state (rings, accumulators, gating
      histories) at the start of its next measurement call, where it also stores the floors
      again so that a block that was mid-measurement cannot leave a stale value standing.
    - The audio thread runs every measurement and sets what the callback hands over per block.
      It takes no lock, and allocates nothing after prepareMeters.
    - prepareMeters and resetMeters run while no block runs.
    Everything else is the audio thread's own and private.
*/
class MeterEngine
{
public:
    /** The readouts the audio thread publishes (the resets and the Match switch store some of
        them too), for every other thread to read. Levels are dB or LUFS with the level floor
        -140 for silence; reductions are positive dB. */
    struct Readouts
    {
        std::atomic<float> outputMomentary{ -140.0f };
        std::atomic<float> outputShortTerm{ -140.0f };
        std::atomic<float> outputIntegrated{ -140.0f };
        std::atomic<float> inputIntegrated{ -140.0f };
        /** LU; 0 until two short-term values pass both gates. */
        std::atomic<float> loudnessRangeLu{ 0.0f };
        /** The 100-ms blocks the momentary and short-term readouts cover, 0 to 30. */
        std::atomic<int> outputWindowBlocks{ 0 };
        /** Gating blocks that passed the absolute gate, of the output and of the input. */
        std::atomic<int> outputGatedCount{ 0 };
        std::atomic<int> inputGatedCount{ 0 };

        /** After Trim, dBTP. */
        std::atomic<float> truePeakDb{ -140.0f };
        /** Before Trim, dBFS. */
        std::atomic<float> samplePeakDb{ -140.0f };
        std::atomic<float> lfePeakDb{ -140.0f };
        /** After Trim, dBFS. */
        std::atomic<float> trimPeakDb{ -140.0f };
        std::atomic<float> foldDownTruePeakDb{ -140.0f };
        /** The true peak after Trim went above 0 dBFS since its reset. */
        std::atomic<bool> overFlag{ false };
        /** Left and right (channel 0 again for mono), dBFS. */
        std::atomic<float> inputPeakHoldDb[2] = { { -140.0f }, { -140.0f } };

        /** -1 ... 1; 1 while undefined (silence, fewer than two samples). */
        std::atomic<float> correlation{ 1.0f };

        std::atomic<float> grSlowDb{ 0.0f };
        /** The fast reduction with its half-second hold and 20 dB/s fall. */
        std::atomic<float> grFastDb{ 0.0f };
        /** The largest slow plus fast reduction since its reset. */
        std::atomic<float> grMaxDb{ 0.0f };

        /** dB, 0 or below; the audio thread applies them while Match is on. */
        std::atomic<float> matchGainProcessed{ 0.0f };
        std::atomic<float> matchGainBypassed{ 0.0f };
        /** The engine asks for the Match parameter to go off (see takeMatchOffRequest). */
        std::atomic<bool> matchOffRequest{ false };

        bool hasBothIntegrated() const noexcept;
        /** Input minus output integrated loudness; NaN unless both have been measured. */
        float matchDifference() const noexcept;
        /** True peak minus output integrated loudness; 0 while either is at the floor. */
        float peakToLoudnessRatio() const noexcept;
        /** Whether the 400-ms and 3-s windows are full of measured blocks. */
        bool momentaryWindowFull() const noexcept;
        bool shortTermWindowFull() const noexcept;
    };

    MeterEngine();

    MeterEngine (const MeterEngine&) = delete;
    MeterEngine& operator= (const MeterEngine&) = delete;

    //==============================================================================================
    // Any thread: the readouts, the resets and the Match switch

    const Readouts& readouts() const noexcept { return published; }

    /** Every readout but the fold-down true peak, the correlation and the current gain
        reduction; alsoMatch clears the Match gains too. The audio thread calls it as well. */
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

    /** The Match switch, on the thread of the parameter change: computes or clears the Match
        gains and sets matchState (the processor's mirror) to 1 or 0 by atomic exchange. */
    void setMatch (float value, std::atomic<float>& matchState);

    /** Whether the engine has asked for the Match parameter to go off since the last call; the
        one who switches the parameter off takes the request. */
    bool takeMatchOffRequest() noexcept;

    //==============================================================================================
    // While no block runs

    void prepareMeters (double newSampleRate, double newOversampledRate, const ChannelLayoutInfo& layout,
                        int maxBlockSize);
    /** Full reset of every measurement. */
    void resetMeters();

    //==============================================================================================
    // Audio thread: what the callback sets and measures, once per block

    /** While disabled every measurement but the fold-down true peak returns at once, so the
        readouts hold. */
    void setMeteringEnabled (bool enabled) noexcept { meteringEnabled = enabled; }
    bool isMeteringEnabled() const noexcept { return meteringEnabled; }
    /** 1 to measure loudness on the 5.1 fold-down, 0 on the layout's own channels; a change
        starts loudness afresh at the next loudness measurement. */
    void setRequestedReference51 (int requested) noexcept { requestedReference51 = requested; }
    /** The Trim the over indicator counts with, dB. */
    void setTrimDb (float db) noexcept { trimDb = db; }

    void processOutputLoudness (const juce::AudioBuffer<double>& buffer, int numSamples) noexcept;
    void processInputLoudness (const juce::AudioBuffer<double>& buffer, int numSamples) noexcept;
    /** The base-rate output after downsampling, before Trim. */
    void processTruePeak (const juce::AudioBuffer<double>& output, int numSamples) noexcept;
    void processSamplePeaks (const juce::AudioBuffer<double>& output, int numSamples) noexcept;
    void processTrimPeak (const juce::AudioBuffer<double>& output, int numSamples) noexcept;
    /** Runs while metering is disabled too. */
    void processFoldDownTruePeak (const juce::AudioBuffer<double>& foldDown, int numSamples) noexcept;
    /** Channel 0 and channel 1 (channel 0 again for mono) of the input. */
    void processInputPeaks (const juce::AudioBuffer<double>& input, int numSamples) noexcept;
    void processInputPeaks (const double* left, const double* right, int numSamples) noexcept;
    void processCorrelation (const juce::AudioBuffer<double>& output, int numSamples) noexcept;
    void updateGainReductionMeter (float slowDb, float fastDb, int numSamples) noexcept;

    //==============================================================================================
    // For the editor's tests and benchmarks only

    /** The readouts to store into, as the audio thread would, so that a display can be driven
        without audio. Nothing else writes through it. */
    Readouts& readoutsForDisplayTests() noexcept { return published; }

private:
    static constexpr int ringSize = 30;
    /** The momentary window: four 100-ms blocks. */
    static constexpr int momentaryBlocks = 4;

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
    void applyReferenceChange() noexcept;
    /** One finished 100-ms block of each side. */
    void processLoudnessBlock (double meanSquare) noexcept;
    void processInputLoudnessBlock (double meanSquare) noexcept;
    double outputMeanSquare (int maxBlocks) const noexcept;
    double inputMomentaryMeanSquare() const noexcept;
    void computeOutputIntegrated() noexcept;
    void computeInputIntegrated() noexcept;
    void computeLoudnessRange() noexcept;
    void updatePeakHold (int numSamples, const double* samples, std::atomic<float>& raw,
                         std::atomic<float>& db) noexcept;
    bool updateMatchGains();

    Readouts published;
    std::atomic<std::uint32_t> pendingResets{ 0 };

    // Set by prepareMeters and the callback.
    double sampleRate = 48000.0;
    double oversampledRate = 384000.0;
    std::vector<int> loudnessChannels;
    int numLoudnessChannels = 0;
    std::vector<int> lfeChannels;
    int requestedReference51 = 0;
    int appliedReference51 = 0;
    bool meteringEnabled = true;
    float trimDb = 0.0f;

    // Loudness: the K-weighting, the 100-ms blocks and their rings, the gating and the range.
    std::vector<std::unique_ptr<KWeightingFilter>> outputFilters;
    std::vector<std::unique_ptr<KWeightingFilter>> inputFilters;
    std::vector<std::unique_ptr<KWeightingFilter>> outputFoldDownFilters;
    std::vector<std::unique_ptr<KWeightingFilter>> inputFoldDownFilters;
    /** The channels and filters of the loudness measurement in progress, sized in prepare. */
    std::vector<const double*> loudnessInputs;
    std::vector<KWeightingFilter*> loudnessFilterSet;

    int blockLength = 0;
    int outputBlockSampleCount = 0;
    double outputBlockSum = 0.0;
    double outputBlockRing[ringSize] = {};
    int outputRingIndex = 0;
    int outputRingCount = 0;
    int lraBlockCounter = 0;
    GatedLoudness outputGating;
    LoudnessRange loudnessRange;

    int inputBlockSampleCount = 0;
    double inputBlockSum = 0.0;
    double inputBlockRing[ringSize] = {};
    int inputRingIndex = 0;
    int inputRingCount = 0;
    GatedLoudness inputGating;

    // Peaks: the linear maxima behind the dB readouts, raised by compare-and-swap loops and
    // stored to 0 by the resets.
    TruePeakInterpolator truePeakInterpolator;
    TruePeakInterpolator foldDownInterpolator;
    std::atomic<float> truePeakTrimRaw{ 0.0f };
    std::atomic<float> samplePeakRaw{ 0.0f };
    std::atomic<float> lfePeakRaw{ 0.0f };
    std::atomic<float> trimPeakRaw{ 0.0f };
    std::atomic<float> foldDownTruePeakRaw{ 0.0f };
    std::atomic<float> inputPeakRaw[2] = { { 0.0f }, { 0.0f } };

    // Correlation over the last second.
    std::vector<double> correlationLeft;
    std::vector<double> correlationRight;
    int correlationWindow = 0;
    int correlationPos = 0;
    int correlationCount = 0;
    double sumL = 0.0, sumR = 0.0, sumLL = 0.0, sumRR = 0.0, sumLR = 0.0;

    // The fast reduction's hold and fall.
    float grFastHeld = 0.0f;
    int grHoldCounter = 0;
    int grHoldSamples = 0;
    float grDecayPerSample = 0.0f;
};

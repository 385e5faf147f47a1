#pragma once

#include "engine/ABSlotStore.h"
#include "engine/PresetStore.h"
#include "engine/dsp/BypassDelay.h"
#include "engine/dsp/CeilingLimiter.h"
#include "engine/dsp/ChannelLayoutInfo.h"
#include "engine/dsp/ChannelRoleMap.h"
#include "engine/dsp/DriftModulator.h"
#include "engine/dsp/Oversampler.h"
#include "engine/dsp/RampedGain.h"
#include "engine/dsp/SkyReferenceTracker.h"
#include "engine/dsp/SlopeDetector.h"
#include "engine/dsp/SoftKneeStage.h"
#include "engine/dsp/SpringDamperFollower.h"
#include "engine/meters/MeterEngine.h"
#include "shared/GainReductionSample.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>

/** The engine object of one plug-in instance: parameters and their mirrors, the saved state
    with its EXTRA entries and A/B slots, the supported layouts and the audio path.

    Threads, as the sections below group the members:
    - The host calls the AudioProcessor overrides the way JUCE's wrappers do: processBlock on its
      audio thread; prepareToPlay, releaseResources and the state calls on the message thread
      (prepareToPlay also on the audio thread, inside a block call, when a block outgrows the
      prepared size); the questions about names, programs and layouts on any thread.
    - The state tree, its EXTRA entries and the A/B slots are shared by the message thread and
      the host's threads; every call on them holds getStateLock(). The audio thread never touches
      them and takes no lock.
    - The editor and the preset browser (message thread) read what the audio path publishes,
      through audioReadouts() and meters.readouts(), and change it only through calls.
    - The audio thread reads the parameter mirrors, which parameterChanged writes on whichever
      thread a change arrives, and owns the audio path; both are private.
*/
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::MultiTimer
{
public:
    /** The presets on disk and the Default preset (message thread). Declared first, so it is
        built before every other member and destroyed after them. */
    PresetStore presetStore;

    PluginProcessor();
    ~PluginProcessor() override;

    //==============================================================================
    // The host's calls

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Any thread: stores the new value into the parameter's mirror for the audio thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Message thread: timer 0, started by the preset browser, switches the modified dot on once. */
    void timerCallback (int timerID) override;

    //==============================================================================
    // Any thread

    /** What the editor needs to know of the main bus layout, taken as one whole: the label
        ("STEREO", "5.1", ... ; "-" without an input bus), whether the prepared layout has an
        LFE channel, and whether it has channels beyond 5.1. Published when the layout changes
        and by every prepareToPlay as one atomic word, so any thread may read it while another
        prepares, and never sees parts of two layouts. */
    struct MainBusLayout
    {
        juce::String label;
        bool hasLfe = false;
        bool hasChannelsBeyond51 = false;
    };
    MainBusLayout getMainBusLayout() const;

    /** The label of getMainBusLayout(). */
    juce::String getMainBusLayoutName() const;

    //==============================================================================
    // The state tree, its EXTRA entries and the A/B slots: the message thread and the host's
    // threads, each call below holding getStateLock() for its whole work.

    /** Sets the Match parameter's entry of a state tree to 0, without undo. */
    static void forceMatchOffInTree (juce::ValueTree tree);

    /** Writes the value of every EXTRA entry with this key (type and key compared ignoring
        case), or appends a new entry. */
    void setExtraValue (const juce::String& key, const juce::var& value);
    /** The first matching entry's value, or the text "-1" when there is none. */
    juce::var getExtraValue (const juce::String& key) const;
    /** Whether the live state, with the parameters flushed into it, holds an EXTRA entry. */
    bool hasExtraEntries();
    static bool hasExtraEntries (const juce::ValueTree& tree);

    /** Hands the preset store this processor's state and state lock, then lets it make the
        Default preset when the presets root has none and load it. The constructor does this
        under every wrapper but AAX; under AAX the preset browser does it when the editor
        first opens on a state without EXTRA entries. */
    void loadDefaultPreset();

    /** 5.1 fold-down metering; only layouts with channels beyond 5.1 can have it on. */
    void setMeterReference51 (bool request);

    /** The one lock of the state tree for every thread but the audio thread (recursive).
        Code outside the processor that reads or writes valueTreeState.state itself, or needs
        several of the calls above to see one state, holds it meanwhile. JUCE's own copies
        and replacements of the tree take the parameter tree's lock besides. */
    juce::CriticalSection& getStateLock() const noexcept { return stateLock; }

    //==============================================================================
    // The editor's calls (message thread)

    /** What the audio path publishes for the editor besides the meters: relaxed atomics that only
        the audio path (processBlock, prepareToPlay, releaseResources) writes. */
    struct AudioReadouts
    {
        /** Host tempo in beats per minute; 0 when the host gives none. */
        std::atomic<double> hostTempoBpm{ 0.0 };
        /** The ceiling limiter reduced by more than 1.5 dB within the last 80 ms. */
        std::atomic<bool> limitingIndicator{ false };
        /** Smoothed input level of channel 0 and channel 1 (channel 0 again for mono), dBFS;
            after Gain on processed blocks, before it on bypassed ones. */
        std::atomic<float> inputLevelDbLeft{ -140.0f };
        std::atomic<float> inputLevelDbRight{ -140.0f };
        /** Minus the slow gain reduction at the end of the latest processed block, dB. */
        std::atomic<float> slowReductionDisplayDb{ 0.0f };
        /** The largest fast reduction of any block since getGainReductionSample last took it, dB. */
        std::atomic<float> fastReductionPeak{ 0.0f };
    };

    const AudioReadouts& audioReadouts() const noexcept { return published; }

    /** SKY tau from the editor, in seconds. */
    void setSkyTau (float seconds);
    /** Current slow reduction, and how much deeper the fast reduction went since the last
        call (the fast peak is taken, so each call sees only what happened since). */
    GainReductionSample getGainReductionSample();

    /** For the editor's tests and benchmarks only: the readouts to store into, as the audio path
        would, so that a display can be driven without audio. */
    AudioReadouts& audioReadoutsForDisplayTests() noexcept { return published; }

    //==============================================================================
    // Data, in the order it is built in; the public members say who touches them.

    /** Message thread: the preset browser's modified dot. */
    int redDotState = 0;
    /** Set by the constructor, read by the about window and the preset browser. */
    juce::String wrapperTypeName;
    juce::String osName;
    juce::String versionString;

private:
    // Raw parameter values for the audio thread, written only by parameterChanged.
    std::atomic<float> gainDb{ 0.0f };
    std::atomic<float> composurePercent{ 50.0f };
    std::atomic<float> gripPercent{ 50.0f };
    std::atomic<float> energyPercent{ 50.0f };
    std::atomic<float> foresightPercent{ 50.0f };
    std::atomic<float> ceilingDb{ -1.0f };
    std::atomic<float> trimDb{ 0.0f };
    std::atomic<float> bypassState{ 0.0f };
    std::atomic<float> matchState{ 0.0f };

    bool meteringActive = false;
    int limitingHoldSamples = 0;
    int limitingHoldCounter = 0;

    juce::StringArray parameterIds;
    mutable juce::CriticalSection stateLock;

public:
    /** The parameter tree and the A/B slots: message thread and host threads, under the state
        lock for anything beyond JUCE's own parameter calls. */
    juce::AudioProcessorValueTreeState valueTreeState;
    ABSlotStore abSlots;

    /** Message thread: the editor asks its timer to tell the host that the state changed. */
    int hostDisplayUpdatePending = 0;
    /** Written by setMeterReference51 and read by the audio thread and the editor. */
    std::atomic<bool> meterReference51{ false };
    /** Written by prepareToPlay; read by setMeterReference51 and the editor. */
    std::atomic<bool> hasChannelsBeyond51{ false };

private:
    friend struct PluginProcessorInspector;

    /** The per-block core, in place; the block must fit the prepared size and channels. */
    void processAudio (juce::AudioBuffer<double>& buffer);
    // Its steps, in the order a block takes them; n samples, numIn input channels.
    /** Whether the host plays or the input carries signal: meters run while it does, and
        start afresh when it begins. */
    void followActivity (const juce::AudioBuffer<double>& buffer, int n);
    /** Input loudness (through the 5.1 fold-down with ref51) and the input peaks, before Gain. */
    void measureInput (const juce::AudioBuffer<double>& buffer, int n, int numIn, bool ref51);
    /** The bypassed block: the input level, the latency the host compensates, the Match gain. */
    void processBypassed (juce::AudioBuffer<double>& buffer, int n, int numIn, bool matchOn);
    /** Up to 8x, the gain stages and the safety knee there, and back down. */
    void limitOversampled (juce::AudioBuffer<double>& buffer, int n, float ceiling, float loudness,
                           float rawLevel);
    /** The block's gain reduction to the readouts, the meters and the limiting indicator. */
    void publishGainReduction (float fast, int n);
    /** The output meters before Trim, Trim, and the meters after it. */
    void trimAndMeasureOutput (juce::AudioBuffer<double>& buffer, int n, int numIn, bool ref51);
    /** The gain stages at 8x on the upsampled block: peak envelope, ceiling limiter, slope
        detector and the slow gain on the 1-ms control grid. Returns the limiter's largest
        reduction in the block, dB. */
    float processGainStages (int numSamples8x, float ceiling, float loudness, float rawLevel) noexcept;
    /** The peak envelope and the ceiling limiter on it, which follows the slope detector's
        envelope into slopeEnvelopeBuffer on the way. Returns the limiter's largest reduction. */
    float limitPeaks8x (int numSamples8x, float ceiling) noexcept;
    /** The slow gain: stretch by stretch of the control grid, the slope detector takes its
        envelopes, each control step moves the follower, and the reduction is ramped in between. */
    void applySlowGain (int numSamples8x, float ceiling, float loudness, float rawLevel, float fast) noexcept;
    /** A control step's target while the gate is open: baseDb (the loudness above the level the
        Ceiling sets) with the look-ahead and the drift, dB. */
    float openGateTargetDb (float baseDb, float foresight, double stepSeconds) noexcept;
    /** The reduction of one stretch within a control period, from the control counter on,
        ramped linearly in dB between the previous and the current target. */
    void rampSlowGain (double* const* channels, int numChannels, int start, int count) noexcept;

    /** One-pole average of |x| per channel (0.3 s) into the input level readouts. */
    void measureInputLevel (const juce::AudioBuffer<double>& buffer, int numSamples, int numChannels);

    AudioReadouts published;

    juce::AudioBuffer<double> doublePrecisionBuffer;
    Oversampler oversampler;
    CeilingLimiter ceilingLimiter;
    SpringDamperFollower gainFollower;
    SoftKneeStage safetyKnee;
    SlopeDetector slopeDetector;
    SkyReferenceTracker skyTracker;
    DriftModulator drift;

public:
    /** The meters: their readouts() and resets for any thread, their measurements the audio
        thread's (see MeterEngine). */
    MeterEngine meters;

private:
    ChannelRoleMap channelRoleMap;
    juce::AudioBuffer<double> outputFoldDownBuffer;
    juce::AudioBuffer<double> inputFoldDownBuffer;
    int controlSampleCounter = 0;
    int controlPeriodSamples = 384;
    float previousTargetDb = 0.0f;
    float currentTargetDb = 0.0f;

    std::vector<double> peakEnvelopeBuffer;
    /** Per 8x sample the slope detector's envelope, followed inside the ceiling limiter's loop
        and handed to the detector at the control steps. */
    std::vector<double> slopeEnvelopeBuffer;
    std::vector<double> inputLevelState;
    double inputLevelCoefficient = 0.0;

    ChannelLayoutInfo channelLayout;
    BypassDelay bypassDelay;

    using ValueToText = std::function<juce::String (float)>;
    using TextToValue = std::function<float (const juce::String&)>;

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                            const juce::String& id, const juce::String& name, std::atomic<float>& mirror,
                            float min, float max, float interval, float skew, ValueToText valueToText,
                            TextToValue textToValue);
    void addBoolParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                           const juce::String& id, const juce::String& name, std::atomic<float>& mirror,
                           ValueToText valueToText, TextToValue textToValue);

    /** A value a host or a restore hands over that is not finite: NaN is dropped (the mirror
        keeps its value), an infinity becomes the end of the parameter's range. */
    bool makeFinite (const juce::String& parameterID, float& value) const;

    /** After the tree took a new state: sets each switch that is not exactly at the end of its
        range the state holds (a host may have left 0.194, which reads OFF) to that end, and
        tells the host. Changes nothing the audio path hears: the state's value is in force. */
    void settleSwitchesOnRestoredState();

    /** Runs a block whose size or channel count differs from the prepared ones (or any
        single-precision block) through doublePrecisionBuffer, in pieces no longer than
        prepared, so that nothing ever writes past a buffer and nothing allocates. */
    template <typename SampleType>
    void processThroughWorkBuffer (juce::AudioBuffer<SampleType>& buffer);

    /** Publishes getMainBusLayout() for the current input set and the prepared layout. */
    void processorLayoutsChanged() override;
    void publishMainBusLayout();

    /** Samples and channels the audio path was prepared for; 0 before the first prepare. */
    int preparedBlockSize = 0;
    int preparedChannels = 0;
    /** The rate given to the last prepareToPlay: the audio path's only rate, whatever the
        host told setRateAndBufferSizeDetails. */
    double preparedSampleRate = 0.0;

    /** LFE channels of the last prepared layout, for the snapshot. */
    std::atomic<int> preparedLfeChannels{ 0 };
    /** getMainBusLayout() packed into one word, see publishMainBusLayout. */
    std::atomic<std::uint64_t> mainBusLayoutWord{ 0 };

    /** Gain, Trim and the Match gains of the two paths, each ramped across a block in which it
        changes, so that automation or a turn of a knob never steps the audio. */
    RampedGain inputGain;
    RampedGain outputTrim;
    RampedGain processedMatchGain;
    RampedGain bypassedMatchGain;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};

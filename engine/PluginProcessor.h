#pragma once

#include "engine/ABSlotStore.h"
#include "engine/dsp/ChannelLayoutInfo.h"
#include "engine/dsp/ChannelRoleMap.h"
#include "engine/meters/MeterEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

/** The engine object of one plug-in instance: parameters and their mirrors, the saved state
    with its EXTRA entries and A/B slots, the supported layouts and the audio path. The editor
    and the preset browser reach the parameter tree, the EXTRA entries, the A/B store and the
    meter fields through it. */
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::MultiTimer
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    //==============================================================================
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

    //==============================================================================
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Timer 0, started by the preset browser, switches the modified dot on once. */
    void timerCallback (int timerID) override;

    /** "STEREO", "5.1", ... for the main input bus; "-" without one. */
    juce::String getMainBusLayoutName() const;

    //==============================================================================
    /** Sets the Match parameter's entry of a state tree to 0, without undo. */
    static void forceMatchOffInTree (juce::ValueTree tree);

    /** Writes the value of every EXTRA entry with this key (type and key compared ignoring
        case), or appends a new entry; always through the undo manager. */
    void setExtraValue (const juce::String& key, const juce::var& value);
    /** The first matching entry's value, or the text "-1" when there is none. */
    juce::var getExtraValue (const juce::String& key) const;
    /** Whether the live state, with the parameters flushed into it, holds an EXTRA entry. */
    bool hasExtraEntries();
    static bool hasExtraEntries (const juce::ValueTree& tree);

    /** 5.1 fold-down metering; only layouts with channels beyond 5.1 can have it on. */
    void setMeterReference51 (bool request);

    //==============================================================================
    int redDotState = 0;
    juce::String wrapperTypeName;
    juce::String osName;
    juce::String versionString;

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
    std::atomic<double> hostTempoBpm{ 0.0 };
    std::atomic<bool> limitingIndicator{ false };
    int limitingHoldSamples = 0;
    int limitingHoldCounter = 0;

    juce::StringArray parameterIds;
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState valueTreeState;
    ABSlotStore abSlots;

    int hostDisplayUpdatePending = 0;
    std::atomic<bool> meterReference51{ false };
    std::atomic<bool> hasChannelsBeyond51{ false };

    // Audio path.
    MeterEngine meters;
    ChannelRoleMap channelRoleMap;
    ChannelLayoutInfo channelLayout;

private:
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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};

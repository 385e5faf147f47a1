#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** Runs audio through a processor the way a DAW's offline bounce does: host-sized blocks, a
    transport that plays at 120 BPM and moves on with every block, and the reported latency
    compensated so that the output lines up with the input and has its length. */
class OfflineRenderer
{
public:
    struct Source
    {
        double sampleRate = 48000.0;
        int numChannels = 2;
        juce::int64 numFrames = 0;
        /** The speakers the file declares (a WAV channel mask); empty: the layout is chosen
            from the channel count. */
        juce::AudioChannelSet layout;
        /** Fills dest[0 ... count) with frames from position on. */
        std::function<void (juce::AudioBuffer<float>& dest, juce::int64 position, int count)> read;
    };

    /** Takes frames [start, start + count) of the block; may be empty to render into nowhere.
        It may throw to stop the render (the processor is released all the same). */
    using Sink = std::function<void (const juce::AudioBuffer<float>& block, int start, int count)>;

    /** Sees every block as it goes in and comes out, e.g. to meter the render. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void renderStarted (double sampleRate, const juce::AudioChannelSet& layout,
                                    int blockSize) = 0;
        virtual void blockIn (const juce::AudioBuffer<float>& block, int numFrames) = 0;
        virtual void blockOut (const juce::AudioBuffer<float>& block, int numFrames) = 0;
    };

    struct Settings
    {
        int blockSize = 512;
        bool doublePrecision = false;
        bool showProgress = false;
    };

    struct Result
    {
        juce::int64 frames = 0;
        int blockSize = 0;
        int latencySamples = 0;
        bool usedDoublePrecision = false;
        juce::String layoutName;
        double wallSeconds = 0.0;
        /** Time spent inside the plug-in's processBlock alone. */
        double processSeconds = 0.0;
    };

    OfflineRenderer (juce::AudioProcessor& processor, Settings settings);

    /** Throws HostError when the processor accepts no layout with the source's channels. */
    Result render (const Source& source, const Sink& sink, Listener* listener = nullptr);

    /** A source that reads from audio in memory, which must outlive it. */
    static Source sourceFor (const juce::AudioBuffer<float>& audio, double sampleRate,
                             const juce::AudioChannelSet& layout);

    /** Puts the processor on equal input and output layouts for this many channels: one the
        file's declared speakers allow when it declares any (LayoutCatalogue::candidatesFor),
        else one of that size. Returns the set used; throws HostError when none fits. */
    static juce::AudioChannelSet applyLayoutFor (juce::AudioProcessor& processor, int numChannels,
                                                 const juce::AudioChannelSet& declared);

    /** Processes a block of no samples, as wide as the processor's wider side: a hosted
        plug-in exchanges parameter changes and its latency with the host only when it runs. */
    static void processEmptyBlock (juce::AudioProcessor& processor, juce::MidiBuffer& midi);

private:
    class TransportPlayHead : public juce::AudioPlayHead
    {
    public:
        explicit TransportPlayHead (double rate)
            : sampleRate (rate)
        {
        }
        juce::Optional<PositionInfo> getPosition() const override;
        void advance (int numFrames) { position += numFrames; }

    private:
        double sampleRate;
        juce::int64 position = 0;
    };

    void processInDoublePrecision (juce::AudioBuffer<float>& block, juce::AudioBuffer<double>& work);

    void drawProgress (juce::int64 done, juce::int64 total);

    juce::AudioProcessor& processor;
    Settings settings;
    juce::MidiBuffer midi;
    int lastProgressPercent = -1;
};

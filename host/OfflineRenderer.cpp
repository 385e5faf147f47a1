#include "OfflineRenderer.h"

#include "HostError.h"
#include "LayoutCatalogue.h"

#include <iostream>

namespace
{
constexpr double bpm = 120.0;
constexpr int beatsPerBar = 4;
} // namespace

juce::Optional<juce::AudioPlayHead::PositionInfo> OfflineRenderer::TransportPlayHead::getPosition() const
{
    PositionInfo info;
    const auto seconds = static_cast<double> (position) / sampleRate;
    const auto ppq = seconds * bpm / 60.0;
    info.setIsPlaying (true);
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature{ beatsPerBar, 4 });
    info.setTimeInSamples (position);
    info.setTimeInSeconds (seconds);
    info.setPpqPosition (ppq);
    info.setPpqPositionOfLastBarStart (std::floor (ppq / beatsPerBar) * beatsPerBar);
    info.setBarCount (static_cast<juce::int64> (ppq / beatsPerBar));
    return info;
}

OfflineRenderer::OfflineRenderer (juce::AudioProcessor& p, Settings s)
    : processor (p)
    , settings (s)
{
}

OfflineRenderer::Source OfflineRenderer::sourceFor (const juce::AudioBuffer<float>& audio, double sampleRate,
                                                    const juce::AudioChannelSet& layout)
{
    Source source;
    source.sampleRate = sampleRate;
    source.numChannels = audio.getNumChannels();
    source.numFrames = audio.getNumSamples();
    source.layout = layout;
    source.read = [&audio] (juce::AudioBuffer<float>& dest, juce::int64 position, int count)
    {
        for (int c = 0; c < audio.getNumChannels(); ++c)
            dest.copyFrom (c, 0, audio, c, static_cast<int> (position), count);
    };
    return source;
}

juce::AudioChannelSet OfflineRenderer::applyLayoutFor (juce::AudioProcessor& processor, int numChannels,
                                                       const juce::AudioChannelSet& declared)
{
    if (processor.getBusCount (true) < 1 || processor.getBusCount (false) < 1)
        throw HostError ("the plug-in has no main input and output bus");

    const auto hasSpeakers = declared.size() > 0;
    const auto candidates = hasSpeakers ? LayoutCatalogue::candidatesFor (declared)
                                        : LayoutCatalogue::candidatesFor (numChannels);

    for (const auto& set : candidates)
    {
        auto layout = processor.getBusesLayout();
        layout.inputBuses.getReference (0) = set;
        layout.outputBuses.getReference (0) = set;
        if (processor.checkBusesLayoutSupported (layout) && processor.setBusesLayout (layout))
            return set;
    }

    if (hasSpeakers)
        throw HostError ("unsupported channel layout: the file's channel mask declares " +
                         LayoutCatalogue::describe (declared) + ", and the plug-in accepts no " +
                         juce::String (numChannels) +
                         "-channel layout with its LFE channels in the same places");

    throw HostError ("unsupported channel count: the plug-in accepts no layout with " +
                     juce::String (numChannels) + (numChannels == 1 ? " channel" : " channels"));
}

void OfflineRenderer::processEmptyBlock (juce::AudioProcessor& processor, juce::MidiBuffer& midi)
{
    const auto width =
        juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> empty (width, 0);
    processor.processBlock (empty, midi);
}

OfflineRenderer::Result OfflineRenderer::render (const Source& source, const Sink& sink, Listener* listener)
{
    Result result;
    const auto set = applyLayoutFor (processor, source.numChannels, source.layout);
    result.layoutName = LayoutCatalogue::nameOf (set);
    result.blockSize = settings.blockSize;
    result.frames = source.numFrames;
    result.usedDoublePrecision = settings.doublePrecision && processor.supportsDoublePrecisionProcessing();

    TransportPlayHead playHead (source.sampleRate);
    processor.setPlayHead (&playHead);
    processor.setNonRealtime (true);
    processor.setProcessingPrecision (result.usedDoublePrecision ? juce::AudioProcessor::doublePrecision
                                                                 : juce::AudioProcessor::singlePrecision);
    processor.setRateAndBufferSizeDetails (source.sampleRate, settings.blockSize);
    processor.prepareToPlay (source.sampleRate, settings.blockSize);

    // However the render ends (a sink throws when its file cannot be written), the processor
    // is released and forgets the play head before that goes out of scope.
    const juce::ScopeGuard finish{ [this]
                                   {
                                       processor.releaseResources();
                                       processor.setPlayHead (nullptr);
                                       if (settings.showProgress)
                                           std::cerr << "\n" << std::flush;
                                   } };

    // Some wrappers tell their host the latency only from a processed block (an LV2 plug-in
    // writes it to its latency port while it runs), so an empty block comes first.
    processEmptyBlock (processor, midi);

    result.latencySamples = juce::jmax (0, processor.getLatencySamples());

    if (listener != nullptr)
        listener->renderStarted (source.sampleRate, set, settings.blockSize);

    // The host buffer has as many channels as the wider side of the processor.
    const auto channels = juce::jmax (processor.getTotalNumInputChannels(),
                                      processor.getTotalNumOutputChannels(), source.numChannels);
    juce::AudioBuffer<float> block (channels, settings.blockSize);
    juce::AudioBuffer<double> doubleBlock (result.usedDoublePrecision ? channels : 0,
                                           result.usedDoublePrecision ? settings.blockSize : 0);

    // The latency's worth of silence goes in after the input so that its end comes out; the
    // first latency frames of output are the plug-in's delay and are dropped.
    const auto totalIn = source.numFrames + result.latencySamples;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    for (juce::int64 position = 0; position < totalIn;)
    {
        const auto count =
            static_cast<int> (juce::jmin<juce::int64> (settings.blockSize, totalIn - position));
        block.setSize (channels, count, false, false, true);
        block.clear();

        const auto available =
            static_cast<int> (juce::jlimit<juce::int64> (0, count, source.numFrames - position));
        if (available > 0)
            source.read (block, position, available);

        if (listener != nullptr)
            listener->blockIn (block, count);

        const auto blockStarted = juce::Time::getMillisecondCounterHiRes();

        if (result.usedDoublePrecision)
            processInDoublePrecision (block, doubleBlock);
        else
            processor.processBlock (block, midi);

        result.processSeconds += (juce::Time::getMillisecondCounterHiRes() - blockStarted) / 1000.0;

        if (listener != nullptr)
            listener->blockOut (block, count);

        playHead.advance (count);

        const auto skip =
            static_cast<int> (juce::jlimit<juce::int64> (0, count, result.latencySamples - position));
        if (sink && count > skip)
            sink (block, skip, count - skip);

        position += count;
        if (settings.showProgress)
            drawProgress (position, totalIn);
    }

    result.wallSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    return result;
}

void OfflineRenderer::processInDoublePrecision (juce::AudioBuffer<float>& block,
                                                juce::AudioBuffer<double>& work)
{
    // work was allocated for a whole block, so neither copy reallocates.
    work.makeCopyOf (block, true);
    processor.processBlock (work, midi);
    block.makeCopyOf (work, true);
}

void OfflineRenderer::drawProgress (juce::int64 done, juce::int64 total)
{
    const auto percent = total > 0 ? static_cast<int> (100 * done / total) : 100;
    if (percent == lastProgressPercent)
        return;
    lastProgressPercent = percent;

    constexpr int width = 40;
    const auto filled = percent * width / 100;
    std::cerr << "\rrendering [" << std::string (static_cast<size_t> (filled), '#')
              << std::string (static_cast<size_t> (width - filled), '-') << "] " << percent << "%"
              << std::flush;
}

#pragma once

#include "HostReport.h"
#include "OfflineRenderer.h"

#include "engine/meters/MeterEngine.h"
#include "engine/meters/MeterMath.h"

class PluginProcessor;

/** The meter engine's readouts of a render, for the report.

    With the processor linked in, they are the processor's own meters. A plug-in loaded
    through a wrapper keeps its meters to itself, so then the host runs a meter engine of
    its own on the plug-in's input and output; what only exists inside the plug-in (the
    gain reduction, the peak before Trim) is then reported as null. */
class MeterReadouts : public OfflineRenderer::Listener
{
public:
    explicit MeterReadouts (juce::AudioProcessor& processor);

    void renderStarted (double sampleRate, const juce::AudioChannelSet& layout, int blockSize) override;
    void blockIn (const juce::AudioBuffer<float>& block, int numFrames) override;
    void blockOut (const juce::AudioBuffer<float>& block, int numFrames) override;

    /** The maxima of momentary and short-term loudness count a readout only once its window
        (400 ms, 3 s) is full of measured blocks; a render shorter than that has none. */
    void addTo (HostReport& report) const;

private:
    /** The readouts after the latest block (the processor forgets them when released). */
    struct Snapshot
    {
        float momentaryMax = MeterMath::levelFloorDb, shortTermMax = MeterMath::levelFloorDb;
        bool momentaryFull = false, shortTermFull = false;
        float integrated = MeterMath::levelFloorDb, range = 0.0f, inputIntegrated = MeterMath::levelFloorDb;
        float truePeak = MeterMath::levelFloorDb, samplePeak = MeterMath::levelFloorDb;
        float trimPeak = MeterMath::levelFloorDb, lfePeak = MeterMath::levelFloorDb;
        float correlation = 1.0f, grMax = 0.0f, matchDifference = 0.0f, peakToLoudness = 0.0f;
    };

    void take (const MeterEngine::Readouts& readouts);
    void copyToWork (const juce::AudioBuffer<float>& block, int numFrames);

    PluginProcessor* linked = nullptr;
    MeterEngine hostMeters;
    juce::AudioBuffer<double> work;
    int numChannels = 0;
    bool started = false;
    Snapshot snapshot;
};

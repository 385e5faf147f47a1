#include "MeterReadouts.h"

#include "engine/PluginProcessor.h"
#include "engine/dsp/ChannelLayoutInfo.h"

#include <cmath>

namespace
{
juce::var finiteOrNull (float value)
{
    return std::isfinite (value) ? juce::var ((double) value) : juce::var();
}
} // namespace

MeterReadouts::MeterReadouts (juce::AudioProcessor& processor)
    : linked (dynamic_cast<PluginProcessor*> (&processor))
{
}

void MeterReadouts::renderStarted (double sampleRate, const juce::AudioChannelSet& layout, int blockSize)
{
    started = true;
    snapshot = {};
    numChannels = layout.size();

    if (linked != nullptr)
        return;

    hostMeters.prepareMeters (sampleRate, 8.0 * sampleRate, measuredChannelLayoutInfo (layout), blockSize);
    work.setSize (juce::jmax (1, numChannels), blockSize);
}

void MeterReadouts::copyToWork (const juce::AudioBuffer<float>& block, int numFrames)
{
    work.setSize (juce::jmax (1, numChannels), numFrames, false, false, true);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* in = block.getReadPointer (ch);
        auto* out = work.getWritePointer (ch);

        for (int i = 0; i < numFrames; ++i)
            out[i] = (double) in[i];
    }
}

void MeterReadouts::blockIn (const juce::AudioBuffer<float>& block, int numFrames)
{
    if (linked != nullptr || numFrames < 1 || numChannels < 1)
        return;

    copyToWork (block, numFrames);
    hostMeters.processInputLoudness (work, numFrames);
}

void MeterReadouts::blockOut (const juce::AudioBuffer<float>& block, int numFrames)
{
    if (linked != nullptr)
    {
        take (linked->meters.readouts());
        return;
    }

    if (numFrames < 1 || numChannels < 1)
        return;

    copyToWork (block, numFrames);
    hostMeters.processTruePeak (work, numFrames);
    hostMeters.processSamplePeaks (work, numFrames);
    hostMeters.processOutputLoudness (work, numFrames);
    hostMeters.processCorrelation (work, numFrames);
    take (hostMeters.readouts());
}

void MeterReadouts::take (const MeterEngine::Readouts& readouts)
{
    // Until a window is full its readout is the mean of the blocks there are, which a
    // loud start would carry into the maximum.
    if (readouts.momentaryWindowFull())
    {
        snapshot.momentaryMax = juce::jmax (snapshot.momentaryMax, readouts.outputMomentary.load());
        snapshot.momentaryFull = true;
    }
    if (readouts.shortTermWindowFull())
    {
        snapshot.shortTermMax = juce::jmax (snapshot.shortTermMax, readouts.outputShortTerm.load());
        snapshot.shortTermFull = true;
    }
    snapshot.integrated = readouts.outputIntegrated.load();
    snapshot.range = readouts.loudnessRangeLu.load();
    snapshot.inputIntegrated = readouts.inputIntegrated.load();
    snapshot.truePeak = readouts.truePeakDb.load();
    snapshot.samplePeak = readouts.samplePeakDb.load();
    snapshot.trimPeak = readouts.trimPeakDb.load();
    snapshot.lfePeak = readouts.lfePeakDb.load();
    snapshot.correlation = readouts.correlation.load();
    snapshot.grMax = readouts.grMaxDb.load();
    snapshot.matchDifference = readouts.matchDifference();
    snapshot.peakToLoudness = readouts.peakToLoudnessRatio();
}

void MeterReadouts::addTo (HostReport& report) const
{
    if (!started)
        return;

    const bool own = linked != nullptr;
    const auto& s = snapshot;

    report.add ("meterSource", "Meters",
                own ? "the plug-in's meter engine"
                    : "the host's meter engine on the plug-in's input and output");
    report.add ("outputMomentary", "Momentary loudness (max)",
                s.momentaryFull ? juce::var ((double) s.momentaryMax) : juce::var(), "LUFS");
    report.add ("outputShortTerm", "Short-term loudness (max)",
                s.shortTermFull ? juce::var ((double) s.shortTermMax) : juce::var(), "LUFS");
    report.add ("outputIntegrated", "Integrated loudness", s.integrated, "LUFS");
    report.add ("loudnessRangeLu", "Loudness range", s.range, "LU");
    report.add ("inputIntegrated", "Input integrated loudness", s.inputIntegrated, "LUFS");
    report.add ("truePeakDb", "True peak", s.truePeak, "dBTP");
    // Inside the plug-in the sample peak is taken before Trim; from outside only the output is seen.
    report.add ("samplePeakDb", "Sample peak (before Trim)",
                own ? juce::var ((double) s.samplePeak) : juce::var(), "dBFS");
    report.add ("trimPeakDb", "Sample peak (after Trim)", own ? s.trimPeak : s.samplePeak, "dBFS");
    report.add ("lfePeakDb", "LFE sample peak", s.lfePeak, "dBFS");
    report.add ("correlation", "Correlation", s.correlation);
    report.add ("grMaxDb", "Gain reduction (max)", own ? juce::var ((double) s.grMax) : juce::var(), "dB");
    report.add ("matchDifference", "Match difference (input - output)", finiteOrNull (s.matchDifference),
                "LU");
    report.add ("peakToLoudnessRatio", "Peak-to-loudness ratio", s.peakToLoudness, "LU");
}

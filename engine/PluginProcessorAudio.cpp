/*
 * Prepares the audio path and carries each block through it. A double-precision block with the
 * prepared channel count and no more than the prepared length goes straight to processAudio; other
 * blocks go through processThroughWorkBuffer in pieces. processAudio cleans the input, updates
 * activity and the input meters, then takes either the delayed bypass route or Gain, the loudness
 * tracker, the 8x stages, Trim and the output meters; both routes end in a Match gain.
 * prepareToPlay has to run first, as it sets the sizes, buffers and coefficients the rest relies
 * on. Results for the editor leave through the relaxed atomics in published.
 */
#include "engine/PluginProcessor.h"
#include "engine/dsp/GainMath.h"
#include "engine/meters/MeterMath.h"

#include "shared/Identifiers.h"

#include <algorithm>
#include <cmath>

namespace
{
// Anything beyond +60 dBFS is not programme; squared in the loudness filters it would
// overflow and leave every running average undefined for good.
constexpr double maxInputMagnitude = 1000.0;

/** Non-finite samples become silence and absurdly large ones are clamped, so that one bad
    sample can never poison a filter, a meter or the limiter's state. */
void sanitiseInput (juce::AudioBuffer<double>& buffer, int numChannels, int numSamples) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* x = buffer.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
        {
            const double v = x[i];

            // The negated comparison also catches NaN, for which every comparison is false.
            // -2500.0 becomes -1000.0, while NaN and both infinities become 0.0.
            if (!(std::abs (v) <= maxInputMagnitude))
                x[i] = std::isfinite (v) ? std::copysign (maxInputMagnitude, v) : 0.0;
        }
    }
}

/** The level readouts floor at -140 for silence and at -150 dB otherwise. */
float levelToDb (double value) noexcept
{
    return (float) GainMath::dbFromGain (value, 1e-12, -140.0, -150.0);
}
} // namespace

//==================================================================================================

void PluginProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Re-send every parameter, so the mirrors hold the tree's values whatever happened before.
    for (const auto& id : parameterIds)
        if (const auto* raw = valueTreeState.getRawParameterValue (id))
            parameterChanged (id, raw->load());

    const auto set = getBusCount (true) > 0 ? getChannelLayoutOfBus (true, 0) : juce::AudioChannelSet();

    // A disabled set names no speakers to work from, so the layout then rests on the channel count
    // alone.
    channelLayout = set.isDisabled() ? defaultChannelLayoutInfo (getTotalNumInputChannels())
                                     : measuredChannelLayoutInfo (set);

    channelRoleMap = buildChannelRoleMap (set);

    // This store and the next must come before publishMainBusLayout, which packs both values into
    // the word other threads read.
    hasChannelsBeyond51.store (channelRoleMap.hasRolesBeyond51(), std::memory_order_relaxed);
    preparedLfeChannels.store ((int) channelLayout.lfeChannels.size(), std::memory_order_relaxed);
    publishMainBusLayout();

    // Everything on the audio path takes this rate; a host need not have told the base class.
    preparedSampleRate = sampleRate;

    // A host that announces no block size still gets a working (if slow) path.
    const int preparedSize = std::max (1, samplesPerBlock);
    const int numInputChannels = getTotalNumInputChannels();
    const double oversampledRate = 8.0 * sampleRate;

    oversampler.prepare (sampleRate, preparedSize, numInputChannels);
    ceilingLimiter.prepare (oversampledRate, channelLayout);
    gainFollower.prepare (sampleRate, 1000.0);
    safetyKnee.updateBounds();
    slopeDetector.prepare (oversampledRate);
    skyTracker.prepare (sampleRate, channelLayout);
    drift.reset();
    meters.prepareMeters (sampleRate, oversampledRate, channelLayout, preparedSize);

    // The meters have just forgotten the loudness that Match was learnt from: switch Match
    // again, so it either gets valid gains or asks the editor to turn it off visibly,
    // instead of staying on and doing nothing.
    if (const auto* match = valueTreeState.getRawParameterValue (ParamIDs::match))
        parameterChanged (ParamIDs::match, match->load());

    // Resized only when the dimensions differ, so preparing again at the same size allocates
    // nothing here. setSize does not clear by default, hence the two clear calls below.
    for (auto* foldDown : { &outputFoldDownBuffer, &inputFoldDownBuffer })
        if (foldDown->getNumChannels() != FoldDown51::numChannels ||
            foldDown->getNumSamples() != preparedSize)
            foldDown->setSize (FoldDown51::numChannels, preparedSize);

    outputFoldDownBuffer.clear();
    inputFoldDownBuffer.clear();

    // Eight entries for each host sample: a prepared size of 512 gives 4096.
    peakEnvelopeBuffer.assign ((size_t) (8 * preparedSize), 0.0);
    slopeEnvelopeBuffer.assign ((size_t) (8 * preparedSize), 0.0);

    // One-pole step for a 0.3 s time constant: at 48 kHz it is 1 - exp(-1 / 14400), about 0.00007,
    // so after 0.3 s of steady input the average has covered some 63 % of the way.
    inputLevelCoefficient = 1.0 - std::exp (-1.0 / (0.3 * sampleRate));
    // At least one entry, because measureInputLevel reads element 0 for both readouts.
    inputLevelState.assign ((size_t) std::max (1, channelLayout.numChannels), 0.0);
    published.inputLevelDbLeft.store (-140.0f, std::memory_order_relaxed);
    published.inputLevelDbRight.store (-140.0f, std::memory_order_relaxed);

    drift.setEnergy (energyPercent.load() / 100.0f);

    // Counted in 8x samples and taken from the follower, so it has to come after
    // gainFollower.prepare. With samplesPerMs at 48 the period is 384.
    controlPeriodSamples = 8 * gainFollower.samplesPerMs;
    controlSampleCounter = 0;
    previousTargetDb = currentTargetDb = 0.0f;
    published.slowReductionDisplayDb.store (0.0f, std::memory_order_relaxed);
    published.fastReductionPeak.store (0.0f, std::memory_order_relaxed);

    if (oversampler.latencySamples != getLatencySamples())
        setLatencySamples (oversampler.latencySamples);

    // Bypassed blocks keep the latency the host compensates, so Bypass moves nothing in time.
    bypassDelay.prepare (numInputChannels, oversampler.latencySamples);

    const int busChannels = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;
    doublePrecisionBuffer.setSize (std::max (1, busChannels), preparedSize);

    // Gain, Trim and the Match gains start on their values, without a ramp from the last ones.
    for (auto* stage : { &inputGain, &outputTrim, &processedMatchGain, &bypassedMatchGain })
        stage->restart();

    // 80 ms in host-rate samples, because publishGainReduction counts down by the host block
    // length: 3840 at 48 kHz.
    limitingHoldSamples = juce::roundToInt (sampleRate * 0.08);
    limitingHoldCounter = 0;
    published.limitingIndicator.store (false, std::memory_order_relaxed);

    // While these two are still 0, processBlock sends every non-empty block to
    // processThroughWorkBuffer, which returns at once. After a prepare the block size is at least
    // 1, so the piece loop there always advances.
    preparedBlockSize = preparedSize;
    preparedChannels = numInputChannels;
}

// Clears the running state but keeps the prepared sizes and work buffers, so a block that arrives
// afterwards still takes the normal route.
void PluginProcessor::releaseResources()
{
    oversampler.reset();
    ceilingLimiter.reset();
    gainFollower.reset();
    slopeDetector.reset();
    skyTracker.reset();
    drift.reset();
    bypassDelay.reset();
    meters.resetMeters();

    for (auto* stage : { &inputGain, &outputTrim, &processedMatchGain, &bypassedMatchGain })
        stage->restart();

    // The counter and both targets go back together: the slow gain is ramped between the two
    // targets from the counter's position, so a leftover value would carry old reduction into the
    // next audio.
    controlSampleCounter = 0;
    previousTargetDb = currentTargetDb = 0.0f;
    published.slowReductionDisplayDb.store (0.0f, std::memory_order_relaxed);
    published.fastReductionPeak.store (0.0f, std::memory_order_relaxed);
}

//==================================================================================================

void PluginProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    if (buffer.getNumSamples() < 1)
        return;

    // The channel count must match exactly, while the length may be shorter. Prepared for 512
    // stereo samples, a block of 256 runs in place and one of 1024 is split in two.
    if (buffer.getNumSamples() <= preparedBlockSize && buffer.getNumChannels() == preparedChannels)
        processAudio (buffer);
    else
        processThroughWorkBuffer (buffer);
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The core works in double precision only, so float blocks are always converted, whatever
    // their size.
    if (buffer.getNumSamples() >= 1)
        processThroughWorkBuffer (buffer);
}

template <typename SampleType>
void PluginProcessor::processThroughWorkBuffer (juce::AudioBuffer<SampleType>& buffer)
{
    // Before the first prepare there is nothing to run; the audio passes untouched.
    if (preparedBlockSize < 1 || preparedChannels < 1)
        return;

    const int total = buffer.getNumSamples();
    const int hostChannels = buffer.getNumChannels();
    // Channels present on both sides. With 1 host channel and 2 prepared, the second is fed
    // silence and its result dropped; with 4 host channels and 2 prepared, the last two are
    // silenced at the end.
    const int shared = std::min (hostChannels, preparedChannels);

    for (int start = 0; start < total; start += preparedBlockSize)
    {
        // The last piece may be shorter: 1200 samples prepared for 512 run as 512, 512 and 176.
        const int length = std::min (preparedBlockSize, total - start);

        // Keeps the allocation made in prepareToPlay: length and channels never exceed it.
        doublePrecisionBuffer.setSize (preparedChannels, length, false, false, true);

        for (int ch = 0; ch < shared; ++ch)
        {
            const auto* in = buffer.getReadPointer (ch, start);
            auto* work = doublePrecisionBuffer.getWritePointer (ch);

            for (int i = 0; i < length; ++i)
                work[i] = (double) in[i];
        }

        // The work buffer is reused, so without this an unfed channel would send the previous
        // piece's audio into the limiter and the meters.
        for (int ch = shared; ch < preparedChannels; ++ch)
            doublePrecisionBuffer.clear (ch, 0, length);

        processAudio (doublePrecisionBuffer);

        for (int ch = 0; ch < shared; ++ch)
        {
            const auto* work = doublePrecisionBuffer.getReadPointer (ch);
            auto* out = buffer.getWritePointer (ch, start);

            for (int i = 0; i < length; ++i)
                out[i] = (SampleType) work[i];
        }
    }

    // Channels the path was not prepared for would leave unlimited: silence them instead.
    for (int ch = shared; ch < hostChannels; ++ch)
        buffer.clear (ch, 0, total);
}

// The template is defined in this source file, so other translation units can link only to the
// instances named here.
template void PluginProcessor::processThroughWorkBuffer (juce::AudioBuffer<float>&);
template void PluginProcessor::processThroughWorkBuffer (juce::AudioBuffer<double>&);

// Applies the delay alone. Unlike the Bypass parameter's route through processBypassed, it adds no
// Match gain and updates no meter or readout.
void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    bypassDelay.process (buffer, buffer.getNumSamples());
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    bypassDelay.process (buffer, buffer.getNumSamples());
}

//==================================================================================================

void PluginProcessor::processAudio (juce::AudioBuffer<double>& buffer)
{
    // Denormals count as zero until the method returns; otherwise averages decaying through
    // silence would sink into values that many processors handle slowly.
    const juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    const int numIn = std::min ({ getTotalNumInputChannels(), buffer.getNumChannels(), preparedChannels });
    const int numOut = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());

    // Outputs without a matching input may arrive holding leftover data. They are cleared before
    // the size check, so that a refused block does not send it out either.
    for (int ch = numIn; ch < numOut; ++ch)
        buffer.clear (ch, 0, n);

    // processBlock routes blocks that don't fit the prepared sizes through the work buffer.
    if (n < 1 || numIn < 1 || n > preparedBlockSize || buffer.getNumChannels() < preparedChannels)
        return;

    // Has to precede everything that keeps state, because a single NaN in a recursive average
    // would stay there.
    sanitiseInput (buffer, numIn, n);
    followActivity (buffer, n);

    const bool matchOn = matchState.load() > 0.5f;
    // Read once for the block, so input and output loudness use the same reference even if the
    // editor switches it meanwhile.
    const bool ref51 = meterReference51.load (std::memory_order_relaxed) &&
                       hasChannelsBeyond51.load (std::memory_order_relaxed);
    meters.setRequestedReference51 (ref51 ? 1 : 0);

    measureInput (buffer, n, numIn, ref51);

    if (bypassState.load() > 0.5f)
    {
        processBypassed (buffer, n, numIn, matchOn);
        return;
    }

    // Keeps the dry signal, before Gain, so that turning Bypass on finds recent input in the delay
    // line.
    bypassDelay.remember (buffer, n);

    const float ceiling = ceilingDb.load();

    inputGain.apply (buffer, numIn, n, GainMath::gainFromDb<double> (gainDb.load()));
    measureInputLevel (buffer, n, numIn);

    // longSlope comes from the detector, which advances only later, inside limitOversampled, so
    // the value used here is the one the previous processed block left.
    skyTracker.adaptTau ((float) slopeDetector.longSlope, foresightPercent.load() / 100.0f);
    skyTracker.process (buffer, n);

    // The loudness and level were measured after Gain and before any limiting, and hold for the
    // whole block.
    limitOversampled (buffer, n, ceiling, skyTracker.loudnessLufs(), skyTracker.levelDb());
    trimAndMeasureOutput (buffer, n, numIn, ref51);

    // Comes after the output meters, so Match does not alter their readings. Switched off, it
    // still runs with a target of 1.0, so the gain ramps back instead of jumping.
    processedMatchGain.apply (buffer, numIn, n,
                              matchOn
                                  ? GainMath::gainFromDb<double> (
                                        meters.readouts().matchGainProcessed.load (std::memory_order_relaxed))
                                  : 1.0);
}

void PluginProcessor::followActivity (const juce::AudioBuffer<double>& buffer, int n)
{
    // Activity: the transport plays, or it stands but the input carries signal.
    bool active = true;
    double tempo = 0.0;

    // Without a play head or a position, active stays true and the meters run all the time.
    if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto position = hostPlayHead->getPosition())
        {
            if (const auto bpm = position->getBpm())
                tempo = *bpm;

            active = position->getIsPlaying();

            // Looks for the largest magnitude across all channels; 0.00001 is -100 dBFS, so a
            // faint noise floor below that does not count as signal.
            if (!active)
                active = !buffer.hasBeenCleared() && buffer.getMagnitude (0, n) > 0.00001;
        }
    }

    // Every meter starts afresh when playback or signal begins.
    if (active && !meteringActive)
        meters.resetAllMeters (false);

    meters.setMeteringEnabled (active);
    // Remembered for the next block, so the reset above fires once at each start. Nothing is reset
    // here when activity ends.
    meteringActive = active;
    published.hostTempoBpm.store (tempo, std::memory_order_relaxed);
}

void PluginProcessor::measureInput (const juce::AudioBuffer<double>& buffer, int n, int numIn, bool ref51)
{
    // Input loudness, before Gain, bypassed or not.
    if (ref51)
    {
        foldDownTo51 (buffer, inputFoldDownBuffer, channelRoleMap, n);
        meters.processInputLoudness (inputFoldDownBuffer, n);
    }
    else
    {
        meters.processInputLoudness (buffer, n);
    }

    // The peaks are taken from the unfolded buffer even with ref51. A mono input passes channel 0
    // twice, so both sides read the same.
    meters.processInputPeaks (buffer.getReadPointer (0), buffer.getReadPointer (numIn > 1 ? 1 : 0), n);
}

void PluginProcessor::processBypassed (juce::AudioBuffer<double>& buffer, int n, int numIn, bool matchOn)
{
    // Has to run before the delay, which replaces the buffer's contents with older audio.
    measureInputLevel (buffer, n, numIn);
    bypassDelay.process (buffer, n);

    bypassedMatchGain.apply (buffer, numIn, n,
                             matchOn
                                 ? GainMath::gainFromDb<double> (
                                       meters.readouts().matchGainBypassed.load (std::memory_order_relaxed))
                                 : 1.0);
}

void PluginProcessor::limitOversampled (juce::AudioBuffer<double>& buffer, int n, float ceiling,
                                        float loudness, float rawLevel)
{
    const int numSamples8x = oversampler.upsample (buffer, n);
    const float fast = processGainStages (numSamples8x, ceiling, loudness, rawLevel);

    // Must follow processGainStages, because it publishes the currentTargetDb those stages have
    // just left.
    publishGainReduction (fast, n);

    // The knee works on the 8x buffer after the gain stages and before the way down, so it catches
    // what they let through above the ceiling.
    safetyKnee.setCeilingDb (ceiling);
    safetyKnee.process (oversampler.buffer8x, numSamples8x);

    oversampler.downsample (buffer, n);
}

void PluginProcessor::publishGainReduction (float fast, int n)
{
    // The target is a positive amount of reduction and the readout its negative: 3 dB of reduction
    // is shown as -3.
    published.slowReductionDisplayDb.store (-currentTargetDb, std::memory_order_relaxed);
    // Accumulates a maximum because several blocks may pass between two reads by the editor;
    // getGainReductionSample sets it back to 0.
    MeterMath::atomicMax (published.fastReductionPeak, fast);

    if (meters.isMeteringEnabled())
        meters.updateGainReductionMeter (currentTargetDb, fast, n);

    // Reduction above 1.5 dB refills the hold, and each quieter block drains it by its length. At
    // 48 kHz with 512-sample blocks, 3840 lasts through seven quiet blocks and reaches 0 on the
    // eighth.
    if (fast > 1.5f)
        limitingHoldCounter = limitingHoldSamples;
    else
        limitingHoldCounter = std::max (limitingHoldCounter - n, 0);

    published.limitingIndicator.store (limitingHoldCounter > 0, std::memory_order_relaxed);
    // The block's maximum has been passed on as fast, so it is cleared for the next block to start
    // its own.
    ceilingLimiter.maxReductionDb = 0.0f;
}

void PluginProcessor::trimAndMeasureOutput (juce::AudioBuffer<double>& buffer, int n, int numIn, bool ref51)
{
    // Measured on what actually leaves the plug-in (before Trim), not on the 8x signal.
    meters.processTruePeak (buffer, n);
    meters.processSamplePeaks (buffer, n);

    // Loaded once, so the meters and the gain stage work with the same Trim even if the parameter
    // moves during the block.
    const float trim = trimDb.load();
    meters.setTrimDb (trim);
    outputTrim.apply (buffer, numIn, n, GainMath::gainFromDb<double> (trim));
    meters.processTrimPeak (buffer, n);

    if (ref51)
    {
        // Folded down after Trim, so loudness and fold-down true peak include it, unlike the two
        // peak measurements at the top.
        foldDownTo51 (buffer, outputFoldDownBuffer, channelRoleMap, n);
        meters.processOutputLoudness (outputFoldDownBuffer, n);
        meters.processFoldDownTruePeak (outputFoldDownBuffer, n);
    }
    else
    {
        meters.processOutputLoudness (buffer, n);
    }

    meters.processCorrelation (buffer, n);
}

void PluginProcessor::measureInputLevel (const juce::AudioBuffer<double>& buffer, int numSamples,
                                         int numChannels)
{
    if (numSamples < 1 || numChannels < 1)
        return;

    // Never reached with prepared sizes; keeps an unprepared call in bounds.
    if ((int) inputLevelState.size() < numChannels)
        return;

    // The meter shows the first two channels only, so only they are followed.
    const int channels = std::min ({ numChannels, buffer.getNumChannels(), 2 });
    // Each sample moves the average by this fraction of its distance to |x|. As it averages
    // magnitude, a steady full-scale sine settles near 0.637, about -3.9 dB, not at 0 dB.
    const double k = inputLevelCoefficient;
    int ch = 0;

    // Follows both channels in one pass, with the state in locals until the end. As channels is at
    // most 2, this runs once for stereo or wider, and the loop below handles mono.
    for (; ch + 2 <= channels; ch += 2)
    {
        const double* x0 = buffer.getReadPointer (ch);
        const double* x1 = buffer.getReadPointer (ch + 1);
        double h0 = inputLevelState[(size_t) ch], h1 = inputLevelState[(size_t) ch + 1];

        for (int i = 0; i < numSamples; ++i)
        {
            h0 += (std::abs (x0[i]) - h0) * k;
            h1 += (std::abs (x1[i]) - h1) * k;
        }

        inputLevelState[(size_t) ch] = h0;
        inputLevelState[(size_t) ch + 1] = h1;
    }

    for (; ch < channels; ++ch)
    {
        const double* x = buffer.getReadPointer (ch);
        double h = inputLevelState[(size_t) ch];

        for (int i = 0; i < numSamples; ++i)
            h += (std::abs (x[i]) - h) * k;

        inputLevelState[(size_t) ch] = h;
    }

    const double left = inputLevelState[0];
    const double right = channels >= 2 ? inputLevelState[1] : inputLevelState[0];

    published.inputLevelDbLeft.store (levelToDb (left), std::memory_order_relaxed);
    published.inputLevelDbRight.store (levelToDb (right), std::memory_order_relaxed);
}

void PluginProcessor::setSkyTau (float seconds)
{
    skyTracker.setTau (seconds);
}

GainReductionSample PluginProcessor::getGainReductionSample()
{
    // The two readouts are separate atomics, so the pair may straddle two blocks.
    GainReductionSample sample;
    sample.currentDb = published.slowReductionDisplayDb.load (std::memory_order_relaxed);
    // exchange reads and zeroes in one step, so a peak stored meanwhile is kept for the next call.
    // A slow value of -2 dB with a fast peak of 3 dB gives -5 dB.
    sample.deepestDb = sample.currentDb - published.fastReductionPeak.exchange (0.0f);
    return sample;
}

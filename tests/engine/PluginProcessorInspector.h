/*
 * Binds references to chosen members of a live processor, so a test sees current values, and can
 * write them, without the processor offering accessors. The inspect function builds the view on
 * the spot.
 */
#pragma once

#include "engine/PluginProcessor.h"

/** The processor's own state that tests check but no other code may touch: the parameter
    mirrors and the audio path's running values. */
struct PluginProcessorInspector
{
    /* References can't be rebound, so a view stays with the processor it was built from and must
       not be used after that processor is gone. */
    explicit PluginProcessorInspector (PluginProcessor& p)
        : gainDb (p.gainDb)
        , composurePercent (p.composurePercent)
        , gripPercent (p.gripPercent)
        , energyPercent (p.energyPercent)
        , foresightPercent (p.foresightPercent)
        , ceilingDb (p.ceilingDb)
        , trimDb (p.trimDb)
        , bypassState (p.bypassState)
        , matchState (p.matchState)
        , meteringActive (p.meteringActive)
        , limitingHoldSamples (p.limitingHoldSamples)
        , parameterIds (p.parameterIds)
        , oversampler (p.oversampler)
        , gainFollower (p.gainFollower)
        , skyTracker (p.skyTracker)
        , drift (p.drift)
        , controlSampleCounter (p.controlSampleCounter)
        , currentTargetDb (p.currentTargetDb)
        , inputLevelState (p.inputLevelState)
    {
    }

    std::atomic<float>& gainDb;
    std::atomic<float>& composurePercent;
    std::atomic<float>& gripPercent;
    std::atomic<float>& energyPercent;
    std::atomic<float>& foresightPercent;
    std::atomic<float>& ceilingDb;
    std::atomic<float>& trimDb;
    std::atomic<float>& bypassState;
    std::atomic<float>& matchState;
    /* Unlike the atomics above, the plain members from here on may only be read while no other
       thread is running blocks. */
    bool& meteringActive;
    int& limitingHoldSamples;
    juce::StringArray& parameterIds;
    Oversampler& oversampler;
    SpringDamperFollower& gainFollower;
    SkyReferenceTracker& skyTracker;
    DriftModulator& drift;
    int& controlSampleCounter;
    float& currentTargetDb;
    std::vector<double>& inputLevelState;
};

/* The temporary can be used within one expression: the member it yields belongs to the processor,
   not to the view. */
inline PluginProcessorInspector inspect (PluginProcessor& processor)
{
    return PluginProcessorInspector (processor);
}

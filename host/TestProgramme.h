#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A built-in stand-in for a mix, so a first run needs no audio file: 12 s of stereo at
    48 kHz at 120 BPM with a bass line, chords and drum-like hits, in sections of different
    loudness (a quiet intro, a moderate verse, a loud chorus with peaks just under full scale,
    a quiet outro). The same every time: the noise comes from a fixed seed. */
class TestProgramme
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr double lengthSeconds = 12.0;
    static constexpr int numChannels = 2;

    /** Peak of the whole programme, a little below full scale so that 24-bit files hold it. */
    static constexpr float peakLevel = 0.95f;

    static juce::AudioBuffer<float> generate();

private:
    static double sectionGainDb (double seconds);
};

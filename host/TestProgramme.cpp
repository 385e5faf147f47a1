#include "TestProgramme.h"

#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr double secondsPerBeat = 0.5; // 120 BPM

double midiToHz (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

// One chord per bar of four beats: A minor, F, C, G; bass on the root.
constexpr int chordRoots[] = { 57, 53, 60, 55 };
constexpr int chordThirds[] = { 3, 4, 4, 4 };

// Adds a decaying hit into both channels, weighted by pan (0 left ... 1 right).
template <typename Voice>
void addHit (juce::AudioBuffer<float>& buffer, int start, double lengthSeconds, double pan, Voice voice)
{
    const auto length = static_cast<int> (lengthSeconds * TestProgramme::sampleRate);
    const auto end = juce::jmin (buffer.getNumSamples(), start + length);
    const auto left = static_cast<float> (std::cos (pan * juce::MathConstants<double>::halfPi));
    const auto right = static_cast<float> (std::sin (pan * juce::MathConstants<double>::halfPi));

    for (int i = start; i < end; ++i)
    {
        const auto t = (i - start) / TestProgramme::sampleRate;
        const auto x = static_cast<float> (voice (t));
        buffer.addSample (0, i, x * left);
        buffer.addSample (1, i, x * right);
    }
}
} // namespace

double TestProgramme::sectionGainDb (double seconds)
{
    // Section levels with 100-ms ramps between them, so the level changes are steps a
    // limiter has to follow but not clicks.
    struct Section
    {
        double start, gainDb;
    };
    constexpr Section sections[] = { { 0.0, -24.0 }, { 3.0, -12.0 }, { 6.0, 0.0 }, { 10.0, -20.0 } };
    constexpr double ramp = 0.1;

    double gain = sections[0].gainDb;
    for (size_t s = 1; s < std::size (sections); ++s)
    {
        const auto& section = sections[s];
        if (seconds >= section.start + ramp)
            gain = section.gainDb;
        else if (seconds > section.start)
            gain += (section.gainDb - gain) * (seconds - section.start) / ramp;
    }
    return gain;
}

juce::AudioBuffer<float> TestProgramme::generate()
{
    const auto numSamples = static_cast<int> (lengthSeconds * sampleRate);
    juce::AudioBuffer<float> music (numChannels, numSamples);
    music.clear();
    juce::Random random (48);

    const auto beatSamples = static_cast<int> (secondsPerBeat * sampleRate);
    const auto numBeats = numSamples / beatSamples;

    for (int beat = 0; beat < numBeats; ++beat)
    {
        const auto start = beat * beatSamples;
        const auto bar = beat / 4;
        const auto root = chordRoots[bar % 4];
        const auto verseOrLater = start >= 3.0 * sampleRate;
        const auto chorus = start >= 6.0 * sampleRate && start < 10.0 * sampleRate;

        // Chords: three detuned voices, held for the beat, the top voice a little to the right.
        const int chord[] = { root, root + chordThirds[bar % 4], root + 7 };
        for (int v = 0; v < 3; ++v)
        {
            const auto hz = midiToHz (chord[v]);
            addHit (music, start, secondsPerBeat, 0.3 + 0.2 * v,
                    [hz] (double t)
                    {
                        const auto envelope = std::min (1.0, t / 0.02) * std::exp (-t * 1.5);
                        return 0.08 * envelope *
                               (std::sin (twoPi * hz * t) + 0.5 * std::sin (twoPi * hz * 1.003 * t));
                    });
        }

        // Bass: the root two octaves down, eighth notes, slightly saturated.
        if (verseOrLater)
        {
            const auto hz = midiToHz (root - 24);
            for (int half = 0; half < 2; ++half)
                addHit (music, start + half * beatSamples / 2, secondsPerBeat / 2, 0.5,
                        [hz] (double t)
                        {
                            const auto envelope = std::min (1.0, t / 0.005) * std::exp (-t * 4.0);
                            return 0.35 * envelope * std::tanh (1.5 * std::sin (twoPi * hz * t));
                        });
        }

        // Kick on every beat: a sine swept from 120 Hz down to 45 Hz.
        if (verseOrLater)
            addHit (music, start, 0.3, 0.5,
                    [] (double t)
                    {
                        const auto phase =
                            twoPi * (45.0 * t + (120.0 - 45.0) * (1.0 - std::exp (-t * 30.0)) / 30.0);
                        return 0.6 * std::exp (-t * 12.0) * std::sin (phase);
                    });

        // Snare on beats two and four of the chorus: noise over a 185-Hz body.
        if (chorus && beat % 2 == 1)
            addHit (music, start, 0.2, 0.45,
                    [&random] (double t)
                    {
                        const auto noise = random.nextDouble() * 2.0 - 1.0;
                        return std::exp (-t * 25.0) * (0.35 * noise + 0.3 * std::sin (twoPi * 185.0 * t));
                    });

        // Hi-hat on eighths: a short burst of differenced (high-passed) noise, to the right.
        if (verseOrLater)
            for (int half = 0; half < 2; ++half)
            {
                double previous = 0.0;
                addHit (music, start + half * beatSamples / 2, 0.05, 0.7,
                        [&random, &previous] (double t)
                        {
                            const auto noise = random.nextDouble() * 2.0 - 1.0;
                            const auto highPassed = noise - previous;
                            previous = noise;
                            return 0.12 * std::exp (-t * 90.0) * highPassed;
                        });
            }
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto gain =
            static_cast<float> (juce::Decibels::decibelsToGain (sectionGainDb (i / sampleRate)));
        for (int c = 0; c < numChannels; ++c)
            music.setSample (c, i, music.getSample (c, i) * gain);
    }

    const auto peak = music.getMagnitude (0, numSamples);
    if (peak > 0.0f)
        music.applyGain (peakLevel / peak);
    return music;
}

#pragma once

#include <juce_core/juce_core.h>

/** What the command line asked for. parse() throws HostError (exit code 2) on a mistake. */
class HostOptions
{
public:
    struct ParameterSetting
    {
        juce::String parameter; // an ID or a name
        juce::String valueText; // read by the parameter's own text conversion
    };

    static HostOptions parse (const juce::StringArray& arguments);
    static juce::String usage();

    /** Whether this run processes audio. It does when an input or an output is named, when
        --render is given, or when nothing else (describe, save, write the programme) was
        asked for, so that a bare run renders the built-in programme. */
    bool wantsRender() const;

    /** Whether a plug-in has to be loaded at all (writing the programme alone needs none). */
    bool needsPlugin() const;

    juce::File pluginPath; // empty: the processor linked into the host
    juce::File inputFile;  // empty: the built-in programme
    juce::File outputFile; // empty: derived from the input, or none for the programme
    juce::File loadStateFile;
    juce::File saveStateFile;
    juce::File programmeFile;
    juce::Array<ParameterSetting> settings;
    int blockSize = 512;
    bool describe = false;
    bool render = false;
    bool writeFloat = false;
    bool doublePrecision = false;
    bool progress = false;
    bool json = false;
    bool help = false;
};

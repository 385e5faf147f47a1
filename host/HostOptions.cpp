#include "HostOptions.h"

#include "HostError.h"

namespace
{
[[noreturn]] void usageError (const juce::String& message)
{
    throw HostError (message + " (see --help)", 2);
}

juce::File fileArgument (const juce::String& text)
{
    // Relative paths are taken from the working directory, as a shell user expects.
    return juce::File::getCurrentWorkingDirectory().getChildFile (text);
}
} // namespace

HostOptions HostOptions::parse (const juce::StringArray& arguments)
{
    HostOptions options;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& arg = arguments[i];

        auto nextValue = [&]() -> juce::String
        {
            if (i + 1 >= arguments.size())
                usageError ("missing value after " + arg);
            return arguments[++i];
        };

        if (arg == "--help" || arg == "-h")
            options.help = true;
        else if (arg == "--plugin")
            options.pluginPath = fileArgument (nextValue());
        else if (arg == "--describe")
            options.describe = true;
        else if (arg == "--render")
            options.render = true;
        else if (arg == "--set")
        {
            const auto setting = nextValue();
            if (!setting.containsChar ('=') ||
                setting.upToFirstOccurrenceOf ("=", false, false).trim().isEmpty())
                usageError ("--set needs PARAMETER=VALUE, got \"" + setting + "\"");
            options.settings.add ({ setting.upToFirstOccurrenceOf ("=", false, false).trim(),
                                    setting.fromFirstOccurrenceOf ("=", false, false).trim() });
        }
        else if (arg == "--load-state")
            options.loadStateFile = fileArgument (nextValue());
        else if (arg == "--save-state")
            options.saveStateFile = fileArgument (nextValue());
        else if (arg == "--output" || arg == "-o")
            options.outputFile = fileArgument (nextValue());
        else if (arg == "--write-programme")
            options.programmeFile = fileArgument (nextValue());
        else if (arg == "--block")
        {
            const auto text = nextValue();
            if (!text.containsOnly ("0123456789") || text.length() > 6 || text.getIntValue() < 1)
                usageError ("--block needs a whole number of samples from 1 to 999999, got \"" + text + "\"");
            options.blockSize = text.getIntValue();
        }
        else if (arg == "--float")
            options.writeFloat = true;
        else if (arg == "--double")
            options.doublePrecision = true;
        else if (arg == "--progress")
            options.progress = true;
        else if (arg == "--json")
            options.json = true;
        else if (arg.startsWith ("-") && arg.length() > 1)
            usageError ("unknown option " + arg);
        else if (options.inputFile == juce::File())
            options.inputFile = fileArgument (arg);
        else
            usageError ("more than one input file given");
    }

    return options;
}

bool HostOptions::wantsRender() const
{
    if (inputFile != juce::File() || outputFile != juce::File() || render)
        return true;

    return !describe && saveStateFile == juce::File() && programmeFile == juce::File();
}

bool HostOptions::needsPlugin() const
{
    return wantsRender() || describe || saveStateFile != juce::File() || loadStateFile != juce::File() ||
           !settings.isEmpty();
}

juce::String HostOptions::usage()
{
    return R"(usage: t48host [options] [input.wav|.aiff|.flac]

Runs the plug-in offline: the processor linked into this program, or with --plugin a built
VST3 or LV2 bundle through JUCE's plug-in hosting.

  --plugin PATH           a .vst3 or .lv2 bundle
  --describe              print name, latency, channel layouts and parameters
  --set PARAM=VALUE       set a parameter by ID or name; may be repeated. A switch takes
                          its labels in any case or 0 and 1 (--set Bypass=ON); any other
                          parameter a number, optionally with its unit (--set Ceiling=-2,
                          --set "Gain=1.5 dB"), limited to its range; anything else is
                          an error that names the values the parameter takes
  --load-state FILE       load a state blob first (before any --set); with --plugin, a
                          state saved through the same wrapper
  --save-state FILE       save the state blob last (after the render)
  -o, --output FILE       where the rendered audio goes; default beside the input as
                          NAME.t48.EXT; the built-in programme is only written when given
  --block N               host block size in samples (default 512)
  --float                 write 32-bit float WAV instead of the input's format
  --double                process in double precision where the plug-in supports it
  --progress              show the progress bar even when stderr is not a terminal
  --json                  print the report as one JSON object on stdout
  --render                render even when only --describe or --save-state was asked for
  --write-programme FILE  write the built-in test programme (WAV, AIFF or FLAC by the
                          file's extension; 24-bit, or 32-bit float WAV with --float)
  -h, --help              this text

Without an input file the built-in 12-second test programme (48 kHz stereo) is rendered.
The output has the input's length and lines up with it: the reported latency is
compensated. A WAV file's channel mask decides its layout; without one, the channel count
does. A file that holds fewer frames than its header claims is refused, never padded.
The output keeps the input's format and sample depth, except that 32-bit integer WAV is
written as 32-bit float (the WAV writer has no 32-bit integers): a note on stderr and the
report's "Output samples" say so.

Every file is written under a temporary name beside its target and renamed into place
once complete, so a failed or interrupted run leaves no half-written file, and an existing
file stays as it was. On SIGINT, SIGTERM or SIGHUP the unfinished files are removed and
the host exits with 128 + the signal's number.

The report's maxima of momentary and short-term loudness count a readout only once its
window (400 ms, 3 s) is full, as other BS.1770 meters do; a render shorter than that has
none. Match switched on with --set has no loudness to learn from yet and switches itself
off; the report says so and lists it off, as the plug-in's editor would show it.

Exit status: 0 when everything asked for was done, 1 for a failure, 2 for a mistake on
the command line (an unknown option or parameter, a value a parameter does not take).
)";
}

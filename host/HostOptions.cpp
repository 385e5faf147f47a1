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
  --set PARAM=VALUE       set a parameter by ID or name; VALUE is read by the parameter's
                          own text conversion (e.g. --set Ceiling=-2, --set Bypass=1);
                          may be repeated; through LV2 switches take their labels
                          (--set Bypass=ON), as JUCE's LV2 host reads them
  --load-state FILE       load a state blob first (before any --set)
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
compensated.
)";
}

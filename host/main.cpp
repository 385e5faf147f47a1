#include "HostApp.h"
#include "HostError.h"
#include "TemporaryPaths.h"

#include <iostream>

#include <juce_events/juce_events.h>

int main (int argc, char* argv[])
{
    // First, so that no temporary file or folder outlives an interruption.
    TemporaryPaths::installSignalHandlers();

    // A message thread is needed: hosted plug-ins and parameter trees live on it.
    juce::ScopedJuceInitialiser_GUI juce;

    try
    {
        HostApp app (HostOptions::parse (juce::StringArray (argv + 1, argc - 1)));
        return app.run();
    }
    catch (const HostError& error)
    {
        std::cerr << "t48host: " << error.what() << std::endl;
        return error.exitCode;
    }
    catch (const std::exception& error)
    {
        std::cerr << "t48host: " << error.what() << std::endl;
        return 1;
    }
}

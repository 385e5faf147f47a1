#include "engine/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

int main()
{
    juce::ScopedJuceInitialiser_GUI init;
    juce::AudioPluginFormatManager manager;
    manager.addDefaultFormats();
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    std::printf ("%s formats=%d\n", p->getName().toRawUTF8(), manager.getNumFormats());
    return 0;
}

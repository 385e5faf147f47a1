#include "engine/PluginProcessor.h"

#include "editor/PluginEditor.h"

// The one place the engine names the editor: JUCE asks the processor to build its own editor.
// The build lets only this file see the editor's folder.
juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor (*this);
}

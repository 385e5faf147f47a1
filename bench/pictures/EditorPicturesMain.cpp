// Pictures of the editor and of each meter with moving values, to compare one build's drawing
// with another's pixel by pixel (ImageMagick: compare -metric AE a.png b.png diff.png):
//
//     t48_editor_pictures <folder>
//
// writes <what>-<layout>-<look>-<width>.png for the whole editor and for the input meter, the
// gain-reduction strip and the loudness panel, in stereo and 5.1, amber and green, 780 and
// 1560 wide. The values and the clock are fixed, so two runs of one build give the same
// pictures.

#include "bench/MovingMeterValues.h"
#include "tests/editor/PluginEditorInspector.h"
#include "tests/support/MouseEvents.h"

#include <iostream>

namespace
{
double fixedClock()
{
    return 123456.0;
}

void save (const juce::Image& image, const juce::File& file)
{
    juce::PNGImageFormat png;
    file.deleteFile();
    juce::FileOutputStream out (file);
    png.writeImageToStream (image, out);
}

// The values the audio thread would have published at a step of a moving programme, with the
// true peak over the Ceiling so the over dot shows.
void publish (PluginProcessor& processor, int step)
{
    MovingMeterValues::publish (processor, step);
    auto& m = processor.meters.readoutsForDisplayTests();
    m.truePeakDb = 0.4f;
    m.trimPeakDb = 0.3f;
    m.lfePeakDb = -2.0f;
    m.correlation = 0.05f;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: t48_editor_pictures <folder>" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    out.createDirectory();
    const juce::TemporaryFile folders;
    const PlatformFolders::ScopedRoot config (PlatformFolders::Root::applicationData,
                                              folders.getFile().getChildFile ("config"));

    struct Layout
    {
        const char* name;
        juce::AudioChannelSet set;
    };

    for (const auto& layout : { Layout{ "stereo", juce::AudioChannelSet::stereo() },
                                Layout{ "5.1", juce::AudioChannelSet::create5point1() } })
        for (const auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
            for (const auto width : { 780, 1560 })
            {
                EditorBench bench (layout.set);
                bench.processor.setExtraValue ("vh_t48_wwidth", width);
                UserPreferences().setThemeType (type);
                auto editor = bench.openEditor();
                PluginEditorInspector inspector (*editor);
                inspector.inputMeter.clock = &fixedClock;
                inspector.loudnessPanel.clock = &fixedClock;

                for (int step = 0; step < GRStrip::historySize + 20; ++step)
                {
                    publish (bench.processor, step);
                    inspector.inputMeter.timerCallback();
                    inspector.grStrip.timerCallback();

                    if (step % 3 == 0)
                        inspector.loudnessPanel.timerCallback();

                    if (step == GRStrip::historySize)
                        for (const auto x : { 200.0f, 206.0f, 420.0f })
                            inspector.grStrip.mouseDown (MouseEvents::at (inspector.grStrip, { x, 120.0f }));
                }

                const auto suffix = juce::String ("-") + layout.name + "-" +
                                    (type == PhosphorThemeType::p1Green ? "green" : "amber") + "-" +
                                    juce::String (width) + ".png";
                const auto scale = (float) width / 780.0f;
                save (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f),
                      out.getChildFile ("editor" + suffix));

                for (auto* meter :
                     { (juce::Component*) &inspector.inputMeter, (juce::Component*) &inspector.grStrip,
                       (juce::Component*) &inspector.loudnessPanel })
                {
                    const auto* name = meter == &inspector.inputMeter ? "inputmeter"
                                       : meter == &inspector.grStrip  ? "grstrip"
                                                                      : "loudnesspanel";
                    // The panel draws over the region's background: picture it there.
                    auto* subject = meter == &inspector.loudnessPanel
                                        ? (juce::Component*) &inspector.meteringRegion
                                        : meter;
                    const auto area =
                        meter == &inspector.loudnessPanel ? meter->getBounds() : meter->getLocalBounds();
                    save (subject->createComponentSnapshot (area, true, scale),
                          out.getChildFile (name + suffix));
                }
            }

    return 0;
}

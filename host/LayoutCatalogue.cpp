#include "LayoutCatalogue.h"

using Set = juce::AudioChannelSet;

juce::Array<LayoutCatalogue::NamedLayout> LayoutCatalogue::usualLayouts()
{
    juce::Array<NamedLayout> layouts;
    for (auto& layout : std::initializer_list<NamedLayout>{
             { "mono", Set::mono(), Set::mono() },
             { "stereo", Set::stereo(), Set::stereo() },
             { "LCR", Set::createLCR(), Set::createLCR() },
             { "quad", Set::quadraphonic(), Set::quadraphonic() },
             { "5.1", Set::create5point1(), Set::create5point1() },
             { "7.1", Set::create7point1(), Set::create7point1() },
             { "5.1.2", Set::create5point1point2(), Set::create5point1point2() },
             { "5.1.4", Set::create5point1point4(), Set::create5point1point4() },
             { "7.1.2", Set::create7point1point2(), Set::create7point1point2() },
             { "7.1.4", Set::create7point1point4(), Set::create7point1point4() },
             { "9.1.6", Set::create9point1point6(), Set::create9point1point6() },
         })
        layouts.add (layout);
    return layouts;
}

juce::Array<LayoutCatalogue::NamedLayout> LayoutCatalogue::probeLayouts()
{
    auto layouts = usualLayouts();
    layouts.add ({ "mono in, stereo out", Set::mono(), Set::stereo() });
    layouts.add ({ "LCRS", Set::createLCRS(), Set::createLCRS() });
    layouts.add ({ "5.0", Set::create5point0(), Set::create5point0() });
    layouts.add ({ "7.0", Set::create7point0(), Set::create7point0() });
    layouts.add ({ "16 discrete", Set::discreteChannels (16), Set::discreteChannels (16) });
    layouts.add ({ "disabled", Set::disabled(), Set::disabled() });
    return layouts;
}

juce::Array<juce::AudioChannelSet> LayoutCatalogue::candidatesFor (int numChannels,
                                                                   const juce::AudioChannelSet& fileLayout)
{
    juce::Array<juce::AudioChannelSet> sets;
    if (fileLayout.size() == numChannels && !fileLayout.isDiscreteLayout())
        sets.add (fileLayout);

    for (const auto& layout : usualLayouts())
        if (layout.input.size() == numChannels)
            sets.addIfNotAlreadyThere (layout.input);

    if (numChannels > 0)
        sets.addIfNotAlreadyThere (Set::canonicalChannelSet (numChannels));
    return sets;
}

juce::String LayoutCatalogue::nameOf (const juce::AudioChannelSet& set)
{
    for (const auto& layout : usualLayouts())
        if (layout.input == set)
            return layout.name;
    return juce::String (set.size()) + " channels";
}

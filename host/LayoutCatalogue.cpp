#include "LayoutCatalogue.h"

#include <algorithm>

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

juce::Array<juce::AudioChannelSet> LayoutCatalogue::candidatesFor (int numChannels)
{
    juce::Array<juce::AudioChannelSet> sets;
    for (const auto& layout : usualLayouts())
        if (layout.input.size() == numChannels)
            sets.addIfNotAlreadyThere (layout.input);

    if (numChannels > 0)
        sets.addIfNotAlreadyThere (Set::canonicalChannelSet (numChannels));
    return sets;
}

juce::Array<juce::AudioChannelSet> LayoutCatalogue::candidatesFor (const juce::AudioChannelSet& declared)
{
    auto lfePlaces = [] (const Set& set)
    {
        juce::Array<int> places;
        for (int ch = 0; ch < set.size(); ++ch)
            if (set.getTypeOfChannel (ch) == Set::LFE || set.getTypeOfChannel (ch) == Set::LFE2)
                places.add (ch);
        return places;
    };
    auto shared = [&declared] (const Set& set)
    {
        int count = 0;
        for (const auto type : set.getChannelTypes())
            count += declared.getChannelIndexForType (type) >= 0 ? 1 : 0;
        return count;
    };

    juce::Array<juce::AudioChannelSet> sets{ declared };
    juce::Array<juce::AudioChannelSet> alike;
    for (const auto& layout : usualLayouts())
        if (layout.input.size() == declared.size() && layout.input != declared &&
            lfePlaces (layout.input) == lfePlaces (declared))
            alike.add (layout.input);

    // A stable sort keeps the catalogue's order among sets that share as many speakers.
    std::stable_sort (alike.begin(), alike.end(),
                      [&shared] (const Set& a, const Set& b) { return shared (a) > shared (b); });
    sets.addArray (alike);
    return sets;
}

juce::String LayoutCatalogue::nameOf (const juce::AudioChannelSet& set)
{
    for (const auto& layout : usualLayouts())
        if (layout.input == set)
            return layout.name;
    return juce::String (set.size()) + " channels";
}

juce::String LayoutCatalogue::describe (const juce::AudioChannelSet& set)
{
    const auto speakers = " (" + set.getSpeakerArrangementAsString() + ")";
    for (const auto& layout : usualLayouts())
        if (layout.input == set)
            return layout.name + speakers;
    return set.getDescription() + speakers;
}

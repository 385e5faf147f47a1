#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Stands where a window's peer would: installed as a top-level component's cached image, it
    collects the areas that the component and its children ask to repaint, in the
    component's coordinates, and paints them the way JUCE's Linux peer does. The component
    owns it:

        auto* recorder = new RepaintRecorder();
        editor.setCachedComponentImage (recorder);
*/
struct RepaintRecorder : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}

    bool invalidateAll() override
    {
        everything = true;
        return false;
    }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return false;
    }

    void releaseResources() override {}

    void clear()
    {
        areas.clear();
        everything = false;
    }

    /** What the peer does with the dirty areas: clears them in its image, paints the component
        clipped to them, and forgets them. */
    void paintAreas (juce::Image& image, juce::Component& component)
    {
        if (areas.isEmpty())
            return;

        for (const auto& area : areas)
            image.clear (area);

        juce::Graphics g (image);
        g.reduceClipRegion (areas);
        component.paintEntireComponent (g, true);
        areas.clear();
    }

    juce::RectangleList<int> areas;
    bool everything = false;
};

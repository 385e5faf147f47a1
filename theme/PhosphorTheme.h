#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The two phosphor looks of the editor. */
enum class PhosphorThemeType : int
{
    p3Amber = 0,
    p1Green = 1
};

/** The single source of colour and type for everything the editor draws.

    One hue per look runs from a dim primary shade (level 0) to a bright shade (level 1); the
    user's brightness offset slides every level along that line. Components keep no colours
    of their own: each paint asks for colourAt (level) and fontOfSize (size), and themeChanged
    tells them to repaint.

    Message thread only; the listener list has no lock. Never copied.
*/
class PhosphorTheme
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void themeChanged() = 0;
    };

    PhosphorTheme();
    ~PhosphorTheme();

    /** Switches the look; recolours and notifies only when the type really changes. */
    void setThemeType (PhosphorThemeType newType);
    /** Clamps to -1..1; notifies only when the stored offset really changes. */
    void setIntensityOffset (float newOffset);
    void updateColours();

    /** The colour of a brightness level (0 dim, 1 bright; 0.95 is the fixed highlight).
        Always opaque, never darker than the visible floor. Allocates nothing. */
    juce::Colour colourAt (float level) const;
    /** A font of the current typeface, size x 1.15, and x 1.18 more in amber. */
    juce::Font fontOfSize (float size) const;
    /** A font with the default sans-serif name turned into the same font in the current
        typeface (height, horizontal scale and kerning kept); any other font unchanged.
        JUCE resolves default-name fonts through the global look-and-feel only, so anything
        that builds such a font inside the editor goes through here. */
    juce::Font withThemeTypeface (const juce::Font& font) const;
    /** The font for text a user wrote (preset and folder names, typed names): a font of the
        current typeface, or one withThemeTypeface turns into it, with system fonts for the
        characters the embedded font lacks. Text the embedded font covers draws exactly as
        in the font given. Any other font comes back unchanged. */
    juce::Font forUserText (const juce::Font& font) const;
    juce::Typeface::Ptr getTypeface() const;
    juce::Colour getBackgroundColour() const { return backgroundColour; }

    /** A second add of the same listener has no effect. */
    void addListener (Listener* listener);
    /** Safe while a notification is running: a listener removed then is not called
        afterwards in that notification. Notifications are synchronous, on the calling
        thread (JUCE 7's list calls the listeners from the last registered to the first). */
    void removeListener (Listener* listener);

    PhosphorThemeType type = PhosphorThemeType::p3Amber;
    float intensityOffset = 0.0f;
    juce::Colour primaryColour;
    juce::Colour brightColour;
    juce::Colour backgroundColour;
    juce::Typeface::Ptr amberTypeface;
    juce::Typeface::Ptr greenTypeface;
    juce::ListenerList<Listener> listeners;
    /** The two typefaces with their system fallbacks, for forUserText. */
    juce::Typeface::Ptr amberUserTypeface;
    juce::Typeface::Ptr greenUserTypeface;

private:
    void notifyListeners();

    JUCE_DECLARE_NON_COPYABLE (PhosphorTheme)
};

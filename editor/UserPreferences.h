#pragma once

#include "theme/PhosphorTheme.h"

#include <juce_data_structures/juce_data_structures.h>

class SettingsFile;

/** The user's own choices, shared by every instance of the plug-in: the phosphor look, the
    brightness offset and SKY tau. One XML properties file,
    <application data>/Vornholt/T48 Oskev/T48 Oskev_Preferences.settings.

    Each open editor has its own object, its own copy of the keys (read when it opened) and
    its own file lock. Every setter reads the file again, so that the choices made meanwhile
    in another editor are kept, then clamps, stores and writes the file before it returns.
    A missing, unreadable, garbled or hostile file or value reads as that key's default, never
    as a non-finite number. The numeric getters do not clamp stored numbers: their users do.
*/
class UserPreferences
{
public:
    UserPreferences();
    ~UserPreferences();

    PhosphorThemeType getThemeType() const;
    void setThemeType (PhosphorThemeType type);

    /** Stored in -1..1; 0 when missing. */
    float getIntensityOffset() const;
    void setIntensityOffset (float offset);

    /** Seconds, stored in 0.3..3; 1 when missing. */
    float getSkyTau() const;
    void setSkyTau (float seconds);

    /** Writes the file now when it has unsaved changes; write errors are ignored. */
    void save();

    juce::File getFile() const;

    static juce::File getDefaultFile();
    static juce::PropertiesFile::Options makeOptions();

private:
    float getNumber (const juce::String& key, float fallback) const;
    void store (const juce::String& key, const juce::var& value);

    std::unique_ptr<SettingsFile> file;

    JUCE_DECLARE_NON_COPYABLE (UserPreferences)
};

#include "editor/UserPreferences.h"

#include "platform/SettingsFile.h"

namespace
{
const juce::String themeKey{ "theme" };
const juce::String intensityOffsetKey{ "intensityOffset" };
const juce::String skyTauKey{ "skyTau" };

constexpr float defaultIntensityOffset = 0.0f;
constexpr float defaultSkyTau = 1.0f;

// A stored number only counts when it is one plain, finite decimal number: "nan", "inf",
// "1e999" or text would otherwise reach the theme and the processor as non-finite values.
bool parseFinite (const juce::String& text, double& result)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || !trimmed.containsOnly ("0123456789+-.eE"))
        return false;

    if (!trimmed.containsAnyOf ("0123456789"))
        return false;

    const auto value = trimmed.getDoubleValue();

    if (!std::isfinite (value) || !std::isfinite ((float) value))
        return false;

    result = value;
    return true;
}

// A float widened to double writes as 0.300000011920929; a millionth is far below what any
// control shows, and the file then reads 0.3.
double forStorage (float value)
{
    return std::round ((double) value * 1.0e6) / 1.0e6;
}
} // namespace

juce::PropertiesFile::Options UserPreferences::makeOptions()
{
    return SettingsFile::makeOptions ("_Preferences", ".settings", 3000);
}

juce::File UserPreferences::getDefaultFile()
{
    return SettingsFile::fileFor (makeOptions());
}

UserPreferences::UserPreferences()
    : file (SettingsFile::open (makeOptions()))
{
}

UserPreferences::~UserPreferences() = default;

juce::File UserPreferences::getFile() const
{
    return file->getFile();
}

float UserPreferences::getNumber (const juce::String& key, float fallback) const
{
    const juce::ScopedLock sl (file->getLock());

    if (!file->containsKey (key))
        return fallback;

    double value = 0.0;
    return parseFinite (file->getValue (key), value) ? (float) value : fallback;
}

PhosphorThemeType UserPreferences::getThemeType() const
{
    // Only a stored 1 means green; "1e999" or "1abc" would read as 1 through getIntValue.
    return getNumber (themeKey, 0.0f) == 1.0f ? PhosphorThemeType::p1Green : PhosphorThemeType::p3Amber;
}

void UserPreferences::setThemeType (PhosphorThemeType type)
{
    store (themeKey, type == PhosphorThemeType::p1Green);
}

float UserPreferences::getIntensityOffset() const
{
    return getNumber (intensityOffsetKey, defaultIntensityOffset);
}

void UserPreferences::setIntensityOffset (float offset)
{
    if (std::isnan (offset))
        return;

    store (intensityOffsetKey, forStorage (juce::jlimit (-1.0f, 1.0f, offset)));
}

float UserPreferences::getSkyTau() const
{
    return getNumber (skyTauKey, defaultSkyTau);
}

void UserPreferences::setSkyTau (float seconds)
{
    if (std::isnan (seconds))
        return;

    store (skyTauKey, forStorage (juce::jlimit (0.3f, 3.0f, seconds)));
}

void UserPreferences::store (const juce::String& key, const juce::var& value)
{
    // Every editor keeps its own copy of the keys: without the file's latest, this one would
    // write back what another editor has changed since it opened.
    file->reload();
    file->setValue (key, value);
    save();
}

void UserPreferences::save()
{
    const juce::ScopedLock sl (file->getLock());
    file->saveIfNeeded();
}

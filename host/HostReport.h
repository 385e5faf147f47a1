#pragma once

#include <juce_core/juce_core.h>

/** What a run found out, as an ordered list of named values. Each value has a JSON key, a
    label for people and an optional unit; a value may also be a table (an array of objects),
    printed one row per line. Later readouts (loudness, peaks, ...) are simply more values. */
class HostReport
{
public:
    void add (const juce::String& key, const juce::String& label, const juce::var& value,
              const juce::String& unit = {});

    /** A table: every row is an object with the same keys; columns are printed in the
        order of the first row's keys. */
    void addTable (const juce::String& key, const juce::String& label, const juce::Array<juce::var>& rows);

    juce::String toText() const;
    juce::String toJson() const;

    /** A row object for addTable, built from key/value pairs in order. */
    static juce::var row (std::initializer_list<std::pair<const char*, juce::var>> cells);

private:
    struct Entry
    {
        juce::String key, label, unit;
        juce::var value;
        bool isTable = false;
    };

    static juce::String formatScalar (const juce::var& value);

    juce::Array<Entry> entries;
};
